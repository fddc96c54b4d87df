#pragma once
// The sound track of frames first..last of a movie's video: the movie is played from its first
// tick with every timeline's sounds, and the part that the frames cover is kept, so the track is
// exactly as long as the pictures of those frames. Frame n is tick n, however many frames the
// main timeline has: the movie plays on as a player plays it. Written as a WAV file for the conversion, or mixed
// into memory for playing at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "flash/movie/loaded_file.h"

namespace vela {

class MovieSounds;
class SoundMixer;
class SwfMovie;
struct ScriptHost;

// Fills the parts of a script host that lay out a movie's text and decode its bitmaps.
using ScriptLayout = std::function<void(ScriptHost&, const SwfMovie&)>;

struct SoundTrackRequest {
  std::string movie;
  std::string target;  // the WAV file
  std::int64_t firstFrame = 0;
  std::int64_t lastFrame = 0;
  double frameRate = 12;  // the rate the pictures are shown at
  int sampleRate = 44100;
  int channels = 2;
  // Reads the video files beside the movie that its scripts play; without it they play no sound.
  FileLoader loadFile;
  // Serves the movie's scripts the pixels of its bitmaps and the layout of its text, as its
  // pictures serve them, so that they play the same ticks; without it they see none.
  ScriptLayout layout;
};

struct SoundTrackHooks {
  std::function<bool()> cancelRequested;  // read between pieces of work
  std::function<void(int percent)> progress;
};

enum class SoundTrackOutcome { Written, NoSound, Cancelled };

struct SoundTrack {
  SoundTrackOutcome outcome = SoundTrackOutcome::NoSound;
  std::vector<std::string> problems;  // sounds left silent because they could not be decoded
};

// A movie loaded for its sound, to mix any range of it.
class MovieSoundSource {
 public:
  // `loadFile` reads the video files that the movie's scripts play and the movies they load, for
  // their sound; `layout` serves its scripts as its pictures do.
  static Result<std::unique_ptr<MovieSoundSource>> Load(const std::string& path, FileLoader loadFile = {},
                                                        ScriptLayout layout = {});
  ~MovieSoundSource();

  // The movie starts and streams no sound at all, and its scripts play no video files and load no
  // movies.
  bool Silent() const;
  // The movie's own tags start and stream no sound (its scripts' video files may).
  bool TagsSilent() const;
  // Of the main timeline.
  int FrameCount() const;
  // Interleaved 16-bit samples of frames first..last; empty when the range holds no frame or the
  // movie no sound.
  Result<std::vector<std::int16_t>> Mix(std::int64_t first, std::int64_t last, double frameRate, int sampleRate,
                                        int channels);

  // The movie played from its first frame to `last` into a mixer whose output starts at frame
  // `first`; none when `goOn` (told the percent done) says to stop.
  std::unique_ptr<SoundMixer> Follow(std::int64_t first, std::int64_t last, double frameRate, int sampleRate,
                                     const std::function<bool(int percent)>& goOn);

 private:
  MovieSoundSource();
  std::unique_ptr<MovieSounds> sounds_;
  std::unique_ptr<SwfMovie> movie_;
  FileLoader loadFile_;
  ScriptLayout layout_;
};

// NoSound, and no file, when the movie starts and streams no sound at all (its scripts' video
// files neither) or the range holds no frame; an error when the movie or the target cannot be used.
Result<SoundTrack> WriteMovieSoundTrack(const SoundTrackRequest& request, const SoundTrackHooks& hooks);

}  // namespace vela
