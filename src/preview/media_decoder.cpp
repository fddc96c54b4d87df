/*
 * Decodes a media file on its own thread and keeps a short stock of scaled pictures and sound
 * ahead of the playback clock. Open prepares the streams and Start launches Run, which reads
 * packets and turns them into pictures in queue_ or chunks pushed to the AudioFeed; the caller
 * fetches pictures with TakeDue. mutex_ guards what the threads share, and the feed's lock is
 * taken inside it, so code running under the feed's lock must not call the decoder. Seek raises
 * generation_, and the thread then abandons what it was making for the older one.
 */
#include "preview/media_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include "engine/ffmpeg_error_text.h"
#include "preview/audio_feed.h"

namespace vela {
namespace {

constexpr AVRational kMediaTimeBase{1, static_cast<int>(kMediaTimePerSecond)};
// Sound decoded ahead of the clock, normally and at most.
constexpr MediaTime kSoundAhead = kMediaTimePerSecond / 2;
constexpr MediaTime kMaxSoundAhead = 4 * kMediaTimePerSecond;
// Sound this far behind the clock will never be played.
constexpr MediaTime kStaleSound = kMediaTimePerSecond / 2;
// Sound decoded before playing starts: the output's first pulls find it waiting.
constexpr MediaTime kStartingSound = kSoundAhead / 2;

}  // namespace

// FFmpeg calls this during blocking reads and gives up when it returns 1, so the destructor need
// not wait for a slow file.
int MediaDecoder::Interrupted(void* decoder) { return static_cast<MediaDecoder*>(decoder)->quit_.load() ? 1 : 0; }

// A missing stream is no error. `stream` is filled only after its decoder has opened, so a failure
// leaves it as it was and Open can carry on with the other one.
Status MediaDecoder::OpenStream(AVFormatContext* format, AVMediaType type, Stream& stream) {
  const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
  if (index < 0) return Status::Ok();
  AVStream* st = format->streams[index];
  // A cover picture is no video to play.
  if (type == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) return Status::Ok();
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (codec == nullptr) return Status::Error(std::string("no decoder for ") + avcodec_get_name(st->codecpar->codec_id));
  CodecContextPtr context(avcodec_alloc_context3(codec));
  if (!context) return Status::Error("out of memory");
  int rc = avcodec_parameters_to_context(context.get(), st->codecpar);
  if (rc < 0) return Status::Error(FfmpegErrorText(rc));
  context->pkt_timebase = st->time_base;
  // Zero lets FFmpeg choose the number of decoding threads.
  if (type == AVMEDIA_TYPE_VIDEO) context->thread_count = 0;
  rc = avcodec_open2(context.get(), codec, nullptr);
  if (rc < 0) return Status::Error(std::string("cannot open the ") + codec->name + " decoder: " + FfmpegErrorText(rc));
  stream.index = index;
  stream.stream = st;
  stream.context = std::move(context);
  return Status::Ok();
}

Result<std::unique_ptr<MediaDecoder>> MediaDecoder::Open(const std::string& path) {
  auto decoder = std::make_unique<MediaDecoder>(Key{});
  AVFormatContext* raw = avformat_alloc_context();
  if (raw == nullptr) return Result<std::unique_ptr<MediaDecoder>>::Error("out of memory");
  // The callback keeps a bare pointer to the decoder, which stays valid because the object lives
  // on the heap and does not move when its unique_ptr does.
  raw->interrupt_callback = AVIOInterruptCB{&MediaDecoder::Interrupted, decoder.get()};
  int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);  // frees `raw` on failure
  if (rc < 0)
    return Result<std::unique_ptr<MediaDecoder>>::Error("Cannot open \"" + path + "\": " + FfmpegErrorText(rc));
  decoder->format_.reset(raw);
  AVFormatContext* format = raw;
  rc = avformat_find_stream_info(format, nullptr);
  if (rc < 0)
    return Result<std::unique_ptr<MediaDecoder>>::Error("Cannot read \"" + path + "\": " + FfmpegErrorText(rc));

  // One stream that fails to open is tolerated; its message is used only when neither can be
  // played.
  Status video = OpenStream(format, AVMEDIA_TYPE_VIDEO, decoder->video_);
  Status audio = OpenStream(format, AVMEDIA_TYPE_AUDIO, decoder->audio_);
  if (!decoder->HasVideo() && !decoder->HasAudio()) {
    const std::string why = !video.ok() ? video.message() : !audio.ok() ? audio.message() : "no video or sound";
    return Result<std::unique_ptr<MediaDecoder>>::Error("Cannot play \"" + path + "\": " + why);
  }

  // Positions count from the file's own start: when its timestamps begin at 1.4 s, that moment
  // becomes 0. ToMediaTime subtracts the offset and SeekFile adds it back.
  if (format->start_time != AV_NOPTS_VALUE) {
    decoder->startOffset_ = av_rescale_q(format->start_time, AV_TIME_BASE_Q, kMediaTimeBase);
  }
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
    decoder->duration_ = av_rescale_q(format->duration, AV_TIME_BASE_Q, kMediaTimeBase);
  } else {
    // Without a duration for the whole file, the longer of the two streams counts.
    for (const Stream* s : {&decoder->video_, &decoder->audio_}) {
      if (s->stream != nullptr && s->stream->duration != AV_NOPTS_VALUE) {
        decoder->duration_ =
            std::max(decoder->duration_, av_rescale_q(s->stream->duration, s->stream->time_base, kMediaTimeBase));
      }
    }
  }
  if (decoder->HasVideo()) {
    const AVRational rate = av_guess_frame_rate(format, decoder->video_.stream, nullptr);
    // One tick of the inverted rate: 25 frames a second gives 40 ms. It serves frames that carry
    // no duration.
    if (rate.num > 0 && rate.den > 0) decoder->videoFrameDuration_ = av_rescale_q(1, av_inv_q(rate), kMediaTimeBase);
  }
  decoder->end_ = 0;
  return decoder;
}

MediaDecoder::~MediaDecoder() {
  // Set before the lock is taken: the thread either sees it at its next check or is already
  // waiting when the notification comes. The join must follow before the members the thread uses
  // are destroyed.
  quit_ = true;
  {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  av_channel_layout_uninit(&resamplerInput_);
}

MediaTime MediaDecoder::ToMediaTime(std::int64_t timestamp, AVRational timeBase) const {
  return av_rescale_q(timestamp, timeBase, kMediaTimeBase) - startOffset_;
}

void MediaDecoder::SetPictureSize(QSize size) {
  std::lock_guard lock(mutex_);
  // Only pictures scaled from now on follow the new size; those already queued keep theirs.
  pictureSize_ = size;
}

void MediaDecoder::Start(const PlaybackClock& clock, AudioFeed* feed) {
  if (thread_.joinable()) return;
  // clock_ and feed_ are set before the thread exists, because it reads them without the lock. A
  // null feed_ means that sound is neither decoded nor waited for.
  clock_ = &clock;
  feed_ = HasAudio() ? feed : nullptr;
  // With nothing to decode, the end is known from the duration alone.
  if (!HasVideo() && feed_ == nullptr) {
    std::lock_guard lock(mutex_);
    idle_ = true;
    drained_ = true;
    end_ = duration_;
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

void MediaDecoder::Seek(MediaTime position) {
  std::lock_guard lock(mutex_);
  ++generation_;
  queue_.clear();
  // In the idle state no thread would ever take up the seek, so drained_ and end_ stay as Start
  // left them. Otherwise end_ restarts at the target and grows with what is decoded there.
  if (!idle_) {
    pendingSeek_ = position;
    drained_ = false;
    end_ = position;
  }
  if (feed_ != nullptr) feed_->Clear(generation_);
  wake_.notify_all();
}

std::optional<VideoFrame> MediaDecoder::TakeDue(MediaTime now, bool first) {
  std::lock_guard lock(mutex_);
  std::optional<VideoFrame> taken;
  // After a jump the first picture is taken even if its time lies slightly ahead, so that
  // something can be shown.
  if (first && !queue_.empty()) {
    taken = std::move(queue_.front());
    queue_.pop_front();
  }
  // Only the newest due picture is returned: with pictures at 0, 40 and 80 ms and `now` at 90 ms,
  // all three leave the queue and the last is shown.
  while (!queue_.empty() && queue_.front().position <= now) {
    taken = std::move(queue_.front());
    queue_.pop_front();
  }
  if (taken) wake_.notify_all();
  return taken;
}

bool MediaDecoder::Primed() const {
  std::lock_guard lock(mutex_);
  if (drained_) return true;
  if (pendingSeek_) return false;
  const int frames = static_cast<int>(queue_.size());
  // A full picture queue is enough even when sound is short, since the thread decodes nothing more
  // until pictures are taken.
  if (HasVideo() && frames >= FrameLimitLocked()) return true;
  return (!HasVideo() || frames > 0) && (feed_ == nullptr || feed_->Buffered() >= kStartingSound);
}

bool MediaDecoder::Drained() const {
  std::lock_guard lock(mutex_);
  return drained_ && queue_.empty();
}

bool MediaDecoder::Finished(MediaTime now) const {
  std::lock_guard lock(mutex_);
  // Waiting for end_ lets the last picture stand for its duration and the last sound play out.
  return drained_ && queue_.empty() && now >= end_;
}

int MediaDecoder::QueuedFrames() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size());
}

// Tells the thread whether its present work still belongs to the newest seek. working_ is the
// generation Run noted at the start of its round.
bool MediaDecoder::CurrentLocked() const { return !quit_ && !pendingSeek_ && generation_ == working_; }

int MediaDecoder::FrameLimitLocked() const {
  // Four bytes a pixel, so small pictures may queue in greater number than large ones. The lower
  // bound of 1 avoids dividing by zero while no size is set.
  const std::size_t bytes = static_cast<std::size_t>(std::max(pictureSize_.width(), 1)) *
                            static_cast<std::size_t>(std::max(pictureSize_.height(), 1)) * 4;
  return static_cast<int>(std::clamp<std::size_t>(kQueueBudgetBytes / bytes, kQueuedFrames, kMaxQueuedFrames));
}

bool MediaDecoder::WantsMoreLocked() const {
  const int frames = static_cast<int>(queue_.size());
  const MediaTime sound = feed_ != nullptr ? feed_->Buffered() : 0;
  const bool videoShort = HasVideo() && frames < kQueuedFrames;
  const bool soundShort = feed_ != nullptr && sound < kSoundAhead;
  const bool videoFull = HasVideo() && frames >= FrameLimitLocked();
  const bool soundFull = feed_ != nullptr && sound >= kMaxSoundAhead;
  // One short side is enough to read on, as a file may store sound some way behind its pictures,
  // but neither side may pass its upper limit. With enough pictures and 0.3 s of sound, reading
  // goes on until the sound reaches 0.5 s or the pictures hit their limit.
  return (videoShort || soundShort) && !videoFull && !soundFull;
}

void MediaDecoder::WaitLocked(std::unique_lock<std::mutex>& lock) {
  // The feed does not notify when the output takes sound, so the wait ends by itself after 20 ms.
  // Callers must test their condition again afterwards.
  wake_.wait_for(lock, std::chrono::milliseconds(20));
  // A sound output that stopped pulling must not stall the pictures.
  if (feed_ != nullptr) feed_->DropBefore(clock_->Position() - kStaleSound);
}

void MediaDecoder::Run() {
  frame_.reset(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!frame_ || !packet) {
    std::lock_guard lock(mutex_);
    // Without this, Primed would stay false and a caller waiting for it would never start.
    drained_ = true;
    return;
  }
  while (true) {
    std::optional<MediaTime> seekTo;
    {
      std::unique_lock lock(mutex_);
      if (quit_) return;
      // Noted under the same lock that takes the pending seek, so that a seek arriving later is
      // recognised by its higher generation.
      working_ = generation_;
      if (pendingSeek_) {
        seekTo = pendingSeek_;
        pendingSeek_.reset();
      } else if (drained_ || !WantsMoreLocked()) {
        // A drained thread stays alive here, since a later Seek can set it to work again.
        WaitLocked(lock);
        continue;
      }
    }
    if (seekTo) {
      SeekFile(*seekTo);
      continue;
    }
    const int rc = av_read_frame(format_.get(), packet.get());
    if (rc == AVERROR(EAGAIN)) continue;
    if (rc < 0) {
      // The end of the file, or a rest that cannot be read: what the decoders hold comes out.
      if (HasVideo()) DecodePacket(video_, nullptr);
      if (feed_ != nullptr) DecodePacket(audio_, nullptr);
      std::lock_guard lock(mutex_);
      // A seek may have come in while the decoders were emptied. Setting drained_ then would undo
      // what Seek did and leave the thread asleep after the jump.
      if (CurrentLocked()) drained_ = true;
      continue;
    }
    if (packet->stream_index == video_.index) {
      DecodePacket(video_, packet.get());
    } else if (packet->stream_index == audio_.index && feed_ != nullptr) {
      DecodePacket(audio_, packet.get());
    }
    av_packet_unref(packet.get());
  }
}

void MediaDecoder::SeekFile(MediaTime position) {
  const std::int64_t target = av_rescale_q(position + startOffset_, kMediaTimeBase, AV_TIME_BASE_Q);
  // Lands on a key frame at or before the target, because decoding cannot start between key
  // frames. For a seek to 10 s that lands at 8.4 s, the frames between are decoded but dropped
  // through skipUntil_.
  if (av_seek_frame(format_.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0) {
    avformat_seek_file(format_.get(), -1, INT64_MIN, target, target, 0);
  }
  for (Stream* s : {&video_, &audio_}) {
    // Removes frames left from the old position, and lets a decoder that was drained at the end of
    // the file accept packets again.
    if (s->context) avcodec_flush_buffers(s->context.get());
  }
  skipUntil_ = position;
  nextVideo_ = position;
  nextAudio_ = position;
}

// A null packet drains the decoder. Both streams share frame_, so each frame is handled and
// released before the next is received.
void MediaDecoder::DecodePacket(Stream& stream, const AVPacket* packet) {
  AVCodecContext* context = stream.context.get();
  bool sent = false;
  while (!sent) {
    const int rc = avcodec_send_packet(context, packet);
    // A full decoder takes the packet again once its frames are out; a bad packet is skipped.
    sent = rc != AVERROR(EAGAIN);
    while (avcodec_receive_frame(context, frame_.get()) >= 0) {
      if (&stream == &video_) {
        HandleVideo(frame_.get());
      } else {
        HandleAudio(frame_.get());
      }
      av_frame_unref(frame_.get());
      std::lock_guard lock(mutex_);
      // Frames still inside the decoder can be left there, as SeekFile flushes them.
      if (!CurrentLocked()) return;
    }
  }
}

void MediaDecoder::HandleVideo(const AVFrame* frame) {
  const AVRational timeBase = video_.stream->time_base;
  const MediaTime position =
      frame->best_effort_timestamp != AV_NOPTS_VALUE ? ToMediaTime(frame->best_effort_timestamp, timeBase) : nextVideo_;
  const MediaTime duration =
      frame->pkt_duration > 0 ? av_rescale_q(frame->pkt_duration, timeBase, kMediaTimeBase) : videoFrameDuration_;
  const MediaTime end = position + duration;
  nextVideo_ = end;
  // Tested before the costly scaling. A frame that spans the target is kept: after a seek to 1.00
  // s, one lasting from 0.98 to 1.02 s is the picture to show.
  if (end <= skipUntil_) return;
  // Picture locks mutex_ itself, so it must run before the lock below.
  QImage picture = Picture(frame);
  std::unique_lock lock(mutex_);
  while (CurrentLocked() && static_cast<int>(queue_.size()) >= FrameLimitLocked()) WaitLocked(lock);
  if (!CurrentLocked()) return;
  queue_.push_back(VideoFrame{position, end, std::move(picture)});
  end_ = std::max(end_, end);
}

QImage MediaDecoder::Picture(const AVFrame* frame) {
  QSize box;
  {
    std::lock_guard lock(mutex_);
    box = pictureSize_;
  }
  if (box.isEmpty() || frame->width <= 0 || frame->height <= 0) return {};
  const AVRational sar = frame->sample_aspect_ratio;
  // Pixels need not be square: 720x576 with 16:11 pixels has an aspect of about 1.82. In a 640x360
  // box it becomes 640x352; in a 640x300 box the height limits it, giving 545x300.
  const double pixelAspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
  const double aspect = frame->width * pixelAspect / frame->height;
  int width = box.width();
  int height = static_cast<int>(std::lround(width / aspect));
  if (height > box.height()) {
    height = box.height();
    width = static_cast<int>(std::lround(height * aspect));
  }
  width = std::clamp(width, 1, box.width());
  height = std::clamp(height, 1, box.height());
  // sws_getCachedContext reuses the old context or frees it and makes another, so ownership is
  // released to it and the result taken back.
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_RGB32,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler_) return {};
  QImage picture(width, height, QImage::Format_RGB32);
  if (picture.isNull()) return {};
  std::uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
  sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
  return picture;
}

void MediaDecoder::HandleAudio(AVFrame* frame) {
  const AudioOutputFormat& out = feed_->Format();
  // The sound format can change within a stream, so the resampler is rebuilt whenever layout, rate
  // or sample format differ from those it was made for.
  if (!resampler_ || av_channel_layout_compare(&resamplerInput_, &frame->ch_layout) != 0 ||
      resamplerRate_ != frame->sample_rate || resamplerFormat_ != frame->format) {
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, out.channels);
    SwrContext* raw = nullptr;
    const int rc = swr_alloc_set_opts2(&raw, &outLayout, static_cast<AVSampleFormat>(out.sampleFormat), out.sampleRate,
                                       &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                                       frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    resampler_.reset(raw);
    if (rc < 0 || swr_init(resampler_.get()) < 0) {
      // This frame's sound is lost, but the empty resampler makes the next frame try again.
      resampler_.reset();
      return;
    }
    av_channel_layout_uninit(&resamplerInput_);
    av_channel_layout_copy(&resamplerInput_, &frame->ch_layout);
    resamplerRate_ = frame->sample_rate;
    resamplerFormat_ = frame->format;
  }
  // An upper bound that includes samples the resampler still holds; the array is cut to what was
  // really produced.
  const int capacity = swr_get_out_samples(resampler_.get(), frame->nb_samples);
  if (capacity <= 0) return;
  const int frameBytes = out.BytesPerFrame();
  QByteArray samples(static_cast<qsizetype>(capacity) * frameBytes, Qt::Uninitialized);
  auto* target = reinterpret_cast<std::uint8_t*>(samples.data());
  const int produced = swr_convert(resampler_.get(), &target, capacity,
                                   const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
  if (produced <= 0) return;
  samples.truncate(static_cast<qsizetype>(produced) * frameBytes);

  MediaTime position = frame->best_effort_timestamp != AV_NOPTS_VALUE
                           ? ToMediaTime(frame->best_effort_timestamp, audio_.stream->time_base)
                           : nextAudio_;
  const MediaTime end = position + static_cast<MediaTime>(produced) * kMediaTimePerSecond / out.sampleRate;
  nextAudio_ = end;
  if (end <= skipUntil_) return;
  // Sound can be cut exactly at the target: for a seek to 10 s, a chunk starting at 9.99 s loses
  // 10 ms, which is 480 frames at 48000 Hz, and is stamped 10 s.
  if (position < skipUntil_) {
    const qsizetype cut =
        static_cast<qsizetype>((skipUntil_ - position) * out.sampleRate / kMediaTimePerSecond) * frameBytes;
    samples.remove(0, std::min(cut, samples.size()));
    position = skipUntil_;
  }
  std::unique_lock lock(mutex_);
  while (CurrentLocked() && feed_->Buffered() >= kMaxSoundAhead) WaitLocked(lock);
  if (!CurrentLocked()) return;
  end_ = std::max(end_, end);
  // Pushed while mutex_ is held, which Seek also needs to clear the feed, so sound from before a
  // seek cannot slip in after the clearing.
  feed_->Push(position, std::move(samples), working_);
}

}  // namespace vela
