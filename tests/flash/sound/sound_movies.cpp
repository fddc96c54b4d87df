/*
 * Builds the bytes of sound tags for test movies and measures the sound of a converted video.
 * Tones are generated by ffmpeg into a temporary folder and read back, and PCM can also be packed
 * into ADPCM here; the body functions wrap such data in little-endian headers, and SoundMovie
 * writes the tags out frame by frame. For judging results, DecodedSound yields mono samples from
 * -1 to 1, which LevelsDb turns into loudness per piece and ToneHz into a pitch. Both must be
 * given the rate used for decoding.
 */
#include "sound_movies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "action_writer.h"
#include "media_tools.h"
#include "temp_dir.h"

namespace vela::test {

namespace {

void PutU16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first, so the whole value is little-endian: 11025 (0x2B11) becomes 11 2B 00
// 00.
void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the standard output alone. The exit status is dropped, so a command that fails shows up
// as empty or short text.
std::string Run(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
  pclose(pipe);
  return text;
}

// Bits written from the most significant end, as the format packs them.
class BitWriter {
 public:
  void Put(std::uint32_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      current_ = static_cast<std::uint8_t>((current_ << 1) | ((value >> bit) & 1));
      if (++used_ == 8) Flush();
    }
  }
  // Fills the last byte with zero bits on the right: after 28 bits, four are left over and move up
  // by four. The buffer is moved out, so this is called once, after the last Put.
  Bytes Take() {
    if (used_ > 0) {
      current_ = static_cast<std::uint8_t>(current_ << (8 - used_));
      Flush();
    }
    return std::move(bytes_);
  }

 private:
  void Flush() {
    bytes_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }
  Bytes bytes_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// The IMA ADPCM step sizes, growing by roughly a tenth per entry; the step index runs from 0 to
// 88.
constexpr int kStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the three magnitude bits of a code: small codes lower the step index by one, large
// ones raise it by up to eight.
constexpr int kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

// A frame's tags must come before its ShowFrame, which closes the frame they belong to.
Bytes SoundMovie::Build(char compression) {
  for (int frame = 0; frame < frames_; ++frame) {
    for (const auto& [code, body] : tags_[frame]) writer_.Tag(code, body);
    writer_.ShowFrame();
  }
  return writer_.Build(compression);
}

Bytes Tone(int hz, double seconds, int rate) { return PcmTone("sine=frequency=" + std::to_string(hz), rate, seconds); }

// The data must be 16-bit mono at 22 kHz, because the format byte declares that whatever is
// passed. Half a second at 22050 Hz is 22050 bytes, thus 11025 samples.
Bytes PcmSound(std::uint16_t id, const Bytes& pcm) {
  return DefineSoundBody(id, SoundFormatByte(kPcmCodec, kRate22k, true, false),
                         static_cast<std::uint32_t>(pcm.size() / 2), pcm);
}

// Codec 2 with rate bits 2, 16-bit and mono gives 0x20 | 0x08 | 0x02 = 0x2A.
std::uint8_t SoundFormatByte(int codec, int rateBits, bool sixteenBit, bool stereo) {
  return static_cast<std::uint8_t>((codec << 4) | (rateBits << 2) | (sixteenBit ? 2 : 0) | (stereo ? 1 : 0));
}

Bytes DefineSoundBody(std::uint16_t id, std::uint8_t format, std::uint32_t sampleCount, const Bytes& data) {
  Bytes body;
  PutU16(body, id);
  body.push_back(format);
  PutU32(body, sampleCount);
  Append(body, data);
  return body;
}

Bytes StartSoundBody(std::uint16_t id, const SoundInfoSpec& info) {
  Bytes body;
  PutU16(body, id);
  // Each flag announces an optional field, and a reader finds the fields by these flags alone, so
  // they must follow in exactly this order: in point, out point, loops, envelope.
  body.push_back(static_cast<std::uint8_t>((info.stop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) |
                                           (info.envelope.empty() ? 0 : 0x08) | (info.loops ? 0x04 : 0) |
                                           (info.outPoint ? 0x02 : 0) | (info.inPoint ? 0x01 : 0)));
  if (info.inPoint) PutU32(body, *info.inPoint);
  if (info.outPoint) PutU32(body, *info.outPoint);
  if (info.loops) PutU16(body, *info.loops);
  if (!info.envelope.empty()) {
    // The count is a single byte, so an envelope can hold at most 255 points.
    body.push_back(static_cast<std::uint8_t>(info.envelope.size()));
    for (const auto& point : info.envelope) {
      PutU32(body, point.position44);
      PutU16(body, point.left);
      PutU16(body, point.right);
    }
  }
  return body;
}

Bytes StreamHeadBody(std::uint8_t format, std::uint16_t samplesPerFrame, std::int16_t latencySeek) {
  Bytes body{static_cast<std::uint8_t>(format & 0x0F), format};
  PutU16(body, samplesPerFrame);
  // The latency field exists for MP3 (codec 2) alone; other codecs end after the sample count.
  if ((format >> 4) == 2) PutU16(body, static_cast<std::uint16_t>(latencySeek));
  return body;
}

Bytes StreamBlockBody(const Bytes& data) { return data; }

Bytes Mp3StreamBlockBody(std::uint16_t sampleCount, std::int16_t seekSamples, const Bytes& frames) {
  Bytes body;
  PutU16(body, sampleCount);
  PutU16(body, static_cast<std::uint16_t>(seekSamples));
  Append(body, frames);
  return body;
}

// The source must already carry an option, as in "sine=frequency=440", since further ones are
// appended with a colon.
Bytes PcmTone(const std::string& source, int rate, double seconds) {
  TempDir folder;
  const std::string path = folder.File("tone.raw");
  MakeMedia("-f lavfi -i " + source + ":sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds) +
            " -ac 1 -f s16le -c:a pcm_s16le '" + path + "'");
  return ReadAll(path);
}

Bytes CodedTone(const std::string& source, int rate, double seconds, const std::string& codec) {
  TempDir folder;
  const std::string path = folder.File("tone.raw");
  // A raw muxer writes the packets as they come.
  MakeMedia("-f lavfi -i " + source + ":sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds) +
            " -ac 1 -c:a " + codec + " -f s16le '" + path + "'");
  return ReadAll(path);
}

Mp3Sound Mp3Tone(const std::string& source, int rate, double seconds) {
  TempDir folder;
  const std::string path = folder.File("tone.mp3");
  // Without the Xing frame and the ID3 tag the file holds just the audio frames, so the packet
  // sizes read below can be used to cut the data into frames.
  MakeMedia("-f lavfi -i " + source + ":sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds) +
            " -ac 1 -c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0 -f mp3 '" + path + "'");
  Mp3Sound sound;
  sound.data = ReadAll(path);
  std::istringstream sizes(Run("ffprobe -v error -show_entries packet=size -of csv=p=0 '" + path + "'"));
  for (std::size_t size = 0; sizes >> size;) sound.frameSizes.push_back(size);
  return sound;
}

Bytes AdpcmEncode(const Bytes& pcm16) {
  std::vector<int> samples;
  for (std::size_t i = 0; i + 1 < pcm16.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(pcm16[i] | (pcm16[i + 1] << 8)));
  }
  BitWriter bits;
  bits.Put(2, 2);  // 4-bit codes
  int predicted = 0;
  int index = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (i % 4096 == 0) {
      // Each packet starts from an exact sample and the step index so far.
      predicted = samples[i];
      // The exact sample counts as the first of the packet's 4096, so at most 4095 codes follow
      // this 22-bit header.
      bits.Put(static_cast<std::uint32_t>(predicted) & 0xFFFF, 16);
      bits.Put(static_cast<std::uint32_t>(index), 6);
      continue;
    }
    const int step = kStepSizes[index];
    int difference = samples[i] - predicted;
    int code = 0;
    if (difference < 0) {
      code = 8;
      difference = -difference;
    }
    // The change is summed just as a decoder will do it, starting from an eighth of the step. With
    // step 16 and difference 21, bits 4 and 1 are set and the change is 2 + 16 + 4 = 22.
    int change = step >> 3;
    if (difference >= step) {
      code |= 4;
      difference -= step;
      change += step;
    }
    if (difference >= step >> 1) {
      code |= 2;
      difference -= step >> 1;
      change += step >> 1;
    }
    if (difference >= step >> 2) {
      code |= 1;
      change += step >> 2;
    }
    // Predicting from the decoded value, not from the true sample, keeps rounding errors from
    // piling up; the clamps match the decoder's.
    predicted = std::clamp(predicted + ((code & 8) ? -change : change), -32768, 32767);
    index = std::clamp(index + kIndexSteps[code & 7], 0, 88);
    bits.Put(static_cast<std::uint32_t>(code), 4);
  }
  return bits.Take();
}

std::vector<float> DecodedSound(const std::string& path, int rate) {
  const std::string raw = Run("ffmpeg -nostdin -v error -i '" + path + "' -map 0:a:0 -ac 1 -ar " +
                              std::to_string(rate) + " -f s16le -c:a pcm_s16le -");
  std::vector<float> sound;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    // The bytes go through unsigned first, as a negative char would spread its sign over the high
    // byte.
    const auto sample =
        static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i]) | (static_cast<std::uint8_t>(raw[i + 1]) << 8));
    sound.push_back(sample / 32768.0f);
  }
  return sound;
}

std::vector<double> LevelsDb(const std::vector<float>& sound, int rate, double piece) {
  std::vector<double> levels;
  const auto size = static_cast<std::size_t>(rate * piece);
  // A remainder counts as a piece only if it is longer than half of one: at 8000 samples a piece,
  // 80320 samples give 10 levels. The size must not be 0, or the loop would not advance.
  for (std::size_t at = 0; at + size / 2 < sound.size(); at += size) {
    const std::size_t end = std::min(sound.size(), at + size);
    double sum = 0;
    for (std::size_t i = at; i < end; ++i) sum += double(sound[i]) * sound[i];
    const double rms = std::sqrt(sum / double(end - at));
    // Near silence is set to -100, which avoids the logarithm of zero.
    levels.push_back(rms > 1e-5 ? 20 * std::log10(rms) : -100);
  }
  return levels;
}

double ToneHz(const std::vector<float>& sound, int rate, double from, double to) {
  const auto first = static_cast<std::size_t>(from * rate);
  const auto last = std::min(sound.size(), static_cast<std::size_t>(to * rate));
  int crossings = 0;
  // A tone crosses zero twice per cycle: 352 crossings in 0.4 s make 440 Hz. One crossing more or
  // less shifts that by 1.25 Hz.
  for (std::size_t i = first + 1; i < last; ++i) crossings += (sound[i - 1] < 0) != (sound[i] < 0);
  return last > first ? crossings / 2.0 / (double(last - first) / rate) : 0;
}

Bytes StreamingMovie(const std::string& file, char compression) {
  // s.<method>(args...), the result dropped.
  const auto call = [](ActionWriter& code, const std::string& method, const std::vector<PushItem>& args) {
    // CallMethod takes the name, the object, the count and then the arguments off the stack, so
    // the arguments are pushed first and in reverse.
    for (auto at = args.rbegin(); at != args.rend(); ++at) code.Push({*at});
    code.Push({static_cast<double>(args.size()), std::string("s")}).GetVariable().Push({method}).CallMethod().Pop();
    return code.Code();
  };
  SoundMovie movie(10, 50);
  // Amounts to s = new NetStream(new NetConnection()). The name "s" waits at the bottom of the
  // stack for SetVariable, and the connection left by the first NewObject becomes the one argument
  // of the second. The play call is added to the same code, so it finds s already set.
  ActionWriter start;
  start.Push({std::string("s"), 0.0, std::string("NetConnection")}).NewObject();
  start.Push({1.0, std::string("NetStream")}).NewObject().SetVariable();
  movie.At(0, SwfTag::DoAction, call(start, "play", {file}));
  // At 10 frames per second the stream pauses at 1 s, resumes at 2 s and goes back to its start at
  // 3 s. A clip of 1.5 s is therefore heard from 0 to 1, 2 to 2.5 and 3 to 4.5 s.
  ActionWriter pause;
  movie.At(10, SwfTag::DoAction, call(pause, "pause", {true}));
  ActionWriter resume;
  movie.At(20, SwfTag::DoAction, call(resume, "pause", {false}));
  ActionWriter seek;
  movie.At(30, SwfTag::DoAction, call(seek, "seek", {0.0}));
  return movie.Build(compression);
}

}  // namespace vela::test
