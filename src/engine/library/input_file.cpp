#include "engine/library/input_file.h"

#include <algorithm>
#include <strings.h>

#include "core/quoting.h"
#include "engine/library/ff_log.h"
#include "engine/library/local_files.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace vela::engine {
namespace {

// Keeps rates exact: 30000/1001 would lose precision as a decimal.
std::string RationalText(AVRational rate) { return std::to_string(rate.num) + "/" + std::to_string(rate.den); }

// Where a seek lands is looked at in steps back from the start, doubled each time, until a key
// frame at or before the start is found; a format that seeks to key frames lands on one at once.
constexpr std::int64_t kFirstStepBackUs = AV_TIME_BASE;
constexpr std::int64_t kLastStepBackUs = 64 * AV_TIME_BASE;
// A part that ends this near the declared end of a file whose timestamps may break goes on to
// its real end: joined recordings last longer than the length their timestamps declare.
constexpr std::int64_t kDeclaredEndSlackUs = AV_TIME_BASE / 2;

}  // namespace

// Tries to build the name of frame 1: "img%03d.png" gives "img001.png" and succeeds, while a name
// without a frame number fails, as does one too long for the buffer.
bool IsImageSequencePattern(const std::string& format, const std::string& path) {
  if (format != "image2") return false;
  char name[4096];
  return av_get_frame_filename2(name, sizeof name, path.c_str(), 1, 0) == 0;
}

Result<std::unique_ptr<InputFile>> InputFile::Open(const InputOptions& options, std::int64_t extraSeekUs,
                                                   std::optional<std::int64_t> extraLimitUs) {
  if (Status status = CheckLocalName(options.path, "input"); !status) return status;
  if (!IsImageSequencePattern(options.format, options.path)) {
    if (Status status = CheckInputFile(options.path); !status) return status;
  }
  const AVInputFormat* format = nullptr;
  if (!options.format.empty()) {
    format = av_find_input_format(options.format.c_str());
    if (!format) return Status::Error("Unknown input format '" + options.format + "'");
  }

  std::unique_ptr<InputFile> input(new InputFile());
  input->path_ = options.path;
  input->forcedRate_ = options.frameRate;
  input->seekUs_ = options.seekUs + extraSeekUs;
  input->limitUs_ = options.limitUs;
  if (extraLimitUs) input->limitUs_ = input->limitUs_ ? std::min(*input->limitUs_, *extraLimitUs) : *extraLimitUs;

  if (options.frameRate && format && format->priv_class &&
      av_opt_find2(const_cast<AVClass**>(&format->priv_class), "framerate", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ,
                   nullptr)) {
    input->rateOption_ = options.frameRate;
  }
  if (Status status = input->OpenContext(format); !status) return status;
  AVFormatContext* context = input->context_.get();
  const std::int64_t start = context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
  input->originUs_ = start + input->seekUs_;
  if (input->limitUs_ && (context->iformat->flags & AVFMT_TS_DISCONT) && context->duration > 0 &&
      input->seekUs_ + *input->limitUs_ + kDeclaredEndSlackUs >= context->duration) {
    input->limitUs_.reset();
  }
  if (Status status = input->SeekToStart(format); !status) return status;
  return input;
}

Status InputFile::OpenContext(const AVInputFormat* format) {
  context_.reset();
  Dictionary options;
  options.Set("protocol_whitelist", "file");
  if (rateOption_) options.Set("framerate", RationalText(*rateOption_).c_str());
  AVFormatContext* raw = nullptr;
  const std::string url = LocalUrl(path_);
  if (const int error = avformat_open_input(&raw, url.c_str(), format, options.Address()); error < 0) {
    return Failure("Cannot open input " + SingleQuoted(path_), error);
  }
  context_.reset(raw);
  pending_.clear();
  if (const int error = avformat_find_stream_info(raw, nullptr); error < 0) {
    return Failure("Cannot read the streams of input " + SingleQuoted(path_), error);
  }
  joins_ = std::make_unique<TimestampJoins>(raw);
  return Status::Ok();
}

// Decoding starts at the key frame before the start and the filters drop what comes before the
// start, so the first picture is the one at the start, whatever the container.
Status InputFile::SeekToStart(const AVInputFormat* format) {
  if (seekUs_ <= 0) return Status::Ok();
  const int video = BestStream(AVMEDIA_TYPE_VIDEO);
  const std::int64_t fileStart = originUs_ - seekUs_;
  for (std::int64_t back = 0;; back = back == 0 ? kFirstStepBackUs : back * 2) {
    const std::int64_t target = std::max(fileStart, originUs_ - back);
    if (const int error = avformat_seek_file(context_.get(), -1, INT64_MIN, target, target, 0); error < 0) {
      // A format that cannot seek may have read on to its end while trying: read it again from
      // the start and let the filters drop the part before the start.
      ForgetLoggedError();
      return OpenContext(format);
    }
    pending_.clear();
    if (video < 0) return Status::Ok();
    // Seeks by timestamp (MPEG-TS, -PS) land anywhere in a group of pictures.
    if (ReadToKeyFrame(video) == Landing::KeyBeforeStart || target == fileStart || back >= kLastStepBackUs) {
      return Status::Ok();
    }
  }
}

InputFile::Landing InputFile::ReadToKeyFrame(int videoStream) {
  const AVStream* stream = context_->streams[videoStream];
  const std::int64_t start = av_rescale_q(originUs_, AV_TIME_BASE_Q, stream->time_base);
  while (true) {
    PacketPtr packet(av_packet_alloc());
    if (!packet || av_read_frame(context_.get(), packet.get()) < 0) {
      ForgetLoggedError();
      return Landing::NoKey;
    }
    if (packet->stream_index != videoStream) {
      pending_.push_back(std::move(packet));
      continue;
    }
    const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (!(packet->flags & AV_PKT_FLAG_KEY)) {
      // Pictures before the first key frame cannot be decoded; they are let go.
      if (time != AV_NOPTS_VALUE && time > start) return Landing::KeyAfterStart;
      continue;
    }
    pending_.push_back(std::move(packet));
    return time == AV_NOPTS_VALUE || time <= start ? Landing::KeyBeforeStart : Landing::KeyAfterStart;
  }
}

int InputFile::Read(AVPacket* packet) {
  if (!pending_.empty()) {
    av_packet_move_ref(packet, pending_.front().get());
    pending_.pop_front();
  } else if (const int error = av_read_frame(context_.get(), packet); error < 0) {
    return error;
  }
  joins_->Mend(packet);
  return 0;
}

int InputFile::AudioStream(const std::string& language) const {
  if (!language.empty()) {
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
      const AVStream* stream = context_->streams[i];
      if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
      const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "language", nullptr, 0);
      if (tag && strcasecmp(tag->value, language.c_str()) == 0) return static_cast<int>(i);
    }
  }
  return BestStream(AVMEDIA_TYPE_AUDIO);
}

int InputFile::BestStream(AVMediaType type) const {
  const int best = av_find_best_stream(context_.get(), type, -1, -1, nullptr, 0);
  if (best < 0) return -1;
  // FFmpeg may pick a cover picture as the best video stream; the first ordinary stream of the
  // kind is taken instead, if there is one.
  if (context_->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC) {
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
      const AVStream* stream = context_->streams[i];
      if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  return best;
}

AVRational InputFile::VideoFrameRate(int streamIndex) const {
  if (forcedRate_) return *forcedRate_;
  AVStream* stream = context_->streams[streamIndex];
  const AVRational rate = av_guess_frame_rate(context_.get(), stream, nullptr);
  // Missing rates and implausible ones above 1000, such as a 90000/1 time base taken for a rate,
  // fall back to 25.
  if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000) return AVRational{25, 1};
  return rate;
}

std::int64_t InputFile::OriginIn(AVRational timeBase) const {
  // For example, 16400000 us in a time base of 1/90000 is 1476000.
  return av_rescale_q(originUs_, AV_TIME_BASE_Q, timeBase);
}

Result<CodecContextPtr> InputFile::OpenDecoder(int streamIndex) const {
  AVStream* stream = context_->streams[streamIndex];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  // Can be null for an unknown type, hence the checks where it is used.
  const char* kind = av_get_media_type_string(stream->codecpar->codec_type);
  if (!codec) {
    return Status::Error(std::string("No decoder for the ") + (kind ? kind : "") + " codec '" +
                         avcodec_get_name(stream->codecpar->codec_id) + "' of input " + SingleQuoted(path_));
  }
  CodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder) return Status::Error("Out of memory");
  // Brings over size, format and codec headers from the container, which many decoders need before
  // they are opened.
  if (const int error = avcodec_parameters_to_context(decoder.get(), stream->codecpar); error < 0) {
    return Failure("Cannot set up the decoder of input " + SingleQuoted(path_), error);
  }
  // Tells the decoder the unit of the packets' timestamps.
  decoder->pkt_timebase = stream->time_base;
  decoder->thread_count = 0;  // as many as the machine has
  // Frame threads hold pictures back, so the decoder has to be drained at the end to yield the
  // last ones.
  decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) decoder->framerate = VideoFrameRate(streamIndex);
  if (const int error = avcodec_open2(decoder.get(), codec, nullptr); error < 0) {
    return Failure(std::string("Cannot open the ") + (kind ? kind : "") + " decoder '" + codec->name + "' for input " +
                       SingleQuoted(path_),
                   error);
  }
  return decoder;
}

}  // namespace vela::engine
