#include "flash/avm2/movie_abc.h"

#include <algorithm>

#include "flash/format/abc_file.h"
#include "flash/format/abc_tags.h"
#include "flash/format/swf_file.h"
#include "flash/format/tag_code.h"

namespace vela::avm2 {

namespace {

constexpr std::uint16_t kShowFrame = 1;
constexpr std::uint16_t kScriptLimits = 65;
constexpr std::uint16_t kFrameLabel = 43;
constexpr std::uint16_t kSceneAndFrameLabelData = 86;

// A tag's body when the format library kept it raw; the tag's own class otherwise.
const Bytes* RawBody(const TSWF_TAG& tag) {
  const auto* raw = dynamic_cast<const TSWF_TAG_DUMP*>(&tag);
  return raw ? &raw->Body : nullptr;
}

// A text ended by a zero byte, or by the end of the data.
bool ReadText(ByteReader& in, std::string& text) {
  text.clear();
  std::uint8_t c = 0;
  while (in.ReadU8(c)) {
    if (c == 0) return true;
    text.push_back(static_cast<char>(c));
  }
  return !text.empty();
}

void AddLabel(MovieAbc& movie, std::string name, int frame) {
  for (const FrameLabel& label : movie.labels) {
    if (label.name == name) return;
  }
  movie.labels.push_back({std::move(name), frame});
}

// The labels of DefineSceneAndFrameLabelData: scenes first (skipped), then labels by frame from 0.
void ReadSceneLabels(MovieAbc& movie, const Bytes& body) {
  ByteReader in(body);
  std::uint32_t count = 0;
  std::uint32_t frame = 0;
  std::string name;
  if (!abc::ReadU30(in, count)) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!abc::ReadU30(in, frame) || !ReadText(in, name)) return;
  }
  if (!abc::ReadU30(in, count)) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!abc::ReadU30(in, frame) || !ReadText(in, name)) return;
    if (frame < 0xFFFF) AddLabel(movie, name, static_cast<int>(frame) + 1);
  }
}

// Whether a tag defines a character, its id first.
bool DefinesCharacter(std::uint16_t code) {
  switch (static_cast<SwfTag>(code)) {
    case SwfTag::DefineShape:
    case SwfTag::DefineBits:
    case SwfTag::DefineButton:
    case SwfTag::DefineFont:
    case SwfTag::DefineText:
    case SwfTag::DefineSound:
    case SwfTag::DefineBitsLossless:
    case SwfTag::DefineBitsJPEG2:
    case SwfTag::DefineShape2:
    case SwfTag::DefineShape3:
    case SwfTag::DefineText2:
    case SwfTag::DefineButton2:
    case SwfTag::DefineBitsJPEG3:
    case SwfTag::DefineBitsLossless2:
    case SwfTag::DefineEditText:
    case SwfTag::DefineSprite:
    case SwfTag::DefineMorphShape:
    case SwfTag::DefineFont2:
    case SwfTag::DefineVideoStream:
    case SwfTag::DefineFont3:
    case SwfTag::DefineShape4:
    case SwfTag::DefineMorphShape2:
    case SwfTag::DefineBinaryData:
    case SwfTag::DefineBitsJPEG4:
    case SwfTag::DefineFont4:
      return true;
    default:
      return false;
  }
}

void AddCharacter(MovieAbc& movie, const TSWF_TAG& tag) {
  if (const auto* definition = dynamic_cast<const TSWF_TAG_Def*>(&tag)) {
    movie.characters.insert(definition->CharacterId);
  } else if (const Bytes* body = RawBody(tag)) {
    ByteReader in(*body);
    std::uint16_t id = 0;
    if (in.ReadU16(id)) movie.characters.insert(id);
  }
}

}  // namespace

bool MovieAbc::Empty() const {
  for (const auto& frame : frames) {
    if (!frame.empty()) return false;
  }
  return true;
}

MovieAbc MovieAbc::Of(const TSWFFile& file) {
  MovieAbc movie;
  movie.frameCount = std::max<int>(1, file.FrameInfo.FrameCount);
  movie.frames.emplace_back();
  for (const auto& tag : file.Tags) {
    std::vector<FrameAbcItem>& frame = movie.frames.back();
    if (DefinesCharacter(tag->TagCode)) AddCharacter(movie, *tag);
    switch (tag->TagCode) {
      case kShowFrame:
        movie.frames.emplace_back();
        break;
      case kFrameLabel:
        if (const Bytes* body = RawBody(*tag)) {
          ByteReader in(*body);
          std::string name;
          if (ReadText(in, name)) AddLabel(movie, std::move(name), static_cast<int>(movie.frames.size()));
        }
        break;
      case kSceneAndFrameLabelData:
        if (const Bytes* body = RawBody(*tag)) ReadSceneLabels(movie, *body);
        break;
      case kScriptLimits: {
        const Bytes* body = RawBody(*tag);
        std::uint16_t recursion = 0;
        std::uint16_t timeout = 0;
        if (body == nullptr) break;
        ByteReader in(*body);
        if (!movie.maxRecursion && in.ReadU16(recursion) && in.ReadU16(timeout)) {
          movie.maxRecursion = recursion;
          movie.timeoutSeconds = timeout;
        }
        break;
      }
      case TSWF_TAG_DoABC::kCode:
      case TSWF_TAG_DoABC2::kCode: {
        FrameAbcItem item;
        if (const auto* abc = dynamic_cast<const TSWF_TAG_DoABC*>(tag.get())) {
          item.abc.data = abc->AbcData;
          if (const auto* two = dynamic_cast<const TSWF_TAG_DoABC2*>(abc)) {
            item.abc.lazy = (two->Flags & TSWF_TAG_DoABC2::kLazyInitialize) != 0;
            item.abc.name = two->AbcName;
          }
        } else if (const Bytes* body = RawBody(*tag)) {
          TSWF_TAG_DoABC2 two;
          TSWF_TAG_DoABC one;
          ByteReader in(*body);
          if (tag->TagCode == TSWF_TAG_DoABC2::kCode) {
            if (!two.ReadBody(in)) break;
            item.abc.data = std::move(two.AbcData);
            item.abc.lazy = (two.Flags & TSWF_TAG_DoABC2::kLazyInitialize) != 0;
            item.abc.name = two.AbcName;
          } else {
            one.ReadBody(in);
            item.abc.data = std::move(one.AbcData);
          }
        }
        frame.push_back(std::move(item));
        break;
      }
      case TSWF_TAG_SymbolClass::kCode: {
        FrameAbcItem item;
        item.kind = FrameAbcItem::Kind::kSymbols;
        if (const auto* symbols = dynamic_cast<const TSWF_TAG_SymbolClass*>(tag.get())) {
          item.symbols = symbols->Symbols;
        } else if (const Bytes* body = RawBody(*tag)) {
          TSWF_TAG_SymbolClass read;
          ByteReader in(*body);
          if (!read.ReadBody(in)) break;
          item.symbols = std::move(read.Symbols);
        }
        frame.push_back(std::move(item));
        break;
      }
      default:
        break;
    }
  }
  return movie;
}

}  // namespace vela::avm2
