#pragma once
// The seam between a movie's stage and the script runtime that runs its scripts (ActionScript 1/2
// in flash/avm1, and any other runtime): what the stage tells a runtime (StageScripts), what a
// runtime asks of the program that plays the movie (ScriptHost: trace, the log, sound, bitmaps,
// text layout, files beside the movie), and what the player and the sound pass hold a runtime by
// (ScriptRuntime). No machine here: a runtime's objects and code stay inside its own folder.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/result.h"
#include "flash/movie/loaded_file.h"
#include "flash/movie/render_types.h"
#include "flash/movie/script_limits.h"
#include "flash/movie/shape_geometry.h"

namespace vela {

struct DisplayObject;
struct FlvSound;
struct FrameScripts;
struct LoadedMovie;
struct ScriptBitmap;
class SwfMovie;
class SwfStage;
class TextField;

// What the scripts of a movie hear from its stage; the stage plays without them.
class StageScripts {
 public:
  virtual ~StageScripts() = default;
  // The stage starts over: everything scripts knew is gone.
  virtual void Restarting() = 0;
  // A sprite (or the root) is new on the stage, before its first frame.
  virtual void Created(DisplayObject& clip) = 0;
  // A clip event (clip_events) of a sprite: its clip scripts and its handler
  // method are queued.
  virtual void Event(DisplayObject& clip, std::uint32_t event) = 0;
  // A sprite has reached a frame by playing or by a goto, before the frame places its objects:
  // the frame's init actions run now, so that what it places is made of the classes they define.
  virtual void InitActionsReached(DisplayObject& clip, const FrameScripts& scripts) = 0;
  // A sprite has reached a frame: its init actions run now if they have not, its frame scripts
  // are queued.
  virtual void FrameReached(DisplayObject& clip, const FrameScripts& scripts) = 0;
  // A sprite leaves the stage.
  virtual void Removing(DisplayObject& clip) = 0;
  // Whether scripts hear of the sprite leaving (an unload clip event or onUnload): if so, the
  // sprite stays on the stage until the next tick.
  virtual bool HasUnloadHandler(DisplayObject& clip) = 0;
  // A text field is new on the stage (its variable binds to it).
  virtual void FieldPlaced(DisplayObject& field) = 0;
  // The end of a tick's frame steps: the queued scripts run.
  virtual void RunQueued() = 0;
};

// What the scripts' Sound objects and video streams play through: the movie's sound track, at the
// tick the stage is at. Without one (pictures only), they keep their state and play nothing.
class ScriptSounds {
 public:
  virtual ~ScriptSounds() = default;
  // The sound exported under `name` (attachSound); none when the movie has no such sound.
  virtual std::optional<std::uint16_t> IdOfName(const std::string& name) const = 0;
  virtual void Start(std::uint16_t id, double offsetSeconds, int loops) = 0;
  virtual void Stop(std::uint16_t id) = 0;
  virtual void StopAll() = 0;
  // 0 to 100 for every sound from now on, playing or not.
  virtual void SetVolume(double percent) = 0;
  // The sound of a video file that stream `key` plays, from `seconds` into the file, until it
  // is stopped or played again under the same key.
  virtual void PlayVideoSound(std::uint32_t key, std::shared_ptr<const FlvSound> sound, double seconds) = 0;
  virtual void StopVideoSound(std::uint32_t key) = 0;
};

// BitmapData.draw: a clip's content or another bitmap drawn over a bitmap's pixels.
struct BitmapDrawing {
  const DisplayObject* clip = nullptr;   // a clip's content, its twips mapped by `matrix`...
  const ScriptBitmap* bitmap = nullptr;  // ...or a bitmap, its pixels mapped by `matrix`
  SwfMatrix matrix;                      // to the target's pixels
  ColorTransform colour;
  std::optional<SwfBounds> area;  // only these pixels of the target change
  bool smooth = false;
};

// A field's text as it is laid out, for textWidth, textHeight, maxscroll, bottomScroll and the
// box of fields that size themselves.
struct FieldTextMetrics {
  double width = 0;       // pixels of the text, whole ones
  double height = 0;      // pixels from the top of the first line to the bottom of the last
  int maxScroll = 1;      // the last line that can be scrolled to the top
  int bottomScroll = 1;   // the last line wholly in view at the field's scroll
  double maxHScroll = 0;  // pixels the text is wider than the text area
  SwfBounds box;          // the field's box (twips): its bounds, or the size of its text
  // TextFormat.getTextExtent: the first characters' ascent and descent and the size of all the
  // laid out text, in pixels.
  double ascent = 0;
  double descent = 0;
  double extentWidth = 0;
  double extentHeight = 0;
};

// What a runtime hands out of the movie, to the program that plays it.
struct ScriptHost {
  std::function<void(const std::string&)> trace;
  // A note for the conversion log; each kind is given once per movie.
  std::function<void(const std::string&)> note;
  // The movie's sound track for Sound objects; without one they play nothing.
  ScriptSounds* sounds = nullptr;
  // The pixels of a bitmap character (BitmapData.loadBitmap), decoding the images that need the
  // platform's decoder too.
  std::function<std::optional<DecodedBitmap>(std::uint16_t id)> decodeBitmap;
  // Draws for BitmapData.draw; without it nothing is drawn and the log says so.
  std::function<void(const SwfStage& stage, ScriptBitmap& into, const BitmapDrawing& drawing)> drawIntoBitmap;
  // Reads the files that loadMovie, MovieClipLoader and NetStream name. Without it nothing loads.
  FileLoader loadFile;
  // Joins a movie that a script loads into a clip to the one playing (SwfMovie::AddLoadedMovie).
  // Without it such movies are left out, and the log says so.
  std::function<Result<LoadedMovie>(const std::string& url, std::span<const std::uint8_t> data)> addMovie;
  // Lays out a field's text in its fonts; without it the metrics read as an empty field's.
  std::function<FieldTextMetrics(const TextField& field)> measureText;
};

// The addMovie of a host that plays `movie`.
std::function<Result<LoadedMovie>(const std::string&, std::span<const std::uint8_t>)> AddingMoviesTo(SwfMovie& movie);

// What SwfMovie::ImportAssets reads: the movies among the files that `loadFile` reads.
std::function<std::optional<Bytes>(const std::string&)> MoviesAmong(FileLoader loadFile);

// What a movie's scripts keep going after a tick, beyond the timelines and sounds that the stage
// and the sound track know of: the measure of how long a movie plays waits for these to end.
struct ScriptActivity {
  // A file the scripts asked for (a movie, a picture, data) has not been loaded yet.
  bool loading = false;
  // The movie's time, in seconds from its first tick, until which the videos the scripts play
  // (NetStream) go on; 0 when none plays. A paused video does not keep the movie going.
  double videoUntilSeconds = 0;
};

// A runtime running the scripts of one movie with the stage it made for it. The player and the
// sound pass hold it by this and drive the stage; the stage tells the runtime what happens.
class ScriptRuntime : public StageScripts {
 public:
  // The stage has played its first tick when the runtime is made.
  virtual SwfStage& Stage() = 0;
  virtual const SwfStage& Stage() const = 0;
  // What the scripts keep going, as the last tick left it.
  virtual ScriptActivity Activity() const = 0;
};

}  // namespace vela
