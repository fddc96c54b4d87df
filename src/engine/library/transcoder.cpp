#include "engine/library/transcoder.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/quoting.h"
#include "core/same_file.h"
#include "engine/ffmpeg_error_text.h"
#include "engine/library/codec_choice.h"
#include "engine/ffmpeg_owners.h"
#include "engine/library/ff_log.h"
#include "engine/library/filter_chain.h"
#include "engine/library/input_file.h"
#include "engine/library/local_files.h"
#include "engine/library/progress.h"
#include "engine/library/silence_source.h"

namespace vela::engine {
namespace {

constexpr std::size_t kNoInput = SIZE_MAX;

// One output stream and everything that feeds it.
struct StreamPipeline {
  std::size_t input = 0;  // kNoInput for silence
  int streamIndex = -1;
  AVStream* inStream = nullptr;
  CodecContextPtr decoder;
  CodecContextPtr encoder;
  AVStream* outStream = nullptr;
  std::unique_ptr<FilterChain> filters;
  AVRational frameRate{25, 1};
  std::int64_t origin = 0;  // input stream time that becomes output time 0
  std::int64_t nextPts = AV_NOPTS_VALUE;
  std::int64_t framesEncoded = 0;
  // Span of the frames sent to the encoder, encoder time base.
  std::int64_t encodedStart = AV_NOPTS_VALUE;
  std::int64_t encodedEnd = 0;
  // Zeroed frames instead of an input, lasting as long as the `follows` stream.
  std::unique_ptr<SilenceSource> silence;
  const StreamPipeline* follows = nullptr;
  bool wrotePacket = false;
  std::optional<std::int64_t> maxFrames;
  bool finished = false;  // encoder flushed; nothing more goes out
};

struct InputState {
  std::unique_ptr<InputFile> file;
  std::int64_t lastUs = INT64_MIN;  // time of the last packet read, to interleave inputs
  bool ended = false;
};

struct StreamSource {
  std::size_t input = 0;
  int stream = -1;
};

class Transcoder {
 public:
  Transcoder(const Job& job, ProgressReporter& progress) : job_(job), progress_(progress) {}
  Result<int> Run();
  // What was wrong with the sources that were still converted; empty when nothing was.
  std::string DamageNote() const;

 private:
  Status OpenInputs();
  Status CheckNotAnInput() const;
  std::optional<StreamSource> FindSource(AVMediaType type) const;
  Status CreatePipelines(const OutputFormatChoice& choice);
  Result<std::unique_ptr<StreamPipeline>> NewPipeline(const StreamSource& source);
  Status AddPipeline(const StreamSource& source, std::optional<const AVCodec*> named, const AVOutputFormat* format);
  Status AddSilence(std::optional<const AVCodec*> named, const AVOutputFormat* format);
  Status SetUpVideoEncoder(StreamPipeline& pipeline, const AVCodec* codec, const AVOutputFormat* format);
  Status SetUpAudioEncoder(StreamPipeline& pipeline, const AVCodec* codec, const AVOutputFormat* format);
  Status OpenOutput(const OutputFormatChoice& choice);
  Result<bool> Loop();
  InputState* NextInput();
  StreamPipeline* PipelineFor(std::size_t input, int stream);
  Status DecodePacket(StreamPipeline& pipeline, const AVPacket* packet);
  Status ReceiveFrames(StreamPipeline& pipeline);
  Status Drain(StreamPipeline& pipeline);
  Status Encode(StreamPipeline& pipeline, AVFrame* frame);
  Status ReceivePackets(StreamPipeline& pipeline);
  Status FlushEncoder(StreamPipeline& pipeline);
  Status EndStream(StreamPipeline& pipeline, bool flushDecoder);
  Status EndInput(std::size_t input);
  Status FeedSilence(StreamPipeline& pipeline);
  Status FeedSilentStreams();
  Status WritePacket(StreamPipeline& pipeline, AVPacket* packet);
  Status Finish();

  const Job& job_;
  ProgressReporter& progress_;
  std::vector<InputState> inputs_;
  std::vector<std::unique_ptr<StreamPipeline>> pipelines_;
  // The partial file outlives the muxer, which closes it first.
  std::optional<PartialOutput> partial_;
  OutputContextPtr output_;
  FramePtr frame_{av_frame_alloc()};
  FramePtr filtered_{av_frame_alloc()};
  PacketPtr packet_{av_packet_alloc()};
  PacketPtr encoded_{av_packet_alloc()};
  OutputStats stats_;
  std::int64_t packetBytes_ = 0;
  // Damage met on the way: frames the decoders refused or concealed, and an input that ended
  // with a read error instead of its end.
  std::int64_t decodeErrors_ = 0;
  std::string endedEarly_;
};

Status Transcoder::OpenInputs() {
  for (const InputOptions& options : job_.inputs) {
    auto file = InputFile::Open(options, job_.output.seekUs, job_.output.limitUs);
    if (!file) return file.status();
    inputs_.push_back(InputState{std::move(file).value()});
  }
  return Status::Ok();
}

Status Transcoder::CheckNotAnInput() const {
  for (const InputOptions& input : job_.inputs) {
    if (input.path == job_.output.path || SameFile(input.path, job_.output.path)) {
      return Status::Error("Output " + SingleQuoted(job_.output.path) + " is the input " + SingleQuoted(input.path) +
                           ": the engine never writes over its input");
    }
  }
  return Status::Ok();
}

std::optional<StreamSource> Transcoder::FindSource(AVMediaType type) const {
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    const int stream = inputs_[i].file->BestStream(type);
    if (stream >= 0) return StreamSource{i, stream};
  }
  return std::nullopt;
}

Result<std::unique_ptr<StreamPipeline>> Transcoder::NewPipeline(const StreamSource& source) {
  auto pipeline = std::make_unique<StreamPipeline>();
  InputFile& file = *inputs_[source.input].file;
  pipeline->input = source.input;
  pipeline->streamIndex = source.stream;
  pipeline->inStream = file.Context()->streams[source.stream];
  pipeline->origin = file.OriginIn(pipeline->inStream->time_base);
  auto decoder = file.OpenDecoder(source.stream);
  if (!decoder) return decoder.status();
  pipeline->decoder = std::move(decoder).value();
  return pipeline;
}

Status Transcoder::SetUpVideoEncoder(StreamPipeline& p, const AVCodec* codec, const AVOutputFormat* format) {
  const OutputOptions& out = job_.output;
  const InputFile& file = *inputs_[p.input].file;
  const AVCodecContext* decoder = p.decoder.get();
  if (decoder->width <= 0 || decoder->height <= 0) {
    return Status::Error("Cannot tell the picture size of input " + SingleQuoted(file.Path()));
  }
  const FrameSize picture = out.size.value_or(FrameSize{decoder->width, decoder->height});
  AVRational rate = out.frameRate.value_or(file.VideoFrameRate(p.streamIndex));
  // Encoders such as MPEG-4 part 2 keep the time base in 16 bits.
  av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
  p.frameRate = rate;
  p.maxFrames = out.maxVideoFrames;

  p.encoder.reset(avcodec_alloc_context3(codec));
  if (!p.encoder) return Status::Error("Out of memory");
  AVCodecContext* encoder = p.encoder.get();
  encoder->width = picture.width + out.padLeft + out.padRight;
  encoder->height = picture.height + out.padTop + out.padBottom;
  encoder->sample_aspect_ratio = AVRational{1, 1};
  encoder->pix_fmt = ChoosePixelFormat(codec, decoder->pix_fmt);
  encoder->time_base = av_inv_q(rate);
  encoder->framerate = rate;
  encoder->thread_count = 0;  // as many as the machine has, as ffmpeg does
  if (out.videoBitRate > 0) {
    encoder->bit_rate = out.videoBitRate;
  } else if (codec->id == AV_CODEC_ID_MJPEG) {
    // A still picture (the device thumbnail) at a fixed good quality.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 2;
  }
  if (format->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int error = avcodec_open2(encoder, codec, nullptr); error < 0) {
    return Failure(std::string("Cannot open the video codec '") + codec->name + "'", error);
  }

  VideoFilterSettings settings;
  settings.pictureWidth = picture.width;
  settings.pictureHeight = picture.height;
  settings.padTop = out.padTop;
  settings.padBottom = out.padBottom;
  settings.padLeft = out.padLeft;
  settings.padRight = out.padRight;
  settings.format = encoder->pix_fmt;
  settings.frameRate = rate;
  settings.endUs = file.LimitUs();
  p.filters = std::make_unique<FilterChain>(settings);
  return Status::Ok();
}

Status Transcoder::SetUpAudioEncoder(StreamPipeline& p, const AVCodec* codec, const AVOutputFormat* format) {
  const OutputOptions& out = job_.output;
  const bool fromInput = p.input != kNoInput;
  const AVCodecContext* decoder = fromInput ? p.decoder.get() : nullptr;
  const int sourceChannels = decoder && decoder->ch_layout.nb_channels > 0 ? decoder->ch_layout.nb_channels : 2;
  const int sourceRate = decoder && decoder->sample_rate > 0 ? decoder->sample_rate : 44100;

  p.encoder.reset(avcodec_alloc_context3(codec));
  if (!p.encoder) return Status::Error("Out of memory");
  AVCodecContext* encoder = p.encoder.get();
  encoder->sample_rate = ChooseSampleRate(codec, out.sampleRate > 0 ? out.sampleRate : sourceRate);
  if (Status status = ChooseChannelLayout(codec, out.channels > 0 ? out.channels : sourceChannels,
                                          out.channels > 0, &encoder->ch_layout);
      !status) {
    return status;
  }
  encoder->sample_fmt = ChooseSampleFormat(codec, decoder ? decoder->sample_fmt : AV_SAMPLE_FMT_NONE);
  encoder->time_base = AVRational{1, encoder->sample_rate};
  encoder->thread_count = 0;
  if (out.audioBitRate > 0) encoder->bit_rate = out.audioBitRate;
  if (format->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int error = avcodec_open2(encoder, codec, nullptr); error < 0) {
    return Failure(std::string("Cannot open the audio codec '") + codec->name + "'", error);
  }

  AudioFilterSettings settings;
  settings.sampleRate = encoder->sample_rate;
  settings.format = encoder->sample_fmt;
  char layout[128] = {};
  av_channel_layout_describe(&encoder->ch_layout, layout, sizeof layout);
  settings.layout = layout;
  settings.volume = fromInput ? out.volume : 256;
  settings.frameSize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : encoder->frame_size;
  if (fromInput) settings.endUs = inputs_[p.input].file->LimitUs();
  p.filters = std::make_unique<FilterChain>(settings);
  return Status::Ok();
}

// The encoder named on the command line, else the muxer's own choice for that kind.
Result<const AVCodec*> EncoderFor(AVMediaType type, std::optional<const AVCodec*> named,
                                  const AVOutputFormat* format) {
  if (named) return *named;
  return DefaultEncoder(type == AVMEDIA_TYPE_VIDEO ? format->video_codec : format->audio_codec, type);
}

Status Transcoder::AddPipeline(const StreamSource& source, std::optional<const AVCodec*> named,
                               const AVOutputFormat* format) {
  const AVMediaType type = inputs_[source.input].file->Context()->streams[source.stream]->codecpar->codec_type;
  const bool video = type == AVMEDIA_TYPE_VIDEO;
  auto codec = EncoderFor(type, named, format);
  if (!codec) return codec.status();
  auto pipeline = NewPipeline(source);
  if (!pipeline) return pipeline.status();
  Status status = video ? SetUpVideoEncoder(*pipeline.value(), codec.value(), format)
                        : SetUpAudioEncoder(*pipeline.value(), codec.value(), format);
  if (!status) return status;
  pipelines_.push_back(std::move(pipeline).value());
  return Status::Ok();
}

// A silent sound stream that lasts as long as the video (the first pipeline).
Status Transcoder::AddSilence(std::optional<const AVCodec*> named, const AVOutputFormat* format) {
  auto codec = EncoderFor(AVMEDIA_TYPE_AUDIO, named, format);
  if (!codec) return codec.status();
  auto pipeline = std::make_unique<StreamPipeline>();
  pipeline->input = kNoInput;
  pipeline->follows = pipelines_.front().get();
  if (Status status = SetUpAudioEncoder(*pipeline, codec.value(), format); !status) return status;
  const AVCodecContext* encoder = pipeline->encoder.get();
  auto silence = SilenceSource::Create(encoder->sample_rate, encoder->sample_fmt, encoder->ch_layout,
                                       encoder->frame_size > 0 ? encoder->frame_size : 1024);
  if (!silence) return silence.status();
  pipeline->silence = std::move(silence).value();
  pipelines_.push_back(std::move(pipeline));
  return Status::Ok();
}

Status Transcoder::CreatePipelines(const OutputFormatChoice& choice) {
  const OutputOptions& out = job_.output;
  // Named codecs are checked first, whether or not the input has that kind of stream.
  std::optional<const AVCodec*> videoCodec, audioCodec;
  if (!out.videoCodec.empty()) {
    auto codec = FindEncoder(out.videoCodec, AVMEDIA_TYPE_VIDEO);
    if (!codec) return codec.status();
    videoCodec = codec.value();
  }
  if (!out.audioCodec.empty()) {
    auto codec = FindEncoder(out.audioCodec, AVMEDIA_TYPE_AUDIO);
    if (!codec) return codec.status();
    audioCodec = codec.value();
  }
  // A line with audio options and no video option asks for the sound alone.
  const bool audioOnlyLine = out.audioOptionGiven && !out.videoOptionGiven;
  const auto videoSource = FindSource(AVMEDIA_TYPE_VIDEO);
  const auto audioSource = FindSource(AVMEDIA_TYPE_AUDIO);
  const bool wantVideo = choice.takesVideo && !out.noVideo && !audioOnlyLine && videoSource;
  const bool wantAudio = choice.takesAudio && !out.noAudio && audioSource;
  if (!wantVideo && !wantAudio) {
    return Status::Error(std::string("Nothing to convert: the input has no stream that the output format '") +
                         choice.format->name + "' takes");
  }
  if (wantVideo) {
    if (Status status = AddPipeline(*videoSource, videoCodec, choice.format); !status) return status;
  }
  if (wantAudio) {
    if (Status status = AddPipeline(*audioSource, audioCodec, choice.format); !status) return status;
  }
  // A format that insists on sound gets silence when the line asks for sound and no input has any.
  if (wantVideo && !audioSource && choice.needsAudio && out.audioOptionGiven && !out.noAudio) {
    if (Status status = AddSilence(audioCodec, choice.format); !status) return status;
  }
  // Streams nobody converts are not even demuxed.
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    AVFormatContext* context = inputs_[i].file->Context();
    for (unsigned s = 0; s < context->nb_streams; ++s) {
      if (!PipelineFor(i, static_cast<int>(s))) context->streams[s]->discard = AVDISCARD_ALL;
    }
  }
  return Status::Ok();
}

Status Transcoder::OpenOutput(const OutputFormatChoice& choice) {
  const std::string& target = job_.output.path;
  auto partial = PartialOutput::Create(target);
  if (!partial) return partial.status();
  partial_.emplace(std::move(partial).value());

  const std::string url = LocalUrl(partial_->Path());
  AVFormatContext* raw = nullptr;
  if (const int error = avformat_alloc_output_context2(&raw, choice.format, nullptr, url.c_str()); error < 0) {
    return Failure("Cannot create output " + SingleQuoted(target), error);
  }
  output_.reset(raw);
  output_->protocol_whitelist = av_strdup("file");
  for (auto& pipeline : pipelines_) {
    AVStream* stream = avformat_new_stream(raw, nullptr);
    if (!stream) return Status::Error("Out of memory");
    if (const int error = avcodec_parameters_from_context(stream->codecpar, pipeline->encoder.get()); error < 0) {
      return Failure("Cannot create output " + SingleQuoted(target), error);
    }
    stream->time_base = pipeline->encoder->time_base;
    if (pipeline->encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
      stream->avg_frame_rate = pipeline->frameRate;
      stream->sample_aspect_ratio = pipeline->encoder->sample_aspect_ratio;
    }
    pipeline->outStream = stream;
  }
  if (!(choice.format->flags & AVFMT_NOFILE)) {
    Dictionary options;
    options.Set("protocol_whitelist", "file");
    if (const int error = avio_open2(&raw->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, options.Address()); error < 0) {
      return Failure("Cannot create output " + SingleQuoted(target), error);
    }
  }
  Dictionary muxerOptions;
  // A picture output is one file, replaced by each frame, never a numbered sequence.
  if (std::string_view(choice.format->name) == "image2") muxerOptions.Set("update", "1");
  if (const int error = avformat_write_header(raw, muxerOptions.Address()); error < 0) {
    return Failure("Cannot write output " + SingleQuoted(target), error);
  }
  return Status::Ok();
}

StreamPipeline* Transcoder::PipelineFor(std::size_t input, int stream) {
  for (auto& pipeline : pipelines_) {
    if (pipeline->input == input && pipeline->streamIndex == stream) return pipeline.get();
  }
  return nullptr;
}

InputState* Transcoder::NextInput() {
  InputState* next = nullptr;
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    InputState& input = inputs_[i];
    if (input.ended) continue;
    const bool needed = std::any_of(pipelines_.begin(), pipelines_.end(),
                                    [&](const auto& p) { return p->input == i && !p->finished; });
    if (!needed) continue;
    if (!next || input.lastUs < next->lastUs) next = &input;
  }
  return next;
}

Status Transcoder::WritePacket(StreamPipeline& p, AVPacket* packet) {
  packet->stream_index = p.outStream->index;
  av_packet_rescale_ts(packet, p.encoder->time_base, p.outStream->time_base);
  if (packet->pts != AV_NOPTS_VALUE) {
    const double end = static_cast<double>(packet->pts + packet->duration) * av_q2d(p.outStream->time_base);
    stats_.seconds = std::max(stats_.seconds, end);
  }
  packetBytes_ += packet->size;
  stats_.anyPacket = true;
  if (!p.wrotePacket) {
    p.wrotePacket = true;
    stats_.everyStreamStarted =
        std::all_of(pipelines_.begin(), pipelines_.end(), [](const auto& other) { return other->wrotePacket; });
  }
  if (const int error = av_interleaved_write_frame(output_.get(), packet); error < 0) {
    return Failure("Cannot write output " + SingleQuoted(job_.output.path), error);
  }
  stats_.bytes = output_->pb ? avio_tell(output_->pb) : packetBytes_;
  return Status::Ok();
}

Status Transcoder::ReceivePackets(StreamPipeline& p) {
  while (true) {
    const int error = avcodec_receive_packet(p.encoder.get(), encoded_.get());
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return Status::Ok();
    if (error < 0) return Failure(std::string("Cannot encode with '") + p.encoder->codec->name + "'", error);
    Status status = WritePacket(p, encoded_.get());
    av_packet_unref(encoded_.get());
    if (!status) return status;
  }
}

Status Transcoder::FlushEncoder(StreamPipeline& p) {
  if (p.finished) return Status::Ok();
  p.finished = true;
  if (const int error = avcodec_send_frame(p.encoder.get(), nullptr); error < 0 && error != AVERROR_EOF) {
    return Failure(std::string("Cannot finish encoding with '") + p.encoder->codec->name + "'", error);
  }
  return ReceivePackets(p);
}

Status Transcoder::Encode(StreamPipeline& p, AVFrame* frame) {
  frame->pts = av_rescale_q(frame->pts, p.filters->OutputTimeBase(), p.encoder->time_base);
  const bool video = p.encoder->codec_type == AVMEDIA_TYPE_VIDEO;
  if (video) frame->pict_type = AV_PICTURE_TYPE_NONE;
  if (const int error = avcodec_send_frame(p.encoder.get(), frame); error < 0) {
    return Failure(std::string("Cannot encode with '") + p.encoder->codec->name + "'", error);
  }
  ++p.framesEncoded;
  if (p.encodedStart == AV_NOPTS_VALUE) p.encodedStart = frame->pts;
  p.encodedEnd = std::max(p.encodedEnd, frame->pts + (video ? 1 : frame->nb_samples));
  if (video) stats_.frames = static_cast<std::int32_t>(std::min<std::int64_t>(p.framesEncoded, INT32_MAX));
  if (Status status = ReceivePackets(p); !status) return status;
  if (p.maxFrames && p.framesEncoded >= *p.maxFrames) return FlushEncoder(p);
  return Status::Ok();
}

Status Transcoder::Drain(StreamPipeline& p) {
  while (!p.finished) {
    const int error = p.filters->Pull(filtered_.get());
    if (error == AVERROR(EAGAIN)) return Status::Ok();
    if (error == AVERROR_EOF) return FlushEncoder(p);
    if (error < 0) return Failure("Cannot filter", error);
    Status status = Encode(p, filtered_.get());
    av_frame_unref(filtered_.get());
    if (!status) return status;
  }
  return Status::Ok();
}

Status Transcoder::ReceiveFrames(StreamPipeline& p) {
  const AVRational timeBase = p.inStream->time_base;
  while (!p.finished) {
    const int error = avcodec_receive_frame(p.decoder.get(), frame_.get());
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return Status::Ok();
    if (error == AVERROR_INVALIDDATA) {
      ForgetLoggedError();  // a damaged frame is skipped, as players do
      ++decodeErrors_;
      continue;
    }
    if (error < 0) return Failure("Cannot decode input " + SingleQuoted(inputs_[p.input].file->Path()), error);
    AVFrame* frame = frame_.get();
    if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT)) ++decodeErrors_;
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = p.nextPts != AV_NOPTS_VALUE ? p.nextPts : p.origin;
    const std::int64_t duration =
        frame->nb_samples > 0 && frame->sample_rate > 0
            ? av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, timeBase)
            : av_rescale_q(1, av_inv_q(p.frameRate), timeBase);
    p.nextPts = pts + std::max<std::int64_t>(duration, 1);
    frame->pts = pts - p.origin;
    Status status = p.filters->Push(frame, timeBase);
    av_frame_unref(frame);
    if (!status) return status;
    if (Status drained = Drain(p); !drained) return drained;
  }
  return Status::Ok();
}

Status Transcoder::DecodePacket(StreamPipeline& p, const AVPacket* packet) {
  const int error = avcodec_send_packet(p.decoder.get(), packet);
  if (error == AVERROR_INVALIDDATA) {
    ForgetLoggedError();
    ++decodeErrors_;
    return Status::Ok();
  }
  if (error < 0 && error != AVERROR(EAGAIN)) {
    return Failure("Cannot decode input " + SingleQuoted(inputs_[p.input].file->Path()), error);
  }
  return ReceiveFrames(p);
}

Status Transcoder::EndStream(StreamPipeline& p, bool flushDecoder) {
  if (p.finished) return Status::Ok();
  if (flushDecoder && p.decoder) {
    if (const int error = avcodec_send_packet(p.decoder.get(), nullptr); error < 0 && error != AVERROR_EOF) {
      return Failure("Cannot decode input " + SingleQuoted(inputs_[p.input].file->Path()), error);
    }
    if (Status status = ReceiveFrames(p); !status) return status;
  }
  const std::int64_t endPts = p.nextPts == AV_NOPTS_VALUE ? 0 : p.nextPts - p.origin;
  if (Status status = p.filters->End(endPts); !status) return status;
  if (Status status = Drain(p); !status) return status;
  return FlushEncoder(p);
}

Status Transcoder::EndInput(std::size_t input) {
  inputs_[input].ended = true;
  for (auto& pipeline : pipelines_) {
    if (pipeline->input != input) continue;
    if (Status status = EndStream(*pipeline, true); !status) return status;
  }
  return Status::Ok();
}

// Silence keeps level with the stream it follows, so the muxer interleaves them closely, and
// ends exactly where that stream ends.
Status Transcoder::FeedSilence(StreamPipeline& p) {
  if (p.finished) return Status::Ok();
  const StreamPipeline& video = *p.follows;
  SilenceSource& source = *p.silence;
  const AVRational clock = source.TimeBase();
  if (video.encodedStart != AV_NOPTS_VALUE) {
    source.StartAt(av_rescale_q(video.encodedStart, video.encoder->time_base, clock));
    const std::int64_t end = av_rescale_q(video.encodedEnd, video.encoder->time_base, clock);
    while (true) {
      auto next = source.Next(frame_.get(), end);
      if (!next) return next.status();
      if (!next.value()) break;
      Status status = p.filters->Push(frame_.get(), clock);
      av_frame_unref(frame_.get());
      if (!status) return status;
      if (Status drained = Drain(p); !drained) return drained;
    }
  }
  p.nextPts = source.Position();
  return video.finished ? EndStream(p, false) : Status::Ok();
}

Status Transcoder::FeedSilentStreams() {
  for (auto& pipeline : pipelines_) {
    if (!pipeline->silence) continue;
    if (Status status = FeedSilence(*pipeline); !status) return status;
  }
  return Status::Ok();
}

Result<bool> Transcoder::Loop() {
  while (InputState* input = NextInput()) {
    const std::size_t index = static_cast<std::size_t>(input - inputs_.data());
    AVFormatContext* context = input->file->Context();
    const int error = av_read_frame(context, packet_.get());
    if (error == AVERROR(EAGAIN)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    Status status = Status::Ok();
    if (error == AVERROR_EOF) {
      // A cut file ends well before the length its header declares.
      if (context->duration > 0 && endedEarly_.empty()) {
        const std::int64_t start = context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
        std::int64_t declaredEnd = start + context->duration;
        if (const auto limit = input->file->LimitUs()) {
          const std::int64_t seek = (index < job_.inputs.size() ? job_.inputs[index].seekUs : 0) + job_.output.seekUs;
          declaredEnd = std::min(declaredEnd, start + seek + *limit);
        }
        const std::int64_t slack = std::max<std::int64_t>(AV_TIME_BASE, context->duration / 20);
        if (input->lastUs != AV_NOPTS_VALUE && input->lastUs + slack < declaredEnd) {
          endedEarly_ = "at " + std::to_string((input->lastUs - start) / AV_TIME_BASE) + " s of " +
                        std::to_string(context->duration / AV_TIME_BASE) + " s";
        }
      }
      status = EndInput(index);
    } else if (error < 0) {
      // A damaged or cut file: what was read so far is converted, as players show it.
      if (endedEarly_.empty()) endedEarly_ = FfmpegErrorText(error);
      ForgetLoggedError();
      status = EndInput(index);
    } else {
      StreamPipeline* pipeline = PipelineFor(index, packet_->stream_index);
      if (pipeline && !pipeline->finished) {
        const AVRational timeBase = context->streams[packet_->stream_index]->time_base;
        if (packet_->dts != AV_NOPTS_VALUE) input->lastUs = av_rescale_q(packet_->dts, timeBase, AV_TIME_BASE_Q);
        status = DecodePacket(*pipeline, packet_.get());
      }
      av_packet_unref(packet_.get());
    }
    if (!status) return status;
    if (Status fed = FeedSilentStreams(); !fed) return fed;
    if (progress_.Tick(stats_)) return true;
  }
  return false;
}

Status Transcoder::Finish() {
  if (const int error = av_write_trailer(output_.get()); error < 0) {
    return Failure("Cannot finish output " + SingleQuoted(job_.output.path), error);
  }
  if (output_->pb && !(output_->oformat->flags & AVFMT_NOFILE)) {
    if (const int error = avio_closep(&output_->pb); error < 0) {
      return Failure("Cannot finish output " + SingleQuoted(job_.output.path), error);
    }
  }
  return partial_->Commit();
}

Result<int> Transcoder::Run() {
  if (!frame_ || !filtered_ || !packet_ || !encoded_) return Status::Error("Out of memory");
  if (Status status = CheckLocalName(job_.output.path, "output"); !status) return status;
  if (Status status = CheckNotAnInput(); !status) return status;
  auto choice = ChooseOutputFormat(job_.output.format, job_.output.path);
  if (!choice) return choice.status();
  if (Status status = OpenInputs(); !status) return status;
  if (Status status = CreatePipelines(choice.value()); !status) return status;
  if (Status status = OpenOutput(choice.value()); !status) return status;

  const std::int64_t errorsBefore = LoggedErrorCount();
  auto stopped = Loop();
  if (!stopped) return stopped.status();
  // The decoders' own complaints (concealed macroblocks and the like) count as well.
  decodeErrors_ = std::max(decodeErrors_, LoggedErrorCount() - errorsBefore);
  if (stopped.value()) {
    // Finalise what was written so far; frames still inside the decoders are let go.
    for (auto& pipeline : pipelines_) {
      if (pipeline->silence) continue;
      if (Status status = EndStream(*pipeline, false); !status) return status;
    }
  }
  // Silence ends with its video, however the video ended.
  if (Status status = FeedSilentStreams(); !status) return status;
  if (!stopped.value() && !stats_.anyPacket) {
    return Status::Error("Nothing was converted: the input holds no frames in the part to convert");
  }
  if (Status status = Finish(); !status) return status;
  progress_.Final(stats_);
  return stopped.value() ? VELA_RESULT_STOPPED : VELA_RESULT_DONE;
}

std::string Transcoder::DamageNote() const {
  if (decodeErrors_ == 0 && endedEarly_.empty()) return {};
  std::string what;
  if (decodeErrors_ > 0) what = std::to_string(decodeErrors_) + (decodeErrors_ == 1 ? " decode error" : " decode errors");
  if (!endedEarly_.empty()) what += (what.empty() ? "" : ", ") + std::string("it ends early (") + endedEarly_ + ")";
  return "The source is damaged: " + what + "; the video may be shorter than the source.";
}

}  // namespace

Result<int> Transcode(const Job& job, VelaProgressCallback callback, void* user, std::string* damage) {
  ProgressReporter progress(callback, user);
  Transcoder transcoder(job, progress);
  Result<int> result = transcoder.Run();
  if (damage) *damage = result ? transcoder.DamageNote() : std::string();
  return result;
}

}  // namespace vela::engine
