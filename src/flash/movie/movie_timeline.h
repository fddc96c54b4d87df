#pragma once
// Timelines of the movie and of its sprites: per frame, the display list commands of the
// PlaceObject and RemoveObject tags, the frame's scripts (DoAction, DoInitAction) and its label.
// Sounds are not part of a timeline here.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flash/format/byte_stream.h"
#include "flash/movie/field_reader.h"
#include "flash/movie/filters.h"
#include "flash/movie/render_types.h"

namespace vela {

// Clip event bits of a placed sprite's scripts, as the four flag bytes read little-endian.
namespace clip_events {
inline constexpr std::uint32_t kLoad = 0x01;
inline constexpr std::uint32_t kEnterFrame = 0x02;
inline constexpr std::uint32_t kUnload = 0x04;
inline constexpr std::uint32_t kInitialize = 0x200;
inline constexpr std::uint32_t kKeyPress = 0x20000;
inline constexpr std::uint32_t kConstruct = 0x40000;
}  // namespace clip_events

struct ClipEventScript {
  std::uint32_t events = 0;
  Bytes actions;
};
using ClipEventScripts = std::vector<ClipEventScript>;

struct PlaceCommand {
  enum class Kind : std::uint8_t { Place, Remove };
  Kind kind = Kind::Place;
  std::uint16_t depth = 0;
  // A character to place; with `move` it replaces the one at the depth.
  std::optional<std::uint16_t> characterId;
  bool move = false;  // changes the object already at the depth
  std::optional<SwfMatrix> matrix;
  std::optional<ColorTransform> colourTransform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::uint16_t> clipDepth;
  std::optional<bool> visible;
  std::optional<std::uint8_t> blendMode;
  std::optional<SwfRgba> opaqueBackground;
  std::optional<std::vector<Filter>> filters;
  std::optional<std::string> name;
  std::shared_ptr<const ClipEventScripts> clipEvents;
};

// Blend modes of PlaceObject3; 0 and 1 are both normal.
enum BlendMode : std::uint8_t {
  kBlendNormal = 1,
  kBlendLayer = 2,
  kBlendMultiply = 3,
  kBlendScreen = 4,
  kBlendLighten = 5,
  kBlendDarken = 6,
  kBlendDifference = 7,
  kBlendAdd = 8,
  kBlendSubtract = 9,
  kBlendInvert = 10,
  kBlendAlpha = 11,
  kBlendErase = 12,
  kBlendOverlay = 13,
  kBlendHardLight = 14,
};

struct InitActions {
  std::uint16_t spriteId = 0;
  Bytes actions;
};

// What a frame runs besides its display list commands, in tag order.
struct FrameScripts {
  std::vector<InitActions> initActions;
  std::vector<Bytes> actions;
  // The frame's first script comes before its display list commands: it is queued before the
  // objects those place queue theirs.
  bool actionsFirst = false;
};

struct Timeline {
  std::vector<std::vector<PlaceCommand>> frames;
  std::vector<FrameScripts> scripts;  // as many as frames, or none when no frame has any
  std::vector<std::pair<std::string, int>> labels;

  int FrameCount() const { return frames.empty() ? 1 : static_cast<int>(frames.size()); }
  const FrameScripts* ScriptsOf(int frame) const {
    return frame >= 0 && static_cast<std::size_t>(frame) < scripts.size() ? &scripts[static_cast<std::size_t>(frame)]
                                                                          : nullptr;
  }
};

// A tag as code and body, whatever class the format library has for it.
struct RawTag {
  std::uint16_t code = 0;
  std::span<const std::uint8_t> body;
};

// The tags of a sprite body, up to its End tag or to a header that does not fit.
std::vector<RawTag> SplitTags(std::span<const std::uint8_t> data);

// Adds a control tag to the timeline being built; ShowFrame closes the frame. Other tags are
// ignored. Returns false at the End tag.
class TimelineBuilder {
 public:
  explicit TimelineBuilder(std::uint8_t swfVersion) : swfVersion_(swfVersion) {}
  bool Add(const RawTag& tag);
  // Tags after the last ShowFrame belong to no shown frame; a timeline without any ShowFrame
  // still has its one frame.
  Timeline Finish();

 private:
  std::uint8_t swfVersion_;
  Timeline timeline_;
  std::vector<PlaceCommand> frame_;
  FrameScripts scripts_;
  bool anyScripts_ = false;
};

namespace tag_codes {
inline constexpr std::uint16_t kEnd = 0;
inline constexpr std::uint16_t kShowFrame = 1;
inline constexpr std::uint16_t kDefineShape = 2;
inline constexpr std::uint16_t kPlaceObject = 4;
inline constexpr std::uint16_t kRemoveObject = 5;
inline constexpr std::uint16_t kDefineBits = 6;
inline constexpr std::uint16_t kDefineButton = 7;
inline constexpr std::uint16_t kJpegTables = 8;
inline constexpr std::uint16_t kSetBackgroundColor = 9;
inline constexpr std::uint16_t kDefineFont = 10;
inline constexpr std::uint16_t kDefineText = 11;
inline constexpr std::uint16_t kDoAction = 12;
inline constexpr std::uint16_t kDefineFontInfo = 13;
inline constexpr std::uint16_t kDefineSound = 14;
inline constexpr std::uint16_t kDefineBitsLossless = 20;
inline constexpr std::uint16_t kDefineBitsJpeg2 = 21;
inline constexpr std::uint16_t kDefineShape2 = 22;
inline constexpr std::uint16_t kDefineButtonCxform = 23;
inline constexpr std::uint16_t kPlaceObject2 = 26;
inline constexpr std::uint16_t kRemoveObject2 = 28;
inline constexpr std::uint16_t kDefineShape3 = 32;
inline constexpr std::uint16_t kDefineText2 = 33;
inline constexpr std::uint16_t kDefineButton2 = 34;
inline constexpr std::uint16_t kDefineBitsJpeg3 = 35;
inline constexpr std::uint16_t kDefineBitsLossless2 = 36;
inline constexpr std::uint16_t kDefineEditText = 37;
inline constexpr std::uint16_t kDefineSprite = 39;
inline constexpr std::uint16_t kFrameLabel = 43;
inline constexpr std::uint16_t kDefineMorphShape = 46;
inline constexpr std::uint16_t kDefineFont2 = 48;
inline constexpr std::uint16_t kExportAssets = 56;
inline constexpr std::uint16_t kImportAssets = 57;
inline constexpr std::uint16_t kDoInitAction = 59;
inline constexpr std::uint16_t kDefineVideoStream = 60;
inline constexpr std::uint16_t kVideoFrame = 61;
inline constexpr std::uint16_t kDefineFontInfo2 = 62;
inline constexpr std::uint16_t kFileAttributes = 69;
inline constexpr std::uint16_t kImportAssets2 = 71;
inline constexpr std::uint16_t kPlaceObject3 = 70;
inline constexpr std::uint16_t kDoAbc = 72;
inline constexpr std::uint16_t kDefineFont3 = 75;
inline constexpr std::uint16_t kDefineScalingGrid = 78;
inline constexpr std::uint16_t kDoAbc2 = 82;
inline constexpr std::uint16_t kDefineShape4 = 83;
inline constexpr std::uint16_t kDefineMorphShape2 = 84;
inline constexpr std::uint16_t kDefineBitsJpeg4 = 90;
inline constexpr std::uint16_t kDefineFont4 = 91;
inline constexpr std::uint16_t kPlaceObject4 = 94;
}  // namespace tag_codes

}  // namespace vela
