/*
 * Feeds coded sound to an FFmpeg decoder in packets of the size it accepts, and gathers stereo
 * floats at a single output rate. Open prepares the codec, Decode cuts the input by format, and
 * every decoded frame goes through the resampler into the output. The codec's state carries over
 * between Decode calls, so the blocks of a stream must come in order. Finish has to follow the
 * last of them, because both decoder and resampler may hold samples back.
 */
#include "flash/sound/sound_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ffmpeg_owners.h"
#include "flash/movie/flv_file.h"
#include "flash/sound/mp3_frames.h"
#include "flash/sound/speex_frames.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace vela {

namespace {

// Raw samples have no packets of their own, so they are sent in pieces of this many frames; in
// 16-bit stereo that is 4096 * 4 = 16384 bytes.
constexpr std::size_t kPcmPacketFrames = 4096;
constexpr std::size_t kNellymoserBlock = 64;
constexpr std::size_t kNellymoserPacketBlocks = 16;

AVCodecID CodecIdOf(const SoundFormat& format) {
  switch (format.codec) {
    case SoundCodec::PcmNativeEndian:
    case SoundCodec::PcmLittleEndian:
      // Writers of "native" samples ran on little-endian machines.
      return format.sixteenBit ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
    case SoundCodec::Adpcm:
      return AV_CODEC_ID_ADPCM_SWF;
    case SoundCodec::Mp3:
      return AV_CODEC_ID_MP3;
    case SoundCodec::Nellymoser16k:
    case SoundCodec::Nellymoser8k:
    case SoundCodec::Nellymoser:
      return AV_CODEC_ID_NELLYMOSER;
    case SoundCodec::Speex:
      return AV_CODEC_ID_SPEEX;
    case SoundCodec::Aac:
      return AV_CODEC_ID_AAC;
  }
  return AV_CODEC_ID_NONE;
}

}  // namespace

// All that one decoder carries from call to call. The packet and frame are allocated once and
// reused; Open checks that both exist.
struct SoundDecoder::State {
  SoundFormat format;
  int outputRate = 0;
  CodecContextPtr codec;
  PacketPtr packet{av_packet_alloc()};
  FramePtr frame{av_frame_alloc()};
  ResamplerPtr resampler;
  int resamplerRate = 0;
  int resamplerFormat = -1;
  int resamplerChannels = 0;
  // Counted before resampling, at the coded rate. SoundMixer::Stream reads it before and after
  // each block to learn where that block's samples lie.
  std::int64_t sourceFrames = 0;
  int sourceRate = 0;
  // Scratch space for one conversion, kept so that its memory is reused.
  std::vector<float> converted;
  PcmSound output;

  void SendPacket(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0) return;
    // The bytes are copied because decoders may read a little past the end, and av_new_packet adds
    // the padding for that.
    std::memcpy(packet->data, bytes.data(), bytes.size());
    // Frames are taken out before the next packet goes in, since a decoder with undelivered frames
    // may refuse more input. A packet it rejects adds nothing.
    if (avcodec_send_packet(codec.get(), packet.get()) >= 0) ReceiveFrames();
    av_packet_unref(packet.get());
  }

  void ReceiveFrames() {
    // A negative result means that the decoder wants more input, has reached its end or failed;
    // each ends the loop.
    while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
      sourceFrames += frame->nb_samples;
      sourceRate = frame->sample_rate;
      Resample(frame.get());
      av_frame_unref(frame.get());
    }
  }

  // Opens the resampler for the frame's layout, or again when it changes (MP3 frames may).
  bool FitResampler(const AVFrame* input) {
    const int channels = input->ch_layout.nb_channels;
    if (resampler && input->sample_rate == resamplerRate && input->format == resamplerFormat &&
        channels == resamplerChannels) {
      return true;
    }
    // The old resampler may still hold samples of the earlier layout. They have to come out before
    // it is dropped, and while resamplerChannels still describes them.
    if (resampler) Drain();
    resampler.reset();
    // Mono stays mono here and is copied to both sides below, at its full level.
    AVChannelLayout out;
    av_channel_layout_default(&out, channels == 1 ? 1 : 2);
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &out, AV_SAMPLE_FMT_FLT, outputRate,
                            const_cast<AVChannelLayout*>(&input->ch_layout), static_cast<AVSampleFormat>(input->format),
                            input->sample_rate, 0, nullptr) < 0) {
      return false;
    }
    // Owned before swr_init, so that a failure frees it. The resampler then stays null and the
    // next frame tries again.
    ResamplerPtr owned(context);
    if (swr_init(owned.get()) < 0) return false;
    resampler = std::move(owned);
    resamplerRate = input->sample_rate;
    resamplerFormat = input->format;
    resamplerChannels = channels;
    return true;
  }

  void Resample(const AVFrame* input) {
    if (input->nb_samples <= 0 || !FitResampler(input)) return;
    Convert(const_cast<const std::uint8_t**>(input->extended_data), input->nb_samples);
  }

  // Converts `count` input frames (none to flush) and appends them as stereo.
  void Convert(const std::uint8_t** in, int count) {
    // An upper bound in frames that includes what the resampler held back earlier, so one
    // swr_convert call can take it all. The number really made may be smaller, and only that many
    // are appended.
    const int capacity = swr_get_out_samples(resampler.get(), count);
    if (capacity <= 0) return;
    const int channels = resamplerChannels == 1 ? 1 : 2;
    converted.resize(static_cast<std::size_t>(capacity) * channels);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(converted.data());
    const int made = swr_convert(resampler.get(), &out, capacity, in, count);
    if (made <= 0) return;
    auto& samples = output.samples;
    if (channels == 2) {
      samples.insert(samples.end(), converted.begin(), converted.begin() + static_cast<std::ptrdiff_t>(made) * 2);
      return;
    }
    // resize, not reserve: an exact reserve per frame would copy the whole sound every time.
    const std::size_t old = samples.size();
    samples.resize(old + static_cast<std::size_t>(made) * 2);
    for (std::size_t i = 0; i < static_cast<std::size_t>(made); ++i) {
      samples[old + i * 2] = converted[i];
      samples[old + i * 2 + 1] = converted[i];
    }
  }

  void Drain() {
    if (resampler) Convert(nullptr, 0);
  }
};

SoundDecoder::SoundDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because State is an incomplete type in the header, where its unique_ptr could not
// delete it.
SoundDecoder::~SoundDecoder() = default;

Result<std::unique_ptr<SoundDecoder>> SoundDecoder::Open(const SoundFormat& format, int outputRate,
                                                         std::span<const std::uint8_t> config) {
  const AVCodecID id = CodecIdOf(format);
  const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
  if (codec == nullptr) {
    return Status::Error("no decoder for sound format " + std::to_string(static_cast<int>(format.codec)));
  }
  auto state = std::make_unique<State>();
  state->format = format;
  state->outputRate = outputRate;
  state->codec.reset(avcodec_alloc_context3(codec));
  if (!state->codec || !state->packet || !state->frame) return Status::Error("out of memory for a sound decoder");
  // Raw samples carry neither rate nor channel count, so both come from the format. These and the
  // configuration must be in place before avcodec_open2.
  state->codec->sample_rate = format.sampleRate;
  av_channel_layout_default(&state->codec->ch_layout, format.stereo ? 2 : 1);
  if (!SetCodecConfig(state->codec.get(), config)) return Status::Error("out of memory for a sound decoder");
  if (avcodec_open2(state->codec.get(), codec, nullptr) < 0) {
    return Status::Error(std::string("the ") + codec->name + " decoder does not open");
  }
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<SoundDecoder>(new SoundDecoder(std::move(state)));
}

void SoundDecoder::Decode(std::span<const std::uint8_t> data) {
  State& s = *state_;
  switch (s.format.codec) {
    case SoundCodec::Mp3:
      for (const Mp3Frame& frame : SplitMp3Frames(data)) s.SendPacket(frame.bytes);
      break;
    case SoundCodec::PcmNativeEndian:
    case SoundCodec::PcmLittleEndian: {
      // A packet must end on a full sample for every channel. In 16-bit stereo a frame has 2 * 2 =
      // 4 bytes, so of 4099 bytes 4096 are sent and the last 3 dropped.
      const std::size_t frameBytes = (s.format.sixteenBit ? 2u : 1u) * (s.format.stereo ? 2u : 1u);
      const std::size_t whole = data.size() / frameBytes * frameBytes;
      for (std::size_t at = 0; at < whole; at += kPcmPacketFrames * frameBytes) {
        s.SendPacket(data.subspan(at, std::min(kPcmPacketFrames * frameBytes, whole - at)));
      }
      break;
    }
    case SoundCodec::Nellymoser16k:
    case SoundCodec::Nellymoser8k:
    case SoundCodec::Nellymoser: {
      // A tail shorter than a block is dropped. For example, 1500 bytes hold 23 blocks or 1472
      // bytes, sent as packets of 1024 and 448.
      const std::size_t whole = data.size() / kNellymoserBlock * kNellymoserBlock;
      const std::size_t step = kNellymoserBlock * kNellymoserPacketBlocks;
      for (std::size_t at = 0; at < whole; at += step) s.SendPacket(data.subspan(at, std::min(step, whole - at)));
      break;
    }
    case SoundCodec::Speex:
      // Speex decoders take one frame from a packet and drop the rest.
      for (const auto frame : SplitSpeexFrames(data)) s.SendPacket(frame);
      break;
    default:
      // ADPCM packets carry their own header; a whole sound or a whole block is one packet.
      s.SendPacket(data);
      break;
  }
}

void SoundDecoder::Finish() {
  State& s = *state_;
  // A null packet tells the decoder to give out its last frames; after that it takes no more
  // input. This comes before Drain because those frames still pass through the resampler.
  if (avcodec_send_packet(s.codec.get(), nullptr) >= 0) s.ReceiveFrames();
  s.Drain();
}

std::int64_t SoundDecoder::SourceFrames() const { return state_->sourceFrames; }
int SoundDecoder::SourceRate() const { return state_->sourceRate; }
PcmSound& SoundDecoder::Output() { return state_->output; }

Result<PcmSound> DecodeSound(const SoundDefinition& sound, int outputRate) {
  auto decoder = SoundDecoder::Open(sound.format, outputRate);
  if (!decoder) return decoder.status();
  SoundDecoder& d = *decoder.value();
  d.Decode(sound.data);
  d.Finish();
  PcmSound pcm = std::move(d.Output());
  // Without a decoded frame there is no rate to scale by.
  if (d.SourceRate() <= 0) return pcm;
  // The definition counts samples at the coded rate, the result at the output rate. From 22050 to
  // 44100 the scale is 2: a skip of 1000 removes 2000 frames, and a count of 30000 keeps at most
  // 60000.
  const double scale = static_cast<double>(outputRate) / d.SourceRate();
  const auto skip = std::min(pcm.Frames(), static_cast<std::int64_t>(std::llround(sound.skipSamples * scale)));
  std::int64_t keep = pcm.Frames() - skip;
  // A sample count of zero sets no limit.
  if (sound.sampleCount > 0) keep = std::min(keep, static_cast<std::int64_t>(std::llround(sound.sampleCount * scale)));
  // Twice the frames, as left and right are interleaved.
  pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + skip * 2);
  pcm.samples.resize(static_cast<std::size_t>(keep) * 2);
  return pcm;
}

Result<PcmSound> DecodeFlvSound(const FlvSound& sound, int outputRate) {
  auto decoder = SoundDecoder::Open(SoundFormatOf(sound.format), outputRate, sound.config);
  if (!decoder) return decoder.status();
  SoundDecoder& d = *decoder.value();
  // Each tag is a whole block, as a movie's stream blocks are (ADPCM starts afresh in each).
  for (const Bytes& block : sound.blocks) d.Decode(block);
  d.Finish();
  return std::move(d.Output());
}

}  // namespace vela
