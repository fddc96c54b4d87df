/*
 * Turns timed start, stop and volume commands into a list of voices, each a span of output frames
 * that plays a range of decoded samples, and later adds up the voices that fall in a requested
 * range. Commands convert their tick with `FrameOfTick` and then append a voice or shorten one;
 * voices are not removed, because earlier frames may still be mixed and stream states refer to
 * voices by index. Decoded sounds are cached by sound id, timeline or video sound, failures
 * included. Mixing changes no state, so ranges can be mixed in any order once the commands that
 * affect them have been given.
 */
#include "flash/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>

#include "flash/movie/flv_file.h"

namespace vela {

namespace {

// In and out points and envelope positions count samples at this rate, whatever the sound's own.
constexpr double kPointRate = 44100.0;

}  // namespace

SoundMixer::SoundMixer(const MovieSounds& sounds, int outputRate, double frameRate, std::int64_t firstTick, Mode mode)
    : sounds_(sounds), mode_(mode), outputRate_(outputRate), frameRate_(frameRate), firstTick_(firstTick) {}

// Rounds the whole distance from `firstTick_` instead of adding up rounded tick lengths, so errors
// do not pile up: at 44100 Hz and 24 ticks a second, the tick after the first begins at frame 1838
// (from 1837.5) and the next at 3675.
std::int64_t SoundMixer::FrameOfTick(std::int64_t tick) const {
  return std::llround(static_cast<double>(tick - firstTick_) * outputRate_ / frameRate_);
}

// One past the last frame that sounds. A voice with `start` 1000, a range of 500 samples and 3
// loops ends at 2500, or at `stop` if that comes first.
std::int64_t SoundMixer::Voice::End() const {
  const std::int64_t length = (to - from) * loops;
  return std::min(stop, start + length);
}

bool SoundMixer::SoundingAt(std::int64_t frame) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [frame](const Voice& voice) { return voice.start <= frame && frame < voice.End(); });
}

int SoundMixer::ActiveAt(std::int64_t frame) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [frame](const Voice& voice) {
    return voice.start <= frame && frame < voice.End();
  }));
}

std::shared_ptr<const PcmSound> SoundMixer::EventSound(std::uint16_t id) {
  if (const auto found = decoded_.find(id); found != decoded_.end()) return found->second;
  std::shared_ptr<const PcmSound> pcm;
  if (const SoundDefinition* definition = sounds_.Definition(id)) {
    auto decoded = DecodeSound(*definition, outputRate_);
    if (decoded) {
      pcm = std::make_shared<const PcmSound>(std::move(decoded).value());
    } else {
      problems_.push_back("sound " + std::to_string(id) + ": " + decoded.message());
    }
  }
  // A null result is stored as well, so a sound that fails to decode is reported once and not
  // tried again.
  decoded_.emplace(id, pcm);
  return pcm;
}

// In Times mode `pcm` stays untouched and the voice only gets a length: 11025 samples coded at
// 22050 Hz last 22050 frames at an output rate of 44100 Hz.
std::optional<std::int64_t> SoundMixer::EventFrames(std::uint16_t id, std::shared_ptr<const PcmSound>& pcm) {
  if (mode_ == Mode::Times) {
    const SoundDefinition* definition = sounds_.Definition(id);
    if (definition == nullptr) return std::nullopt;
    // A count the header leaves out is known only by decoding.
    if (definition->sampleCount > 0 && definition->format.sampleRate > 0) {
      return std::llround(static_cast<double>(definition->sampleCount) * outputRate_ / definition->format.sampleRate);
    }
    const std::shared_ptr<const PcmSound> decoded = EventSound(id);
    if (!decoded) return std::nullopt;
    return decoded->Frames();
  }
  pcm = EventSound(id);
  if (!pcm) return std::nullopt;
  return pcm->Frames();
}

void SoundMixer::StartSound(std::int64_t tick, std::uint16_t id, const SoundInfo& info) {
  const std::int64_t at = FrameOfTick(tick);
  if (info.stop) {
    StopSound(tick, id);
    return;
  }
  // Stream and video voices leave `soundId` at 0, so they are told apart by their own fields and
  // not by the id alone.
  const auto playing = [&](const Voice& voice) {
    return !voice.stream && voice.videoKey == 0 && voice.soundId == id && voice.start <= at && at < voice.End();
  };
  if (info.noMultiple && std::any_of(voices_.begin(), voices_.end(), playing)) return;
  if (ActiveAt(at) >= kMaxSimultaneousSounds) return;
  std::shared_ptr<const PcmSound> pcm;
  const std::optional<std::int64_t> frames = EventFrames(id, pcm);
  if (!frames) return;

  const double scale = outputRate_ / kPointRate;
  Voice voice;
  voice.pcm = pcm;
  voice.soundId = id;
  voice.start = at;
  // Both points are scaled to the output rate: at 48000 Hz an in point of 22050 becomes frame
  // 24000. An out point beyond the sound is cut to its length, and a range left empty starts no
  // voice, which also keeps the loop length in `MixVoice` above zero.
  voice.from = info.inPoint ? std::llround(*info.inPoint * scale) : 0;
  voice.to = info.outPoint ? std::llround(*info.outPoint * scale) : *frames;
  voice.to = std::min(voice.to, *frames);
  if (voice.to <= voice.from) return;
  voice.loops = info.loops;
  for (EnvelopePoint point : info.envelope) {
    // Despite its name, `position44` holds output frames from here on. It counts from the start of
    // the voice across all loops, so the envelope does not begin again with each loop.
    point.position44 = static_cast<std::uint32_t>(std::llround(point.position44 * scale));
    voice.envelope.push_back(point);
  }
  voices_.push_back(std::move(voice));
}

void SoundMixer::StopSound(std::int64_t tick, std::uint16_t id) {
  const std::int64_t at = FrameOfTick(tick);
  for (Voice& voice : voices_) {
    // Taking the later of `at` and `start` keeps the length from going negative: a voice due at
    // frame 500 and stopped at 300 gets `stop` 500 and plays nothing. The outer minimum lets an
    // earlier stop stand.
    if (!voice.stream && voice.videoKey == 0 && voice.soundId == id)
      voice.stop = std::min(voice.stop, std::max(at, voice.start));
  }
}

void SoundMixer::StopAllSounds(std::int64_t tick) {
  const std::int64_t at = FrameOfTick(tick);
  for (Voice& voice : voices_) voice.stop = std::min(voice.stop, std::max(at, voice.start));
  // Streams forget their voice, so the next block starts a new one instead of extending a voice
  // that has been stopped.
  for (auto& [instance, state] : playing_) state.voice = -1;
}

std::shared_ptr<const PcmSound> SoundMixer::VideoSound(const std::shared_ptr<const FlvSound>& sound) {
  if (const auto found = videoSounds_.find(sound.get()); found != videoSounds_.end()) return found->second.pcm;
  std::shared_ptr<const PcmSound> pcm;
  if (auto decoded = DecodeFlvSound(*sound, outputRate_)) {
    pcm = std::make_shared<const PcmSound>(std::move(decoded).value());
  } else {
    problems_.push_back("the sound of a video file: " + decoded.message());
  }
  videoSounds_.emplace(sound.get(), DecodedVideoSound{sound, pcm});
  return pcm;
}

void SoundMixer::StartVideoSound(std::int64_t tick, std::uint32_t key, const std::shared_ptr<const FlvSound>& sound,
                                 double seconds) {
  // Comes before the checks below, so what played under `key` ends even when the new sound cannot
  // start.
  StopVideoSound(tick, key);
  const std::int64_t at = FrameOfTick(tick);
  if (mode_ == Mode::Times || !sound || ActiveAt(at) >= kMaxSimultaneousSounds) return;
  std::shared_ptr<const PcmSound> pcm = VideoSound(sound);
  // The decoded sound begins at the file's first sound tag.
  const std::int64_t from = std::llround((seconds - sound->start / 1000.0) * outputRate_);
  if (!pcm || pcm->Frames() == 0 || from >= pcm->Frames()) return;
  Voice voice;
  voice.pcm = std::move(pcm);
  voice.videoKey = key;
  // A negative `from` means playback begins before the first sound tag, and the voice waits that
  // long. With `start` at 500 ms and `seconds` 0 at 44100 Hz, `from` is -22050, so the voice
  // begins 22050 frames after `at` with its first sample.
  voice.start = at + std::max<std::int64_t>(0, -from);
  voice.from = std::max<std::int64_t>(0, from);
  voice.to = voice.pcm->Frames();
  voices_.push_back(std::move(voice));
}

void SoundMixer::StopVideoSound(std::int64_t tick, std::uint32_t key) {
  const std::int64_t at = FrameOfTick(tick);
  for (Voice& voice : voices_) {
    if (voice.videoKey == key) voice.stop = std::min(voice.stop, std::max(at, voice.start));
  }
}

void SoundMixer::SetVolumeFrom(std::int64_t tick, double volume) {
  const std::int64_t at = FrameOfTick(tick);
  const float level = static_cast<float>(std::clamp(volume, 0.0, 1.0));
  // Ticks only move on, but a later step at the same frame replaces the earlier one.
  while (!volumeSteps_.empty() && volumeSteps_.back().first >= at) volumeSteps_.pop_back();
  // The steps stay in strictly ascending frame order, which the binary search in `MixVoice` relies
  // on.
  volumeSteps_.emplace_back(at, level);
}

// Decodes all blocks of a timeline in one pass, so that the codec's state carries over from block
// to block, and notes where each block lies in the result. The cache is keyed by address, so
// `timeline` must stay where it is while the mixer is used.
const SoundMixer::DecodedStream* SoundMixer::Stream(const TimelineSounds& timeline) {
  if (const auto found = streams_.find(&timeline); found != streams_.end()) return found->second.get();
  std::unique_ptr<DecodedStream> decoded;
  auto decoder = timeline.streamHead ? SoundDecoder::Open(timeline.streamHead->format, outputRate_)
                                     : Result<std::unique_ptr<SoundDecoder>>::Error("no stream head");
  if (decoder) {
    SoundDecoder& d = *decoder.value();
    decoded = std::make_unique<DecodedStream>();
    std::vector<std::int64_t> sourceStart(timeline.blocks.size(), -1);
    std::vector<std::int64_t> sourceEnd(timeline.blocks.size(), -1);
    for (std::size_t frame = 0; frame < timeline.blocks.size(); ++frame) {
      if (!timeline.blocks[frame]) continue;
      // The decoder's frame count before and after a block gives the block's range at the coded
      // rate. It is converted in a second loop because the coded rate is known only once frames
      // have been decoded.
      sourceStart[frame] = d.SourceFrames();
      d.Decode(timeline.blocks[frame]->data);
      sourceEnd[frame] = d.SourceFrames();
    }
    d.Finish();
    // With a stream coded at 22050 Hz and an output of 44100 Hz the scale is 2, so a block
    // covering source frames 1152 to 2304 covers output frames 2304 to 4608. If nothing was
    // decoded the scale is 0, every range is empty and `StreamFrame` starts no voice.
    const double scale = d.SourceRate() > 0 ? static_cast<double>(outputRate_) / d.SourceRate() : 0;
    const auto out = [scale](std::int64_t frames) { return frames < 0 ? -1 : std::llround(frames * scale); };
    for (std::size_t frame = 0; frame < timeline.blocks.size(); ++frame) {
      decoded->blockStart.push_back(out(sourceStart[frame]));
      decoded->blockEnd.push_back(out(sourceEnd[frame]));
      const std::int64_t seek = timeline.blocks[frame] ? timeline.blocks[frame]->seekSamples : 0;
      decoded->seek.push_back(std::llround(seek * scale));
    }
    decoded->pcm = std::make_shared<const PcmSound>(std::move(d.Output()));
  } else {
    problems_.push_back("stream sound: " + decoder.message());
  }
  const DecodedStream* result = decoded.get();
  streams_.emplace(&timeline, std::move(decoded));
  return result;
}

void SoundMixer::StreamFrame(std::int64_t tick, const void* instance, const TimelineSounds& timeline, int frame) {
  if (mode_ == Mode::Times) return;
  StreamState& state = playing_[instance];
  // Both the frame and the tick must advance by exactly one. After frame 5 at tick 10, frame 6 at
  // tick 11 goes on, while frame 6 at tick 12 or frame 9 at tick 11 cuts the voice and starts from
  // its own block.
  const bool goesOn =
      state.voice >= 0 && state.timeline == &timeline && frame == state.lastFrame + 1 && tick == state.lastTick + 1;
  if (!goesOn && state.voice >= 0) {
    Voice& cut = voices_[static_cast<std::size_t>(state.voice)];
    cut.stop = std::min(cut.stop, std::max(FrameOfTick(tick), cut.start));
    state.voice = -1;
  }
  state.timeline = &timeline;
  state.lastFrame = frame;
  state.lastTick = tick;

  const DecodedStream* stream = Stream(timeline);
  const auto index = static_cast<std::size_t>(frame);
  if (stream == nullptr || index >= stream->blockStart.size() || stream->blockStart[index] < 0) {
    // A frame without a block: what the stream has received plays out, and the next block
    // starts it again.
    state.voice = -1;
    return;
  }
  if (goesOn) {
    Voice& voice = voices_[static_cast<std::size_t>(state.voice)];
    // Extending the range lengthens the same voice, so consecutive blocks play without a seam.
    voice.to = std::max(voice.to, stream->blockEnd[index]);
    return;
  }
  const std::int64_t at = FrameOfTick(tick);
  if (ActiveAt(at) >= kMaxSimultaneousSounds) return;
  Voice voice;
  voice.pcm = stream->pcm;
  voice.stream = true;
  voice.start = at;
  voice.to = std::min(stream->blockEnd[index], stream->pcm->Frames());
  // The block's seek shifts the entry point only when a voice starts; blocks that continue a voice
  // ignore it. The clamp keeps the start inside the samples.
  voice.from = std::clamp<std::int64_t>(stream->blockStart[index] + stream->seek[index], 0, voice.to);
  if (voice.to <= voice.from) return;
  // An index is kept and not a pointer, since adding voices can move them in memory. If the limit
  // or an empty range returns earlier, the index stays -1 and the next block tries again.
  state.voice = static_cast<int>(voices_.size());
  voices_.push_back(std::move(voice));
}

void SoundMixer::StreamEnded(std::int64_t tick, const void* instance) {
  const auto found = playing_.find(instance);
  if (found == playing_.end()) return;
  if (found->second.voice >= 0) {
    Voice& voice = voices_[static_cast<std::size_t>(found->second.voice)];
    voice.stop = std::min(voice.stop, std::max(FrameOfTick(tick), voice.start));
  }
  // Dropping the state also means that a later instance at the same address begins afresh.
  playing_.erase(found);
}

// Only the overlap of the voice with the requested range is visited. Voices made in Times mode
// carry no samples and are skipped.
void SoundMixer::MixVoice(const Voice& voice, std::int64_t from, std::span<float> out) const {
  if (!voice.pcm) return;
  const std::int64_t count = static_cast<std::int64_t>(out.size() / 2);
  const std::int64_t first = std::max(from, voice.start);
  const std::int64_t last = std::min(from + count, voice.End());
  if (first >= last) return;
  const std::int64_t length = voice.to - voice.from;
  const float* samples = voice.pcm->samples.data();
  const auto& envelope = voice.envelope;
  std::size_t segment = 0;  // the envelope point at or after the position
  // The volume step in force: the last one at or before the frame.
  std::size_t step = static_cast<std::size_t>(
      std::upper_bound(volumeSteps_.begin(), volumeSteps_.end(), first,
                       [](std::int64_t frame, const auto& change) { return frame < change.first; }) -
      volumeSteps_.begin());
  for (std::int64_t frame = first; frame < last; ++frame) {
    const std::int64_t played = frame - voice.start;
    // Wraps into the looped range: with `start` 1000 and samples 200 to 700, frame 1600 has played
    // 600 and reads sample 300.
    const std::int64_t source = voice.from + played % length;
    while (step < volumeSteps_.size() && volumeSteps_[step].first <= frame) ++step;
    const float level = step == 0 ? 1.0f : volumeSteps_[step - 1].second;
    float left = volume_ * level;
    float right = volume_ * level;
    if (!envelope.empty()) {
      while (segment < envelope.size() && envelope[segment].position44 <= played) ++segment;
      if (segment == 0) {
        left *= envelope.front().left;
        right *= envelope.front().right;
      } else if (segment == envelope.size()) {
        left *= envelope.back().left;
        right *= envelope.back().right;
      } else {
        const EnvelopePoint& a = envelope[segment - 1];
        const EnvelopePoint& b = envelope[segment];
        // The point before `segment` is at or before `played` and the one at `segment` lies after
        // it, so the divisor is above zero. Between level 1 at position 0 and level 0 at 1000,
        // frame 250 gives `t` 0.25 and level 0.75. Before the first point and after the last, the
        // nearest point's level holds.
        const float t = static_cast<float>(played - a.position44) / static_cast<float>(b.position44 - a.position44);
        left *= a.left + (b.left - a.left) * t;
        right *= a.right + (b.right - a.right) * t;
      }
    }
    const std::size_t at = static_cast<std::size_t>(frame - from) * 2;
    out[at] += samples[source * 2] * left;
    out[at + 1] += samples[source * 2 + 1] * right;
  }
}

// Adds to what `out` already holds and does not clip, so the caller supplies a buffer with the
// content to mix onto, and sums can pass full scale.
void SoundMixer::Mix(std::int64_t from, std::span<float> out) const {
  for (const Voice& voice : voices_) MixVoice(voice, from, out);
}

}  // namespace vela
