#pragma once
// The display list of a movie as it plays: the objects on the stage by depth,
// sprites with their own timelines, and buttons in their up state.
//
// The stage moves on in ticks, as a Flash player does: every sprite, the newest
// first and the movie's root last, gets its load or enterFrame event and, while
// it plays, goes to its next frame (the first after the last). A sprite placed
// on a timeline shows its first frame at once. Then the scripts queued by these
// steps run (StageScripts). Frame n of the movie is the picture after n + 1
// ticks from the start.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flash/movie/clip_drawing.h"
#include "flash/movie/script_bitmap.h"
#include "flash/movie/swf_movie.h"
#include "flash/movie/text_field.h"

namespace vela {

struct DisplayContainer;
class StageScripts;
class StageScriptObject;

// The pictures of a video that a script plays (NetStream), shown by the video objects it is
// attached to instead of their own frames.
struct StreamedVideo {
  std::uint32_t key = 0;  // tells its decoder apart from the movie's own streams (above 0xFFFF)
  VideoCharacter video;
  int frame = -1;  // the frame showing now; none before the first
};

// Depths of the format start at 1; scripts see them shifted down by this much,
// and the depths scripts make their own objects at are from 0 up.
inline constexpr int kScriptDepthOffset = 16384;

struct DisplayObject : std::enable_shared_from_this<DisplayObject> {
  std::uint16_t characterId = 0;
  const Character* character = nullptr;
  SwfMatrix matrix;
  ColorTransform colourTransform;
  std::uint16_t ratio = 0;
  std::uint16_t clipDepth = 0;  // > 0: a mask for the depths up to this one
  bool visible = true;
  std::uint8_t blendMode = kBlendNormal;
  std::optional<SwfRgba> opaqueBackground;  // a rectangle of this colour behind what it shows
  std::optional<SwfBounds> scrollRect;      // only this of its content shows, moved to its origin (twips)
  std::vector<Filter> filters;
  std::unique_ptr<DisplayContainer> children;                 // sprites and buttons
  std::unique_ptr<TextField> textField;                       // text fields
  std::shared_ptr<const EditTextDefinition> fieldDefinition;  // of a field made by a script
  std::unique_ptr<ClipDrawing> drawing;                       // what the clip's scripts drew, beneath its children
  std::shared_ptr<const ScriptBitmap> bitmap;                 // attachBitmap: pixels shown live
  bool smoothBitmap = false;
  std::shared_ptr<const StreamedVideo> streamedVideo;  // attachVideo: shown instead of a video's own frames
  std::optional<bool> videoSmoothing;                  // a script's Video.smoothing, over the stream's flag
  std::optional<int> videoCleared;                     // Video.clear(): this frame stays hidden; the next shows
  // setMask: the clip whose fills this object shows through, and, on a mask, the clip it masks
  // (a mask is not drawn itself).
  std::weak_ptr<DisplayObject> scriptMask;
  std::weak_ptr<DisplayObject> masking;

  // What scripts see and change.
  // _xscale, _yscale and _rotation as scripts last set them, with the matrix they made: players
  // give them back as set (a clip flipped by _xscale = -100 says so) while the matrix stays so.
  struct ScriptScales {
    double a = 1, b = 0, c = 0, d = 1;
    double xscale = 100, yscale = 100, rotation = 0;
  };
  std::optional<ScriptScales> scriptScales;
  int depth = 0;
  std::string name;
  DisplayObject* parent = nullptr;  // none for the root and for removed objects
  int placeFrame = -1;              // the parent's frame that placed it; -1 when a script made it
  bool scriptMoved = false;         // a script set its place: the timeline leaves it there
  bool lockRoot = false;            // _lockroot: _root of the scripts below it is this clip
  bool removed = false;
  // Left its parent, but something below it has an unload handler: it stays, below every other
  // depth, until the next tick starts.
  bool pendingRemoval = false;
  bool loaded = false;  // its load event has been sent
  std::shared_ptr<const ClipEventScripts> clipEvents;
  StageScriptObject* scriptObject = nullptr;  // owned by the script runtime

  bool IsSprite() const;
  bool IsVideo() const { return character != nullptr && std::holds_alternative<VideoCharacter>(*character); }
};

struct DisplayContainer {
  const Timeline* timeline = nullptr;  // none for buttons
  std::uint16_t characterId = 0;       // the sprite or button shown; 0 for the root
  int frame = 0;
  bool playing = true;
  std::map<int, std::shared_ptr<DisplayObject>> objects;  // by depth, drawn from the lowest
};

inline bool DisplayObject::IsSprite() const { return children && children->timeline != nullptr; }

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
  // Without scripts the first tick is played at once; with them, the owner calls Restart once
  // it is ready for the stage's calls.
  explicit SwfStage(const SwfMovie& movie, StageScripts* scripts = nullptr);

  // Told from the next frame on; none by default.
  void SetListener(StageListener* listener) { listener_ = listener; }

  int FrameCount() const { return movie_.Root().FrameCount(); }
  // The root's frame.
  int CurrentFrame() const { return root_->children->frame; }
  // Ticks played since the start, the first one counted as 0.
  int Tick() const { return tick_; }
  const DisplayContainer& Root() const { return *root_->children; }
  DisplayObject& RootClip() { return *root_; }
  const DisplayObject& RootClip() const { return *root_; }
  // For the script runtime, which changes what objects show (the text of text fields).
  DisplayContainer& Root() { return *root_->children; }
  const SwfMovie& Movie() const { return movie_; }

  // Back to the first tick with a fresh display list.
  void Restart();
  // The picture after `frame` + 1 ticks (clamped to the movie's frame count);
  // going forward plays on from the current tick.
  void GotoFrame(int frame);
  // The picture after `tick` + 1 ticks, however many frames the root has: a movie plays on past
  // its last frame as a player shows it. Going forward plays on from the current tick.
  void GotoTick(int tick);
  // One more tick.
  void NextFrame();

  // Timeline control of one sprite, as scripts use it. Frames count from 0.
  void GotoClipFrame(DisplayObject& clip, int frame);
  // A frame label's frame; none when the sprite has no such label.
  std::optional<int> LabelFrame(const DisplayObject& clip, const std::string& label, bool ignoreCase) const;

  // Objects made by scripts. Each returns the new object, or none when it
  // cannot be made.
  DisplayObject* PlaceCharacter(DisplayObject& parent, std::uint16_t characterId, int depth, const std::string& name);
  DisplayObject* PlaceEmpty(DisplayObject& parent, int depth, const std::string& name);
  DisplayObject* Duplicate(DisplayObject& original, int depth, const std::string& name);
  // A text field of `definition` at `at` in its parent.
  DisplayObject* PlaceTextField(DisplayObject& parent, int depth, const std::string& name,
                                std::shared_ptr<const EditTextDefinition> definition, const SwfMatrix& at);
  // attachBitmap: `bitmap` shown at `depth` of `parent`, one pixel to 20 twips.
  DisplayObject* PlaceBitmap(DisplayObject& parent, int depth, std::shared_ptr<const ScriptBitmap> bitmap, bool smooth);
  void Remove(DisplayObject& object);
  // loadMovie and unloadMovie: a clip's content (its children, drawing and timeline) goes; a
  // loaded picture, when given, takes its place. The clip keeps its place, name and events.
  void ReplaceContent(DisplayObject& clip, std::shared_ptr<const ScriptBitmap> picture);
  // loadMovie of a movie: the clip's content goes and the clip plays `root` from its first
  // frame, which it enters at once. In place of the root, it replaces the whole movie.
  void LoadMovie(DisplayObject& clip, const Timeline& root);
  // Moves an object to another depth of its parent, swapping with what is
  // there.
  void SwapDepth(DisplayObject& object, int depth);

  // Calls `visit` for every object on the stage below `container`.
  static void ForEach(DisplayObject& clip, const std::function<void(DisplayObject&)>& visit);
  // Calls `visit` for every sprite on the stage: the root, the levels and the sprites at any
  // depth, buttons' too.
  void ForEachSprite(const std::function<void(const DisplayObject&)>& visit) const;

  // Levels above the root (loadMovieNum), by number from 1, drawn over it in order; each plays a
  // movie loaded into it.
  const std::map<int, std::shared_ptr<DisplayObject>>& Levels() const { return levels_; }
  // The root for 0; none when no level has the number.
  DisplayObject* Level(int number);
  // The level, made empty when there is none yet.
  DisplayObject& MakeLevel(int number);
  void RemoveLevel(int number);
  // The number of the level an object is on; none for objects no longer on the stage.
  std::optional<int> LevelOf(const DisplayObject& object) const;

 private:
  void Reset();
  void StepClip(DisplayObject& clip);
  void Advance(DisplayObject& clip);
  void EnterFrame(DisplayObject& clip, bool runScripts);
  void RunCommands(DisplayObject& clip, int frame);
  void Apply(DisplayObject& clip, const PlaceCommand& command, int frame);
  std::shared_ptr<DisplayObject> Instantiate(DisplayObject& parent, std::uint16_t id, int depth);
  void Attach(DisplayObject& parent, std::shared_ptr<DisplayObject> object);
  void RemoveAt(DisplayContainer& container, int depth);
  void QueueRemoval(DisplayObject& object);
  void RemovePending();
  void Detach(DisplayObject& object);
  int Nesting(const DisplayObject& object) const;
  void NotifyLeft(const DisplayObject& object);

  const SwfMovie& movie_;
  StageScripts* scripts_;
  std::shared_ptr<DisplayObject> root_;
  std::map<int, std::shared_ptr<DisplayObject>> levels_;
  std::vector<std::weak_ptr<DisplayObject>> execution_;  // sprites in the order they were made
  std::vector<std::shared_ptr<DisplayObject>> pending_;  // removals that wait for the next tick
  std::size_t liveObjects_ = 0;
  int instances_ = 0;
  int tick_ = 0;
  StageListener* listener_ = nullptr;
};

}  // namespace vela
