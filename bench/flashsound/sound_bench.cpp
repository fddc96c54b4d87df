// vela-bench-sound [MINUTES]
// The sound track of a movie written by our own writer: MINUTES (5) minutes at 12 frames per
// second with a 22 kHz MP3 stream in every frame of the root timeline and event sounds (16-bit,
// ADPCM-free PCM at 22 kHz and MP3, some looped, some with envelopes) started every half second,
// mixed to 44.1 kHz stereo as the run does. Prints the time against the movie's own length.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>

#include "flash/sound/movie_sound_track.h"
#include "sound_movies.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using vela::Bytes;

constexpr int kRounds = 3;  // the fastest round counts
constexpr double kRate = 12;
constexpr int kMp3Codec = 2;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Bytes Movie(int minutes) {
  const int frames = static_cast<int>(minutes * 60 * kRate);
  vela::test::SoundMovie movie(kRate, frames);
  // Ten event sounds: PCM tones and MP3 tones of a second or less.
  for (int id = 1; id <= 10; ++id) {
    const int hz = 200 + id * 90;
    if (id % 2 == 1) {
      movie.Define(vela::test::PcmSound(static_cast<std::uint16_t>(id), vela::test::Tone(hz, 0.4 + id * 0.06)));
    } else {
      const vela::test::Mp3Sound mp3 = vela::test::Mp3Tone("sine=frequency=" + std::to_string(hz), 22050, 0.8);
      Bytes data = mp3.data;
      data.insert(data.begin(), 2, 0);
      movie.Define(vela::test::DefineSoundBody(
          static_cast<std::uint16_t>(id), vela::test::SoundFormatByte(kMp3Codec, vela::test::kRate22k, true, false),
          static_cast<std::uint32_t>(0.8 * 22050), data));
    }
  }
  for (int frame = 0, n = 0; frame < frames; frame += 6, ++n) {
    vela::test::SoundInfoSpec info;
    if (n % 3 == 1) info.loops = 3;
    if (n % 5 == 2) info.envelope = {{0, 0, 32768}, {22050, 32768, 0}};
    movie.At(frame, vela::SwfTag::StartSound, vela::test::StartSoundBody(static_cast<std::uint16_t>(1 + n % 10), info));
  }
  // The stream: each frame gets the MP3 frames (576 samples) that begin before its end.
  const vela::test::Mp3Sound stream = vela::test::Mp3Tone("sine=frequency=330", 22050, minutes * 60.0);
  movie.At(0, vela::SwfTag::SoundStreamHead2,
           vela::test::StreamHeadBody(vela::test::SoundFormatByte(kMp3Codec, vela::test::kRate22k, true, false),
                                      static_cast<std::uint16_t>(22050 / kRate)));
  std::size_t next = 0;
  std::size_t offset = 0;
  for (int frame = 0; frame < frames && next < stream.frameSizes.size(); ++frame) {
    Bytes data;
    int samples = 0;
    while (next < stream.frameSizes.size() && next * 576 < (frame + 1) * 22050 / kRate) {
      data.insert(data.end(), stream.data.begin() + static_cast<std::ptrdiff_t>(offset),
                  stream.data.begin() + static_cast<std::ptrdiff_t>(offset + stream.frameSizes[next]));
      offset += stream.frameSizes[next++];
      samples += 576;
    }
    movie.At(frame, vela::SwfTag::SoundStreamBlock,
             vela::test::Mp3StreamBlockBody(static_cast<std::uint16_t>(samples), 0, data));
  }
  return movie.Build('C');
}

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path work = fs::temp_directory_path() / "vela-bench-sound";
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string movie = (work / "long.swf").string();
  {
    const Bytes bytes = Movie(minutes);
    std::FILE* file = std::fopen(movie.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  const int frames = static_cast<int>(minutes * 60 * kRate);
  vela::SoundTrackRequest request{movie, (work / "track.wav").string(), 0, frames - 1, kRate, 44100, 2, {}, {}};

  double best = 1e9;
  double bestCpu = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const std::clock_t cpuStart = std::clock();
    const auto start = Clock::now();
    const auto track = vela::WriteMovieSoundTrack(request, {});
    const double seconds = SecondsSince(start);
    if (!track || track->outcome != vela::SoundTrackOutcome::Written) {
      std::fprintf(stderr, "the sound track was not written: %s\n", track.message().c_str());
      return 1;
    }
    best = std::min(best, seconds);
    bestCpu = std::min(bestCpu, static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
  }
  const double length = frames / kRate;
  std::printf("movie: %d min, %d frames, %.1f MB; sound track %.1f MB\n", minutes, frames,
              static_cast<double>(fs::file_size(movie)) / 1e6,
              static_cast<double>(fs::file_size(request.target)) / 1e6);
  std::printf("sound track of %.0f s built in %.2f s (%.2f s of processor time): %.0f times faster than real time\n",
              length, best, bestCpu, length / best);
  fs::remove_all(work);
  return 0;
}
