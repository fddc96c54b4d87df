#pragma once
// The sound tags of a movie: DefineSound, StartSound and StartSound2 with their SoundInfo, and
// the stream sound of a timeline (SoundStreamHead, SoundStreamHead2, SoundStreamBlock).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "flash/format/byte_stream.h"

namespace vela {

// How the samples of a sound are coded, as the format numbers them.
enum class SoundCodec : std::uint8_t {
  PcmNativeEndian = 0,
  Adpcm = 1,
  Mp3 = 2,
  PcmLittleEndian = 3,
  Nellymoser16k = 4,
  Nellymoser8k = 5,
  Nellymoser = 6,
  Aac = 10,  // only in FLV files
  Speex = 11,
};

struct SoundFormat {
  SoundCodec codec = SoundCodec::PcmLittleEndian;
  int sampleRate = 44100;  // what the samples are coded at (fixed by the codec for some)
  bool sixteenBit = true;
  bool stereo = false;
};

struct SoundDefinition {
  std::uint16_t id = 0;
  SoundFormat format;
  std::uint32_t sampleCount = 0;  // per channel
  std::int32_t skipSamples = 0;   // MP3: the encoder's delay at the start, in samples
  Bytes data;                     // the coded samples (MP3: the frames after the seek field)
};

struct EnvelopePoint {
  std::uint32_t position44 = 0;  // in samples at 44.1 kHz from the start of the playing sound
  float left = 1;
  float right = 1;
};

struct SoundInfo {
  bool stop = false;                      // stops the playing instances of the sound instead of starting it
  bool noMultiple = false;                // not started while it is already playing
  std::optional<std::uint32_t> inPoint;   // in samples at 44.1 kHz
  std::optional<std::uint32_t> outPoint;  // in samples at 44.1 kHz
  std::uint16_t loops = 1;
  std::vector<EnvelopePoint> envelope;
};

struct StartSoundCommand {
  std::uint16_t id = 0;
  std::string className;  // StartSound2 names the sound by its class
  SoundInfo info;
};

struct StreamHead {
  SoundFormat format;
  std::uint16_t samplesPerFrame = 0;
  std::int16_t latencySeek = 0;  // MP3 only
};

struct StreamBlock {
  Bytes data;                     // the coded samples of this frame
  std::uint16_t sampleCount = 0;  // MP3 only
  std::int16_t seekSamples = 0;   // MP3: where this frame's sound starts in the block's first frame
};

Result<SoundDefinition> ReadDefineSound(std::span<const std::uint8_t> body, std::uint8_t swfVersion);
// StartSound, or StartSound2 with `named`.
Result<StartSoundCommand> ReadStartSound(std::span<const std::uint8_t> body, bool named, std::uint8_t swfVersion);
Result<StreamHead> ReadSoundStreamHead(std::span<const std::uint8_t> body, std::uint8_t swfVersion);
Result<StreamBlock> ReadSoundStreamBlock(std::span<const std::uint8_t> body, const StreamHead& head);

// Codec, rate, size and channels packed in one byte, as DefineSound and FLV sound tags hold them.
SoundFormat SoundFormatOf(std::uint8_t packed);
// The sample rate a format's two rate bits stand for.
int SampleRateOf(int rateBits);

}  // namespace vela
