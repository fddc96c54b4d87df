/*
 * Reads the bodies of sound tags into structs, taking the fields in the order in which the tag
 * stores them. A `SwfError` thrown on the way is caught in each tag reader and returned as an
 * error that names the tag. Sound definitions and stream heads share the packed format byte that
 * `SoundFormatOf` unpacks. A stream's head has to be read before its blocks, because its codec
 * decides how a block begins.
 */
#include "flash/sound/sound_tags.h"

#include <algorithm>

#include "flash/format/field_reader.h"
#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr std::uint8_t kSyncStop = 0x20;
constexpr std::uint8_t kSyncNoMultiple = 0x10;
constexpr std::uint8_t kHasEnvelope = 0x08;
constexpr std::uint8_t kHasLoops = 0x04;
constexpr std::uint8_t kHasOutPoint = 0x02;
constexpr std::uint8_t kHasInPoint = 0x01;
// A stored level of 32768 becomes 1.0 and 16384 becomes 0.5.
constexpr float kFullLevel = 32768.0f;

// The flags tell which optional fields follow, and absent ones take no bytes. With flags 0x05 an
// in point and then a loop count follow, without an out point between them.
SoundInfo ReadSoundInfo(FieldReader& in) {
  SoundInfo info;
  const std::uint8_t flags = in.U8();
  info.stop = (flags & kSyncStop) != 0;
  info.noMultiple = (flags & kSyncNoMultiple) != 0;
  if (flags & kHasInPoint) info.inPoint = in.U32();
  if (flags & kHasOutPoint) info.outPoint = in.U32();
  // A loop count of 0 plays the sound once, as players do.
  if (flags & kHasLoops) info.loops = std::max<std::uint16_t>(1, in.U16());
  if (flags & kHasEnvelope) {
    // One point takes 8 bytes: a four-byte position and two two-byte levels.
    const std::size_t count = in.Count(in.U8(), 8);
    for (std::size_t i = 0; i < count; ++i) {
      EnvelopePoint point;
      point.position44 = in.U32();
      point.left = static_cast<float>(in.U16()) / kFullLevel;
      point.right = static_cast<float>(in.U16()) / kFullLevel;
      info.envelope.push_back(point);
    }
  }
  return info;
}

Bytes Rest(FieldReader& in) {
  const std::span<const std::uint8_t> rest = in.Rest();
  return Bytes(rest.begin(), rest.end());
}

}  // namespace

// The high four bits are the codec, the next two the rate, then one bit each for 16-bit samples
// and stereo. 0x2F gives codec 2 at 44100 Hz, sixteen bits, stereo.
SoundFormat SoundFormatOf(std::uint8_t packed) {
  SoundFormat format;
  format.codec = static_cast<SoundCodec>(packed >> 4);
  format.sampleRate = SampleRateOf((packed >> 2) & 3);
  format.sixteenBit = (packed & 2) != 0;
  format.stereo = (packed & 1) != 0;
  // These codecs override the packed bits: all are mono, and all but plain Nellymoser have a fixed
  // rate.
  switch (format.codec) {
    case SoundCodec::Nellymoser16k:
    case SoundCodec::Speex:
      format.sampleRate = 16000;
      format.stereo = false;
      break;
    case SoundCodec::Nellymoser8k:
      format.sampleRate = 8000;
      format.stereo = false;
      break;
    case SoundCodec::Nellymoser:
      format.stereo = false;
      break;
    default:
      break;
  }
  return format;
}

int SampleRateOf(int rateBits) {
  static constexpr int kRates[] = {5512, 11025, 22050, 44100};
  return kRates[rateBits & 3];
}

Result<SoundDefinition> ReadDefineSound(std::span<const std::uint8_t> body, std::uint8_t swfVersion) {
  ByteReader bytes(body);
  FieldReader in(bytes, swfVersion);
  try {
    SoundDefinition sound;
    sound.id = in.U16();
    sound.format = SoundFormatOf(in.U8());
    sound.sampleCount = in.U32();
    // This field precedes the MP3 data and must be taken before `Rest`, or its two bytes would
    // count as sound. A negative value becomes 0.
    if (sound.format.codec == SoundCodec::Mp3) sound.skipSamples = std::max<std::int16_t>(0, in.S16());
    sound.data = Rest(in);
    return sound;
  } catch (const SwfError& error) {
    return Status::Error(std::string("DefineSound: ") + error.what());
  }
}

Result<StartSoundCommand> ReadStartSound(std::span<const std::uint8_t> body, bool named, std::uint8_t swfVersion) {
  ByteReader bytes(body);
  FieldReader in(bytes, swfVersion);
  try {
    StartSoundCommand command;
    if (named) {
      command.className = in.String();
    } else {
      command.id = in.U16();
    }
    command.info = ReadSoundInfo(in);
    return command;
  } catch (const SwfError& error) {
    return Status::Error(std::string("StartSound: ") + error.what());
  }
}

Result<StreamHead> ReadSoundStreamHead(std::span<const std::uint8_t> body, std::uint8_t swfVersion) {
  ByteReader bytes(body);
  FieldReader in(bytes, swfVersion);
  try {
    StreamHead head;
    in.U8();  // the rate the author asked for when playing; the stream's own format decides
    head.format = SoundFormatOf(in.U8());
    head.samplesPerFrame = in.U16();
    // An MP3 head may end after the sample count; the check keeps the default seek then instead of
    // failing the tag.
    if (head.format.codec == SoundCodec::Mp3 && !in.AtEnd()) head.latencySeek = in.S16();
    return head;
  } catch (const SwfError& error) {
    return Status::Error(std::string("SoundStreamHead: ") + error.what());
  }
}

Result<StreamBlock> ReadSoundStreamBlock(std::span<const std::uint8_t> body, const StreamHead& head) {
  ByteReader bytes(body);
  FieldReader in(bytes, 0);
  try {
    StreamBlock block;
    // MP3 blocks begin with a sample count and a signed seek. For other codecs the whole body is
    // sound data.
    if (head.format.codec == SoundCodec::Mp3) {
      block.sampleCount = in.U16();
      block.seekSamples = in.S16();
    }
    block.data = Rest(in);
    return block;
  } catch (const SwfError& error) {
    return Status::Error(std::string("SoundStreamBlock: ") + error.what());
  }
}

}  // namespace vela
