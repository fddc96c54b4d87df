#pragma once
// Sound tags for test movies written by our own writer, sounds made by the ffmpeg program, and
// the judge of a sound track: the ffmpeg program decodes it, and we measure its level per piece
// of time and the frequency of the tone it holds.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "flash/format/byte_stream.h"
#include "movie_writer.h"

namespace vela::test {

inline constexpr int kPcmCodec = 3;  // uncompressed, little endian
inline constexpr int kRate22k = 2;

// A movie of `frames` frames at `rate`, 200 x 150 pixels, with tags put before the ShowFrame of
// any frame.
class SoundMovie {
 public:
  SoundMovie(double rate, int frames) : writer_(4000, 3000, rate), frames_(frames) {}
  void Define(const Bytes& body) { writer_.Tag(SwfTag::DefineSound, body); }
  void At(int frame, SwfTag code, const Bytes& body) { tags_[frame].push_back({code, body}); }
  Bytes Build(char compression = 'F');

 private:
  MovieWriter writer_;
  int frames_;
  std::map<int, std::vector<std::pair<SwfTag, Bytes>>> tags_;
};

// The format byte of DefineSound and stream heads: codec, rate bits (0 5.5, 1 11, 2 22, 3 44 kHz),
// 16-bit, stereo.
std::uint8_t SoundFormatByte(int codec, int rateBits, bool sixteenBit, bool stereo);

Bytes DefineSoundBody(std::uint16_t id, std::uint8_t format, std::uint32_t sampleCount, const Bytes& data);

struct SoundInfoSpec {
  bool stop = false;
  bool noMultiple = false;
  std::optional<std::uint32_t> inPoint;  // samples at 44.1 kHz
  std::optional<std::uint32_t> outPoint;
  std::optional<std::uint16_t> loops;
  struct Point {
    std::uint32_t position44;
    std::uint16_t left;
    std::uint16_t right;
  };
  std::vector<Point> envelope;
};
Bytes StartSoundBody(std::uint16_t id, const SoundInfoSpec& info = {});

// SoundStreamHead2 for `format`, `samplesPerFrame` samples a frame; MP3 gets its latency field.
Bytes StreamHeadBody(std::uint8_t format, std::uint16_t samplesPerFrame, std::int16_t latencySeek = 0);
Bytes StreamBlockBody(const Bytes& data);
Bytes Mp3StreamBlockBody(std::uint16_t sampleCount, std::int16_t seekSamples, const Bytes& frames);

// A tone of ffmpeg's sine source at 22 kHz, and a DefineSound of such 16-bit mono samples.
Bytes Tone(int hz, double seconds, int rate = 22050);
Bytes PcmSound(std::uint16_t id, const Bytes& pcm);

// 16-bit little-endian mono samples of ffmpeg's lavfi source `source` (as "sine=frequency=440")
// at `rate` for `seconds`.
Bytes PcmTone(const std::string& source, int rate, double seconds);
// The same sound as ffmpeg's MP3 encoder writes it, without an info frame, and the sizes of its
// frames as ffprobe reports them.
struct Mp3Sound {
  Bytes data;
  std::vector<std::size_t> frameSizes;
};
Mp3Sound Mp3Tone(const std::string& source, int rate, double seconds);
// The packets of ffmpeg's encoder `codec` (as "nellymoser") for the tone, one after the other.
Bytes CodedTone(const std::string& source, int rate, double seconds, const std::string& codec);
// Mono 16-bit samples coded as the format's ADPCM with 4-bit codes, one header for the whole sound.
Bytes AdpcmEncode(const Bytes& pcm16);

// The first sound stream of a file, decoded by the ffmpeg program to mono at `rate`.
std::vector<float> DecodedSound(const std::string& path, int rate);
// Level in dB below full scale of each `piece` seconds (silence gives -100).
std::vector<double> LevelsDb(const std::vector<float>& sound, int rate, double piece = 0.5);
// Frequency of the tone between `from` and `to` seconds, from its zero crossings.
double ToneHz(const std::vector<float>& sound, int rate, double from, double to);

// A movie of 50 frames at 10 a second whose script plays the video file `file` beside it:
// s = new NetStream(new NetConnection()); s.play(file) at 0 s, s.pause(true) at 1 s,
// s.pause(false) at 2 s and s.seek(0) at 3 s.
Bytes StreamingMovie(const std::string& file, char compression = 'F');

}  // namespace vela::test
