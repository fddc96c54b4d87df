// vela-bench-flash-stages movie OUT.swf OUT.wav FRAMES WIDTH HEIGHT
// vela-bench-flash-stages capture MOVIE.swf FOLDER WIDTH HEIGHT
// The stages of a Flash conversion apart, for convert_stages.sh: the vector animation with a
// sound stream (a 16-bit mono tone at 22050 Hz) and that tone as a WAV file for the ffmpeg
// program; and the capture alone, as the run does it (each frame drawn while earlier ones are
// compressed to JPEG files on worker threads).

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/number_text.h"
#include "feature_movies.h"
#include "flash/player/frame_capture_control.h"
#include "movie_writer.h"
#include "sound_movies.h"

namespace {

constexpr int kRate = 22050;
constexpr int kMovieRate = 25;
// 22050 / 25 is exactly 882, so sound and pictures stay in step; a movie rate that does not divide
// the sample rate would lose the remainder in each frame.
constexpr int kSamplesPerFrame = kRate / kMovieRate;

// Puts the lowest byte first, as WAV requires: 22050 is 0x5622 and becomes 22 56 00 00 in four
// bytes.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(file);
}

bool WriteWav(const std::string& path, const vela::Bytes& pcm) {
  std::string header = "RIFF";
  // The RIFF size leaves out its own first 8 bytes. The 36 are 4 for "WAVE", 24 for the format
  // chunk and 8 for the head of the data chunk.
  PutLe(header, static_cast<std::uint32_t>(36 + pcm.size()), 4);
  header += "WAVEfmt ";
  PutLe(header, 16, 4);
  PutLe(header, 1, 2);  // PCM
  PutLe(header, 1, 2);  // mono
  PutLe(header, kRate, 4);
  // Bytes per second, then bytes per sample: 22050 * 2 = 44100, and 2 for one 16-bit channel. Both
  // follow from the mono 16-bit format and must change with it.
  PutLe(header, kRate * 2, 4);
  PutLe(header, 2, 2);
  PutLe(header, 16, 2);
  header += "data";
  PutLe(header, static_cast<std::uint32_t>(pcm.size()), 4);
  std::string all = header + std::string(pcm.begin(), pcm.end());
  return WriteFile(path, all.data(), all.size());
}

int Movie(const std::string& swf, const std::string& wav, int frames, int width, int height) {
  // One second more than needed is asked for, and the surplus is cut off below. For 100 frames
  // that is 5 seconds or 220500 bytes, of which 100 * 1764 = 176400 are kept.
  const vela::Bytes tone = vela::test::PcmTone("sine=frequency=440", kRate, frames / double(kMovieRate) + 1);
  const std::size_t blockBytes = kSamplesPerFrame * 2;
  if (tone.size() < blockBytes * frames) {
    std::fprintf(stderr, "vela-bench-flash-stages: the ffmpeg program made no tone\n");
    return 1;
  }
  const vela::Bytes sound(tone.begin(), tone.begin() + static_cast<std::ptrdiff_t>(blockBytes * frames));
  const std::uint8_t format = vela::test::SoundFormatByte(vela::test::kPcmCodec, vela::test::kRate22k, true, false);
  const vela::Bytes movie =
      vela::test::VectorAnimation(frames, width, height, [&](vela::test::MovieWriter& writer, int frame) {
        // The stream head describes the blocks, so it is written once, ahead of the first of them.
        if (frame == 0)
          writer.Tag(vela::SwfTag::SoundStreamHead2, vela::test::StreamHeadBody(format, kSamplesPerFrame));
        // Each frame carries its own 1764 bytes; frame 2 starts at byte 3528. The length check
        // above keeps the last block inside the tone.
        const auto from = sound.begin() + static_cast<std::ptrdiff_t>(blockBytes * frame);
        writer.Tag(vela::SwfTag::SoundStreamBlock,
                   vela::test::StreamBlockBody(vela::Bytes(from, from + static_cast<std::ptrdiff_t>(blockBytes))));
      });
  if (!WriteFile(swf, movie.data(), movie.size()) || !WriteWav(wav, sound)) {
    std::fprintf(stderr, "vela-bench-flash-stages: cannot write %s or %s\n", swf.c_str(), wav.c_str());
    return 1;
  }
  return 0;
}

// The control is created before the movie is loaded, and the size is set before the first frame is
// drawn.
int Capture(const std::string& swf, const std::string& folder, int width, int height) {
  vela::Tfrm09_SwfCtl window;
  window.CreateFlashControl();
  if (const vela::Status loaded = window.LoadMovie(swf, {}); !loaded) {
    std::fprintf(stderr, "vela-bench-flash-stages: %s\n", loaded.message().c_str());
    return 1;
  }
  window.SetPlayerSize(width, height);
  const int frames = window.FlashCtl->TotalFrames();
  for (int frame = 0; frame < frames; ++frame) {
    if (!window.QueueFrame(folder, frame, frame)) return 1;
  }
  // Queued frames may still be in work on the worker threads, so success is known only after this
  // call.
  return window.FinishFrames() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::string command = argc > 1 ? argv[1] : "";
  // A missing or unreadable number becomes 0.
  auto number = [&](int i) { return argc > i ? vela::ParseInt32(argv[i]).value_or(0) : 0; };
  // The count includes the program's name and the command, so 7 means five further arguments.
  if (command == "movie" && argc == 7) return Movie(argv[2], argv[3], number(4), number(5), number(6));
  if (command == "capture" && argc == 6) return Capture(argv[2], std::string(argv[3]) + "/", number(4), number(5));
  std::fprintf(stderr,
               "usage: vela-bench-flash-stages movie OUT.swf OUT.wav FRAMES WIDTH HEIGHT\n"
               "       vela-bench-flash-stages capture MOVIE.swf FOLDER WIDTH HEIGHT\n");
  return 2;
}
