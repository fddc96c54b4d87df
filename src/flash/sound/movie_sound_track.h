#pragma once
// The sound track of a movie's frames first..last as a WAV file: the movie is played from its
// first frame with every timeline's sounds, and the part that the frames cover is written, so
// the track is exactly as long as the pictures of those frames.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/result.h"

namespace vela {

struct SoundTrackRequest {
  std::string movie;
  std::string target;  // the WAV file
  std::int64_t firstFrame = 0;
  std::int64_t lastFrame = 0;  // cut to the movie's last frame
  double frameRate = 12;       // the rate the pictures are shown at
  int sampleRate = 44100;
  int channels = 2;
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

// NoSound, and no file, when the movie starts and streams no sound at all or the range holds no
// frame; an error when the movie or the target cannot be used.
Result<SoundTrack> WriteMovieSoundTrack(const SoundTrackRequest& request, const SoundTrackHooks& hooks);

}  // namespace vela
