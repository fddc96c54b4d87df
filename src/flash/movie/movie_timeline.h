#pragma once
// Timelines of the movie and of its sprites: per frame, the display list commands of the
// PlaceObject and RemoveObject tags, the frame's scripts (DoAction, DoInitAction) and its label.
// Sounds are not part of a timeline here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flash/format/byte_stream.h"
#include "flash/format/place_object.h"
#include "flash/format/tag_header.h"
#include "flash/movie/filters.h"
#include "flash/movie/render_types.h"
#include "flash/movie/tag_damage.h"

namespace vela {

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
  // What getBytesTotal counts: a sprite's tags as its DefineSprite holds them, a movie's whole file
  // as its header counts it; and for a movie the file as stored, which loaders count.
  std::size_t bytes = 0;
  std::size_t storedBytes = 0;
  // A movie's frame size in twips, which Stage reports once the movie replaces the root; zero for
  // a sprite.
  double width = 0;
  double height = 0;

  int FrameCount() const { return frames.empty() ? 1 : static_cast<int>(frames.size()); }
  const FrameScripts* ScriptsOf(int frame) const {
    return frame >= 0 && static_cast<std::size_t>(frame) < scripts.size() ? &scripts[static_cast<std::size_t>(frame)]
                                                                          : nullptr;
  }
};

// Adds a control tag to the timeline being built; ShowFrame closes the frame. Other tags are
// ignored. Returns false at the End tag. Display list commands that cannot be read in full are
// noted in `damage` (when given) under `spriteId` (0 for a movie's own timeline).
class TimelineBuilder {
 public:
  explicit TimelineBuilder(std::uint8_t swfVersion, TagDamage* damage = nullptr, std::uint16_t spriteId = 0)
      : swfVersion_(swfVersion), damage_(damage), spriteId_(spriteId) {}
  bool Add(const RawTag& tag);
  // The frames closed so far.
  int ShownFrames() const { return static_cast<int>(timeline_.frames.size()); }
  // Tags after the last ShowFrame belong to no shown frame; a timeline without any ShowFrame
  // still has its one frame.
  Timeline Finish();

 private:
  std::uint8_t swfVersion_;
  TagDamage* damage_;
  std::uint16_t spriteId_;
  Timeline timeline_;
  std::vector<PlaceCommand> frame_;
  FrameScripts scripts_;
  bool anyScripts_ = false;
};

}  // namespace vela
