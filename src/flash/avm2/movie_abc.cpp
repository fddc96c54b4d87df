/*
 * Walks a movie's root tags once and sorts what the machine needs into a MovieAbc. Code blocks and
 * symbol links go to the frame open at that point, in tag order; labels, character ids and script
 * limits are kept for the whole movie. MovieAbc::Of drives the walk, and a ShowFrame tag closes
 * one frame by opening the next. Each tag gets a ByteReader over its own body, so one that breaks
 * off does not shift the reading of the next.
 */
#include "flash/avm2/movie_abc.h"

#include <algorithm>

#include "flash/format/abc_file.h"
#include "flash/format/abc_tags.h"
#include "flash/format/tag_code.h"

namespace vela::avm2 {

namespace {

// A text ended by a zero byte, or by the end of the data.
bool ReadText(ByteReader& in, std::string& text) {
  text.clear();
  std::uint8_t c = 0;
  while (in.ReadU8(c)) {
    if (c == 0) return true;
    text.push_back(static_cast<char>(c));
  }
  // Data that ends without the zero byte still gives a text if something was read. A lone zero
  // byte is an empty text and succeeds; no data at all fails.
  return !text.empty();
}

// The first label of a name wins, whichever kind of tag it comes from.
void AddLabel(MovieAbc& movie, std::string name, int frame) {
  for (const FrameLabel& label : movie.labels) {
    if (label.name == name) return;
  }
  movie.labels.push_back({std::move(name), frame});
}

// The labels of DefineSceneAndFrameLabelData: scenes first (skipped), then labels by frame from 0.
void ReadSceneLabels(MovieAbc& movie, std::span<const std::uint8_t> body) {
  ByteReader in(body);
  std::uint32_t count = 0;
  std::uint32_t frame = 0;
  std::string name;
  if (!abc::ReadU30(in, count)) return;
  // The count comes from the data, but a failed read ends the loop, so too large a count stops at
  // the end of the body.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!abc::ReadU30(in, frame) || !ReadText(in, name)) return;
  }
  if (!abc::ReadU30(in, count)) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!abc::ReadU30(in, frame) || !ReadText(in, name)) return;
    // Frame 0 in the tag is frame 1 in FrameLabel. Labels added before a broken entry stay.
    if (frame < 0xFFFF) AddLabel(movie, name, static_cast<int>(frame) + 1);
  }
}

// Whether a tag defines a character, its id first.
bool DefinesCharacter(SwfTag code) {
  switch (code) {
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

void AddCharacter(MovieAbc& movie, std::span<const std::uint8_t> body) {
  ByteReader in(body);
  std::uint16_t id = 0;
  if (in.ReadU16(id)) movie.characters.insert(id);
}

}  // namespace

// Of leaves at least one frame in the list, so the frames have to be looked into; labels and
// limits do not count as content.
bool MovieAbc::Empty() const {
  for (const auto& frame : frames) {
    if (!frame.empty()) return false;
  }
  return true;
}

MovieAbc MovieAbc::Of(std::span<const RawTag> tags, int frameCount) {
  MovieAbc movie;
  movie.frameCount = std::max(1, frameCount);
  // Items need an open frame to go to. A ShowFrame at the very end leaves an empty one behind it.
  movie.frames.emplace_back();
  for (const RawTag& tag : tags) {
    // Taken anew for each tag, as the emplace_back of a ShowFrame can move the frames.
    std::vector<FrameAbcItem>& frame = movie.frames.back();
    ByteReader in(tag.body);
    if (DefinesCharacter(tag.code)) AddCharacter(movie, tag.body);
    switch (tag.code) {
      case SwfTag::ShowFrame:
        movie.frames.emplace_back();
        break;
      case SwfTag::FrameLabel: {
        std::string name;
        // The size is the open frame's number from 1: after two ShowFrame tags it is 3.
        if (ReadText(in, name)) AddLabel(movie, std::move(name), static_cast<int>(movie.frames.size()));
        break;
      }
      case SwfTag::DefineSceneAndFrameLabelData:
        ReadSceneLabels(movie, tag.body);
        break;
      case SwfTag::ScriptLimits: {
        std::uint16_t recursion = 0;
        std::uint16_t timeout = 0;
        // The first tag that reads in full wins, and both numbers are set together or not at all.
        if (!movie.maxRecursion && in.ReadU16(recursion) && in.ReadU16(timeout)) {
          movie.maxRecursion = recursion;
          movie.timeoutSeconds = timeout;
        }
        break;
      }
      case SwfTag::DoABC: {
        TSWF_TAG_DoABC one;
        if (!one.ReadBody(in)) break;
        frame.push_back({FrameAbcItem::Kind::kAbc, {std::move(one.AbcData), false, {}}, {}});
        break;
      }
      case SwfTag::DoABC2: {
        TSWF_TAG_DoABC2 two;
        if (!two.ReadBody(in)) break;
        const bool lazy = (two.Flags & TSWF_TAG_DoABC2::kLazyInitialize) != 0;
        frame.push_back({FrameAbcItem::Kind::kAbc, {std::move(two.AbcData), lazy, std::move(two.AbcName)}, {}});
        break;
      }
      case SwfTag::SymbolClass: {
        TSWF_TAG_SymbolClass read;
        if (!read.ReadBody(in)) break;
        frame.push_back({FrameAbcItem::Kind::kSymbols, {}, std::move(read.Symbols)});
        break;
      }
      default:
        break;
    }
  }
  return movie;
}

}  // namespace vela::avm2
