#pragma once
// The sound track of a movie's frames first..last: the movie is played from its first frame with
// every timeline's sounds, and the part that the frames cover is kept, so the track is exactly
// as long as the pictures of those frames. Written as a WAV file for the conversion, or mixed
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

struct SoundTrackRequest {
  std::string movie;
  std::string target;  // the WAV file
  std::int64_t firstFrame = 0;
  std::int64_t lastFrame = 0;  // cut to the movie's last frame
  double frameRate = 12;       // the rate the pictures are shown at
  int sampleRate = 44100;
  int channels = 2;
  // Reads the video files beside the movie that its scripts play; without it they play no sound.
  FileLoader loadFile;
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
  // their sound.
  static Result<std::unique_ptr<MovieSoundSource>> Load(const std::string& path, FileLoader loadFile = {});
  ~MovieSoundSource();

  // The movie starts and streams no sound at all, and its scripts play no video files and load no
  // movies.
  bool Silent() const;
  // The movie's own tags start and stream no sound (its scripts' video files may).
  bool TagsSilent() const;
  int FrameCount() const;
  // Interleaved 16-bit samples of frames first..last (cut to the movie); empty when the range
  // holds no frame or the movie no sound.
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
};

// NoSound, and no file, when the movie starts and streams no sound at all (its scripts' video
// files neither) or the range holds no frame; an error when the movie or the target cannot be used.
Result<SoundTrack> WriteMovieSoundTrack(const SoundTrackRequest& request, const SoundTrackHooks& hooks);

}  // namespace vela
