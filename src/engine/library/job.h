#pragma once
// One conversion job as the command line describes it, before any file is opened.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

namespace vela::engine {

struct InputOptions {
  std::string path;
  std::string format;                   // forced demuxer ("image2"), empty to probe
  std::optional<AVRational> frameRate;  // input rate of an image sequence
  std::int64_t seekUs = 0;              // start of the part to read
  std::optional<std::int64_t> limitUs;  // length of the part to read
};

struct FrameSize {
  int width = 0;
  int height = 0;
};

struct OutputOptions {
  std::string path;
  std::string format;  // muxer name, empty to guess from the path
  std::string videoCodec;
  std::string videoProfile;  // "baseline", "main", "high", "simple"; empty for the encoder's own
  std::string videoLevel;    // "3.0" for H.264, "3" for MPEG-4; empty for the encoder's own
  std::string title;         // the file's title, empty for none
  std::string audioCodec;
  std::optional<FrameSize> size;  // picture size before padding
  int padTop = 0;
  int padBottom = 0;
  int padLeft = 0;
  int padRight = 0;
  std::int64_t videoBitRate = 0;  // bit/s, 0 for the encoder's default
  std::int64_t audioBitRate = 0;  // bit/s
  int sampleRate = 0;             // 0 keeps the source's
  int channels = 0;               // 0 keeps the source's
  int volume = 256;               // 256 is unity
  // "-r": the rate; with device rates ("-rates"), the most the device is given.
  std::optional<AVRational> frameRate;
  // Rates the device plays: a source at one of them, at most "-r", keeps its own rate.
  std::vector<AVRational> deviceRates;
  std::int64_t maxVideoRate = 0;       // bit/s, the peak a player's buffer takes; 0 for none
  std::int64_t videoBufferBits = 0;    // that buffer's size
  std::optional<int> constantQuality;  // "-crf": H.264 at a constant quality instead of a bit rate
  int passes = 1;                      // 2: H.264 at the bit rate in two passes
  bool toBt601 = false;                // "-colors bt601": pictures made and tagged BT.601
  enum class Subtitles { None, Soft, Burn };
  Subtitles subtitles = Subtitles::None;
  std::string audioLanguage;  // "-alang": the sound track of this language, when there is one
  bool autoCrop = false;      // "-autocrop": black borders cut away
  std::optional<std::int64_t> maxVideoFrames;
  std::int64_t seekUs = 0;
  std::optional<std::int64_t> limitUs;
  bool noVideo = false;
  bool noAudio = false;
  bool videoOptionGiven = false;  // a line with audio options only makes an audio-only file
  bool audioOptionGiven = false;
};

struct Job {
  std::vector<InputOptions> inputs;
  OutputOptions output;
};

}  // namespace vela::engine
