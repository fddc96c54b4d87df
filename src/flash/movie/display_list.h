#pragma once
// The display list of a movie as it plays: the objects on the stage by depth, sprites with their
// own timelines that loop independently, and buttons in their up state.
//
// Frame n of the movie is what it shows after playing from its first frame for n frames, so a
// sprite placed at frame 3 shows its own frame n - 3 (modulo its length) at frame n.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "flash/movie/swf_movie.h"
#include "flash/movie/text_field.h"

namespace vela {

struct DisplayContainer;

struct DisplayObject {
  std::uint16_t characterId = 0;
  const Character* character = nullptr;
  SwfMatrix matrix;
  ColorTransform colourTransform;
  std::uint16_t ratio = 0;
  std::uint16_t clipDepth = 0;  // > 0: a mask for the depths up to this one
  bool visible = true;
  std::uint8_t blendMode = kBlendNormal;
  std::optional<SwfRgba> opaqueBackground;  // a rectangle of this colour behind what it shows
  std::vector<Filter> filters;
  std::unique_ptr<DisplayContainer> children;  // sprites and buttons
  std::unique_ptr<TextField> textField;        // text fields
};

struct DisplayContainer {
  const Timeline* timeline = nullptr;  // none for buttons
  std::uint16_t characterId = 0;       // the sprite or button shown; 0 for the root
  int frame = 0;
  std::map<std::uint16_t, DisplayObject> objects;  // by depth, drawn from the lowest
};

// Follows the timelines as they play (the sound mixer starts and stops sounds with them): told
// when a timeline enters a frame, and when a sprite or button leaves the stage.
class StageListener {
 public:
  virtual ~StageListener() = default;
  virtual void FrameEntered(const DisplayContainer& container) = 0;
  virtual void Left(const DisplayContainer& container) = 0;
};

class SwfStage {
 public:
  explicit SwfStage(const SwfMovie& movie);

  // Told from the next frame on; none by default.
  void SetListener(StageListener* listener) { listener_ = listener; }

  int FrameCount() const { return movie_.Root().FrameCount(); }
  int CurrentFrame() const { return root_.frame; }
  const DisplayContainer& Root() const { return root_; }
  // For the script runtime, which changes what objects show (the text of text fields).
  DisplayContainer& Root() { return root_; }
  const SwfMovie& Movie() const { return movie_; }

  // Back to the first frame with a fresh display list.
  void Restart();
  // Frame `frame` (clamped to the movie) as played from the start; going forward plays on from
  // the current frame.
  void GotoFrame(int frame);
  // The next frame as a playing movie shows it: after the last frame it loops to the first,
  // where objects still placed there keep their own playing state.
  void NextFrame();

 private:
  void Advance(DisplayContainer& container, int nesting);
  void RunFrame(DisplayContainer& container, int nesting, std::map<std::uint16_t, DisplayObject>* reusable);
  void Apply(DisplayContainer& container, const PlaceCommand& command, int nesting,
             std::map<std::uint16_t, DisplayObject>* reusable);
  bool Instantiate(DisplayObject& object, std::uint16_t id, int nesting);
  void Forget(const DisplayObject& object);
  void NotifyLeft(const DisplayObject& object);

  const SwfMovie& movie_;
  DisplayContainer root_;
  std::size_t liveObjects_ = 0;
  StageListener* listener_ = nullptr;
};

}  // namespace vela
