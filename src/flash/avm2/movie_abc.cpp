#include "flash/avm2/movie_abc.h"

#include "flash/format/abc_tags.h"
#include "flash/format/swf_file.h"

namespace vela::avm2 {

namespace {

constexpr std::uint16_t kShowFrame = 1;
constexpr std::uint16_t kScriptLimits = 65;

// A tag's body when the format library kept it raw; the tag's own class otherwise.
const Bytes* RawBody(const TSWF_TAG& tag) {
  const auto* raw = dynamic_cast<const TSWF_TAG_DUMP*>(&tag);
  return raw ? &raw->Body : nullptr;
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
  movie.frames.emplace_back();
  for (const auto& tag : file.Tags) {
    std::vector<FrameAbcItem>& frame = movie.frames.back();
    switch (tag->TagCode) {
      case kShowFrame:
        movie.frames.emplace_back();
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
