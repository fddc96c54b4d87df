#include "engine/library/transcoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/path_parts.h"
#include "core/quoting.h"
#include "core/same_file.h"
#include "engine/ffmpeg_error_text.h"
#include "engine/ffmpeg_owners.h"
#include "engine/library/chain_thread.h"
#include "engine/library/codec_choice.h"
#include "engine/library/ff_log.h"
#include "engine/library/filter_chain.h"
#include "engine/library/h263_level_box.h"
#include "engine/library/input_file.h"
#include "engine/library/local_files.h"
#include "engine/library/output_extras.h"
#include "engine/library/picture_shape.h"
#include "engine/library/progress.h"
#include "engine/library/silence_source.h"
#include "engine/library/source_survey.h"
#include "engine/library/stream_chain.h"
#include "engine/library/subtitle_track.h"
#include "engine/library/video_levels.h"
#include "engine/library/video_plan.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace vela::engine {
namespace {

struct InputState {
  std::unique_ptr<InputFile> file;
  std::int64_t lastUs = INT64_MIN;  // time of the last packet read, to interleave inputs
  std::int64_t endUs = INT64_MIN;   // where the packets read so far end
  bool ended = false;
};

struct StreamSource {
  std::size_t input = 0;
  int stream = -1;
};

// A job of two passes runs the conversion twice: the first only encodes the pictures, for the
// statistics the second spends its bits by.
enum class Pass { Only, First, Second };

// What the passes of one job share.
struct JobShared {
  std::optional<SourceSurvey> survey;
  std::optional<PassLog> passLog;
};

// Where the subtitles of a job come from.
struct SubtitleSource {
  std::size_t input = 0;
  int stream = -1;
  std::string file;  // the file that holds them, for burning
  int index = -1;    // among that file's subtitle streams, -1 for its only one
  std::int64_t originUs = 0;
  // A subtitle file of its own, timed from the start of the video file it goes with.
  bool ownFile = false;
  std::int64_t videoStartUs = 0;
};

class Transcoder {
 public:
  Transcoder(const Job& job, ProgressReporter& progress, Pass pass, JobShared& shared)
      : job_(job), progress_(progress), pass_(pass), shared_(shared) {}
  Result<int> Run();
  // What was wrong with the sources that were still converted; empty when nothing was.
  std::string DamageNote() const;
  // Lines for the log on what was done to the pictures and tracks.
  const std::vector<std::string>& Notes() const { return notes_; }
  // Seconds of output the pass has got to.
  double Seconds() const { return stats_.seconds; }
  // A first pass that found no pictures, so the job needs but the one pass.
  bool NothingToLookAt() const { return nothingToLookAt_; }

 private:
  Status OpenInputs();
  Status FindSubtitles(const OutputFormatChoice& choice);
  Status CheckNotAnInput() const;
  std::optional<StreamSource> FindSource(AVMediaType type) const;
  Status CreatePipelines(const OutputFormatChoice& choice);
  Result<std::unique_ptr<StreamChain>> NewPipeline(const StreamSource& source);
  Status AddPipeline(const StreamSource& source, std::optional<const AVCodec*> named, const AVOutputFormat* format);
  Status AddSilence(std::optional<const AVCodec*> named, const AVOutputFormat* format);
  Status SetUpVideoEncoder(StreamChain& pipeline, const AVCodec* codec, const AVOutputFormat* format);
  Status SetUpAudioEncoder(StreamChain& pipeline, const AVCodec* codec, const AVOutputFormat* format);
  Status OpenOutput(const OutputFormatChoice& choice);
  Status StartChains();
  Result<bool> Loop();
  bool Needed(std::size_t input) const;
  InputState* NextInput();
  StreamChain* PipelineFor(std::size_t input, int stream);
  ChainThread* ThreadOf(const StreamChain& chain);
  void EndInput(std::size_t input);
  Status Hand(ChainThread& thread, const AVPacket* packet);
  Status WriteReady();
  ChainThread* NextToWrite(double* at);
  bool Writable();
  Result<bool> FinishChains(bool stopped);
  Status FeedSilentStreams();
  Status WritePacket(StreamChain& pipeline, AVPacket* packet);
  Status CheckEveryStreamWritten() const;
  Status Finish();
  Result<SourceSurvey> Survey(const StreamChain& pipeline);

  const Job& job_;
  ProgressReporter& progress_;
  const Pass pass_;
  JobShared& shared_;
  std::vector<std::string> notes_;
  std::optional<SubtitleSource> subtitles_;
  std::unique_ptr<SubtitleTrack> subtitleTrack_;
  CoverPicture cover_;
  int h263Level_ = 0;  // stated in the finished file when the pictures are H.263
  bool nothingToLookAt_ = false;
  std::vector<InputState> inputs_;
  std::vector<std::unique_ptr<StreamChain>> pipelines_;
  const StreamChain* video_ = nullptr;  // the chain whose frames progress counts
  ChainThread* pictureThread_ = nullptr;
  // Once a stop ends the job, sound goes out only up to the end of the last picture written.
  bool stopping_ = false;
  double pictureEnd_ = 0;  // seconds
  // The partial file outlives the muxer, which closes it first.
  std::optional<PartialOutput> partial_;
  OutputContextPtr output_;
  PacketPtr packet_{av_packet_alloc()};
  OutputStats stats_;
  // Sum of the packet sizes, reported as the byte count when the muxer has no I/O context to ask.
  std::int64_t packetBytes_ = 0;
  // Declared last: the threads end before the chains they run are freed.
  JobSignal signal_;
  std::vector<std::unique_ptr<ChainThread>> threads_;
  // Damage met on the way: frames the decoders refused or concealed, and an input that ended
  // with a read error instead of its end.
  std::int64_t decodeErrors_ = 0;
  // Keeps the first cause only; it is also the text shown in the damage note.
  std::string endedEarly_;
};

Status Transcoder::OpenInputs() {
  for (const InputOptions& options : job_.inputs) {
    // The output's own seek and limit are applied while reading, so every input gets them along
    // with its own options.
    auto file = InputFile::Open(options, job_.output.seekUs, job_.output.limitUs);
    if (!file) return file.status();
    inputs_.push_back(InputState{std::move(file).value()});
  }
  return Status::Ok();
}

Status Transcoder::CheckNotAnInput() const {
  for (const InputOptions& input : job_.inputs) {
    // Equal strings are caught first; SameFile is for two spellings of one file. Run calls this
    // before anything is created on disk.
    if (input.path == job_.output.path || SameFile(input.path, job_.output.path)) {
      return Status::Error("Output " + SingleQuoted(job_.output.path) + " is the input " + SingleQuoted(input.path) +
                           ": the engine never writes over its input");
    }
  }
  return Status::Ok();
}

std::optional<StreamSource> Transcoder::FindSource(AVMediaType type) const {
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    const int stream = type == AVMEDIA_TYPE_AUDIO ? inputs_[i].file->AudioStream(job_.output.audioLanguage)
                                                  : inputs_[i].file->BestStream(type);
    if (stream >= 0) return StreamSource{i, stream};
  }
  return std::nullopt;
}

// The subtitle file named after the video ("clip.srt" beside "clip.mp4"), when there is one.
std::optional<std::string> SubtitleFileBeside(const std::string& video) {
  const std::string name = FileNameOf(video);
  const auto dot = name.rfind('.');
  const std::string stem = FolderOf(video) + (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
  for (const char* ending : {".srt", ".SRT", ".Srt"}) {
    struct stat info {};
    const std::string path = stem + ending;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) return path;
  }
  return std::nullopt;
}

std::string LanguageOf(const AVStream* stream) {
  const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "language", nullptr, 0);
  return tag ? tag->value : "";
}

// Subtitles come from a ".srt" file beside the video, else from the video's own file; only
// text subtitles can be carried as a track or burned in.
Status Transcoder::FindSubtitles(const OutputFormatChoice& choice) {
  const OutputOptions& out = job_.output;
  if (out.subtitles == OutputOptions::Subtitles::None || pass_ == Pass::First || !choice.takesVideo || out.noVideo) {
    return Status::Ok();
  }
  const auto video = FindSource(AVMEDIA_TYPE_VIDEO);
  if (!video) return Status::Ok();
  InputFile& file = *inputs_[video->input].file;
  SubtitleSource source;
  std::string from;
  if (const auto beside = SubtitleFileBeside(file.Path())) {
    InputOptions options;
    options.path = *beside;
    auto opened = InputFile::Open(options, 0, std::nullopt);
    if (!opened) return opened.status();
    source.stream = opened.value()->BestStream(AVMEDIA_TYPE_SUBTITLE);
    if (source.stream < 0) return Status::Error("The subtitle file " + SingleQuoted(*beside) + " holds no subtitles");
    source.input = inputs_.size();
    source.file = *beside;
    // A subtitle file is timed from the start of the video beside it.
    const std::int64_t seek = (video->input < job_.inputs.size() ? job_.inputs[video->input].seekUs : 0) + out.seekUs;
    source.originUs = seek;
    source.ownFile = true;
    source.videoStartUs = file.OriginIn(AV_TIME_BASE_Q) - seek;
    inputs_.push_back(InputState{std::move(opened).value()});
    from = SingleQuoted(FileNameOf(*beside));
  } else {
    AVFormatContext* context = file.Context();
    source.stream = file.BestStream(AVMEDIA_TYPE_SUBTITLE);
    if (source.stream < 0) {
      notes_.push_back("No subtitles: the source has none and no \".srt\" file of its name lies beside it.");
      return Status::Ok();
    }
    source.input = video->input;
    source.file = file.Path();
    source.originUs = file.OriginIn(AV_TIME_BASE_Q);
    source.index = 0;
    for (int i = 0; i < source.stream; ++i) {
      if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) ++source.index;
    }
    const std::string language = LanguageOf(context->streams[source.stream]);
    from = "the source" + (language.empty() ? std::string() : " (" + language + ")");
  }
  const AVStream* stream = inputs_[source.input].file->Context()->streams[source.stream];
  const AVCodecDescriptor* codec = avcodec_descriptor_get(stream->codecpar->codec_id);
  if (!codec || !(codec->props & AV_CODEC_PROP_TEXT_SUB)) {
    notes_.push_back(std::string("No subtitles: those of ") + from + " are pictures (" +
                     avcodec_get_name(stream->codecpar->codec_id) + "); only text subtitles are carried.");
    return Status::Ok();
  }
  if (out.subtitles == OutputOptions::Subtitles::Soft) {
    if (!choice.takesSubtitleTrack) {
      notes_.push_back(std::string("No subtitles: the ") + choice.format->name + " format takes no subtitle track.");
      return Status::Ok();
    }
    auto track = SubtitleTrack::Open(stream, source.originUs, inputs_[video->input].file->LimitUs());
    if (!track) return track.status();
    subtitleTrack_ = std::move(track).value();
    notes_.push_back("Subtitles from " + from + ", as a track of their own.");
  } else {
    notes_.push_back("Subtitles from " + from + ", burned into the picture.");
  }
  subtitles_ = source;
  return Status::Ok();
}

Result<std::unique_ptr<StreamChain>> Transcoder::NewPipeline(const StreamSource& source) {
  auto pipeline = std::make_unique<StreamChain>();
  InputFile& file = *inputs_[source.input].file;
  pipeline->input = source.input;
  pipeline->inputPath = file.Path();
  pipeline->streamIndex = source.stream;
  pipeline->inStream = file.Context()->streams[source.stream];
  // The origin is in the stream's own time base, because the chain subtracts it from raw frame
  // times.
  pipeline->origin = file.OriginIn(pipeline->inStream->time_base);
  auto decoder = file.OpenDecoder(source.stream);
  if (!decoder) return decoder.status();
  pipeline->decoder = std::move(decoder).value();
  return pipeline;
}

// The pictures are looked at once per job: whether they are interlaced or telecined, and, when
// asked, where their black borders are. Image sequences and single pictures are taken as they are.
Result<SourceSurvey> Transcoder::Survey(const StreamChain& p) {
  if (shared_.survey) return *shared_.survey;
  const OutputOptions& out = job_.output;
  SurveyRequest request;
  const bool sequence = p.input < job_.inputs.size() && job_.inputs[p.input].format == "image2";
  const auto format = ChooseOutputFormat(out.format, out.path);
  const bool still = (format && std::string_view(format->format->name) == "image2") ||
                     (out.maxVideoFrames && *out.maxVideoFrames <= 2);
  // Film is telecined to NTSC's 29.97 (or 30) pictures a second; whether a source is
  // interlaced its frames say, which only need a look when the stream does not say it.
  const double rate = av_q2d(inputs_[p.input].file->VideoFrameRate(p.streamIndex));
  const bool telecineRate = std::abs(rate - 30000.0 / 1001) < 0.05 || std::abs(rate - 30) < 0.05;
  const bool orderUnknown = p.inStream->codecpar->field_order == AV_FIELD_UNKNOWN;
  request.scan = !sequence && !still && (telecineRate || orderUnknown);
  request.crop = out.autoCrop && !sequence;
  SourceSurvey survey;
  if (request.scan || request.crop) {
    auto looked = SurveySource(job_.inputs[p.input], out.seekUs, out.limitUs, p.streamIndex, request);
    if (!looked) return looked.status();
    survey = looked.value();
  }
  shared_.survey = survey;
  return survey;
}

Status Transcoder::SetUpVideoEncoder(StreamChain& p, const AVCodec* codec, const AVOutputFormat* format) {
  const OutputOptions& out = job_.output;
  InputFile& file = *inputs_[p.input].file;
  const AVCodecContext* decoder = p.decoder.get();
  if (decoder->width <= 0 || decoder->height <= 0) {
    return Status::Error("Cannot tell the picture size of input " + SingleQuoted(file.Path()));
  }
  const bool x264 = std::string_view(codec->name) == "libx264";
  if ((out.constantQuality || out.passes == 2) && !x264) {
    return Status::Error(std::string("Constant quality and two passes are offered for H.264 only, not for '") +
                         codec->name + "'");
  }
  auto survey = Survey(p);
  if (!survey) return survey.status();
  VideoSource source;
  source.decoder = decoder;
  source.stream = p.inStream;
  source.pixelAspect = PixelAspect(file.Context(), p.inStream);
  source.frameRate = file.VideoFrameRate(p.streamIndex);
  source.survey = survey.value();
  VideoPlan plan = PlanVideo(out, source, codec->id);
  notes_.insert(notes_.end(), plan.notes.begin(), plan.notes.end());
  p.frameRate = plan.frameRate;
  p.maxFrames = out.maxVideoFrames;

  p.encoder.reset(avcodec_alloc_context3(codec));
  if (!p.encoder) return Status::Error("Out of memory");
  AVCodecContext* encoder = p.encoder.get();
  encoder->width = plan.frameWidth;
  encoder->height = plan.frameHeight;
  encoder->sample_aspect_ratio = plan.filters.pixelAspect;
  encoder->pix_fmt = ChoosePixelFormat(codec, decoder->pix_fmt);
  encoder->time_base = av_inv_q(plan.frameRate);
  encoder->framerate = plan.frameRate;
  encoder->thread_count = 0;  // as many as the machine has, as ffmpeg does
  encoder->colorspace = plan.colours.space;
  encoder->color_primaries = plan.colours.primaries;
  encoder->color_trc = plan.colours.transfer;
  if (out.videoBitRate > 0) {
    encoder->bit_rate = out.videoBitRate;
  } else if (codec->id == AV_CODEC_ID_MJPEG) {
    // A still picture (the device thumbnail) at a fixed good quality.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 2;
  }
  if (out.maxVideoRate > 0) {
    // The peak the player's buffer takes; the average never above it.
    encoder->rc_max_rate = out.maxVideoRate;
    encoder->rc_buffer_size = static_cast<int>(out.videoBufferBits > 0 ? out.videoBufferBits : out.maxVideoRate);
    if (encoder->bit_rate > encoder->rc_max_rate) encoder->bit_rate = encoder->rc_max_rate;
  }
  if (out.constantQuality) {
    encoder->bit_rate = 0;
    av_opt_set_double(encoder->priv_data, "crf", *out.constantQuality, 0);
  }
  if (out.passes == 2 && pass_ != Pass::Only) {
    encoder->flags |= pass_ == Pass::First ? AV_CODEC_FLAG_PASS1 : AV_CODEC_FLAG_PASS2;
    av_opt_set(encoder->priv_data, "stats", shared_.passLog->Path().c_str(), 0);
  }
  if (format->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (Status profile = ApplyVideoProfile(out.videoProfile, out.videoLevel, encoder); !profile) return profile;
  const double fps = av_q2d(plan.frameRate);
  const std::int64_t peak = encoder->rc_max_rate > 0 ? encoder->rc_max_rate : encoder->bit_rate;
  if (codec->id == AV_CODEC_ID_MPEG4 && out.videoLevel.empty() && encoder->max_b_frames == 0) {
    encoder->profile = FF_PROFILE_MPEG4_SIMPLE;
    encoder->level = Mpeg4SimpleLevel(encoder->width, encoder->height, fps, peak);
  }
  if (codec->id == AV_CODEC_ID_H263) h263Level_ = H263Level(encoder->width, encoder->height, fps, peak);
  if (const int error = avcodec_open2(encoder, codec, nullptr); error < 0) {
    return Failure(std::string("Cannot open the video codec '") + codec->name + "'", error);
  }

  VideoFilterSettings settings = plan.filters;
  settings.format = encoder->pix_fmt;
  settings.endUs = file.LimitUs();
  if (subtitles_ && !subtitleTrack_) {
    settings.subtitles = BurnedSubtitles{LocalUrl(subtitles_->file), subtitles_->index, subtitles_->originUs};
  }
  p.filters = std::make_unique<FilterChain>(settings);
  return Status::Ok();
}

Status Transcoder::SetUpAudioEncoder(StreamChain& p, const AVCodec* codec, const AVOutputFormat* format) {
  const OutputOptions& out = job_.output;
  const bool fromInput = p.input != kNoInput;
  const AVCodecContext* decoder = fromInput ? p.decoder.get() : nullptr;
  // Silence has no decoder, and a decoder may not know its layout or rate; both cases fall back to
  // two channels at 44100 Hz.
  const int sourceChannels = decoder && decoder->ch_layout.nb_channels > 0 ? decoder->ch_layout.nb_channels : 2;
  const int sourceRate = decoder && decoder->sample_rate > 0 ? decoder->sample_rate : 44100;

  p.encoder.reset(avcodec_alloc_context3(codec));
  if (!p.encoder) return Status::Error("Out of memory");
  AVCodecContext* encoder = p.encoder.get();
  encoder->sample_rate = ChooseSampleRate(codec, out.sampleRate > 0 ? out.sampleRate : sourceRate);
  // The third argument tells whether the channel count was asked for on the command line or only
  // taken from the source.
  if (Status status = ChooseChannelLayout(codec, out.channels > 0 ? out.channels : sourceChannels, out.channels > 0,
                                          &encoder->ch_layout);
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
  // Volume does nothing to zeros, so silence gets unity.
  settings.volume = fromInput ? out.volume : 256;
  // Encoders with a fixed frame size must be fed frames of that size, and it is known only once
  // the codec is open. Zero stands for encoders that take any size.
  settings.frameSize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : encoder->frame_size;
  if (fromInput) settings.endUs = inputs_[p.input].file->LimitUs();
  p.filters = std::make_unique<FilterChain>(settings);
  return Status::Ok();
}

// The encoder named on the command line, else the muxer's own choice for that kind.
Result<const AVCodec*> EncoderFor(AVMediaType type, std::optional<const AVCodec*> named, const AVOutputFormat* format) {
  // The outer optional tells whether a codec was named at all.
  if (named) return *named;
  return DefaultEncoder(type == AVMEDIA_TYPE_VIDEO ? format->video_codec : format->audio_codec, type);
}

Status Transcoder::AddPipeline(const StreamSource& source, std::optional<const AVCodec*> named,
                               const AVOutputFormat* format) {
  const AVMediaType type = inputs_[source.input].file->Context()->streams[source.stream]->codecpar->codec_type;
  const bool video = type == AVMEDIA_TYPE_VIDEO;
  // The encoder is looked up before the decoder is opened, and the chain joins pipelines_ only
  // when it is complete, so a failure leaves no half-built chain in the list.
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
  auto pipeline = std::make_unique<StreamChain>();
  pipeline->input = kNoInput;
  // The pointer stays good when the vector grows, because the vector holds owning pointers and the
  // chain itself does not move.
  pipeline->follows = pipelines_.front().get();
  if (Status status = SetUpAudioEncoder(*pipeline, codec.value(), format); !status) return status;
  const AVCodecContext* encoder = pipeline->encoder.get();
  // A frame size of 0 means that the encoder takes any, so 1024 is used.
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
  // Without pictures there is nothing for a first pass to look at.
  if (pass_ == Pass::First && !wantVideo) {
    nothingToLookAt_ = true;
    return Status::Ok();
  }
  if (choice.needsAudio && !wantVideo) {
    return Status::Error(std::string("The ") + choice.format->name + " format needs a picture, and " +
                         SingleQuoted(job_.inputs.front().path) + " has none");
  }
  // The first of two passes looks at the pictures only.
  const bool wantAudio = choice.takesAudio && !out.noAudio && audioSource && pass_ != Pass::First;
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
  if (wantVideo && !audioSource && choice.needsAudio && out.audioOptionGiven && !out.noAudio && pass_ != Pass::First) {
    if (Status status = AddSilence(audioCodec, choice.format); !status) return status;
  }
  // Streams nobody converts are not even demuxed.
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    AVFormatContext* context = inputs_[i].file->Context();
    for (unsigned s = 0; s < context->nb_streams; ++s) {
      const bool subtitles = subtitleTrack_ && subtitles_->input == i && subtitles_->stream == static_cast<int>(s);
      if (!PipelineFor(i, static_cast<int>(s)) && !subtitles) context->streams[s]->discard = AVDISCARD_ALL;
    }
  }
  return Status::Ok();
}

Status Transcoder::OpenOutput(const OutputFormatChoice& choice) {
  if (pass_ == Pass::First) return Status::Ok();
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
  // The file's own tags, chapters and cover come from the input of the pictures, else the first.
  const auto described = FindSource(AVMEDIA_TYPE_VIDEO);
  const InputFile& source = *inputs_[described ? described->input : 0].file;
  CopyTags(*source.Context(), job_.output.title, raw);
  if (choice.mp4Family || std::string_view(choice.format->name) == "matroska") {
    const auto limit = source.LimitUs();
    if (Status status = CopyChapters(*source.Context(), source.OriginIn(AV_TIME_BASE_Q), limit, raw); !status) {
      return status;
    }
  }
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
      if (job_.output.videoCodec == "xvid" && std::string_view(choice.format->name) == "avi") {
        stream->codecpar->codec_tag = MKTAG('X', 'V', 'I', 'D');
      }
    }
    // A track keeps the language it is in.
    if (pipeline->inStream) {
      if (const std::string language = LanguageOf(pipeline->inStream); !language.empty()) {
        av_dict_set(&stream->metadata, "language", language.c_str(), 0);
      }
    }
    pipeline->outStream = stream;
  }
  if (subtitleTrack_) {
    // MP4 players read timed text (mov_text); other formats name their own kind.
    const AVCodecID codec = choice.mp4Family || choice.format->subtitle_codec == AV_CODEC_ID_NONE
                                ? AV_CODEC_ID_MOV_TEXT
                                : choice.format->subtitle_codec;
    if (Status status = subtitleTrack_->AddStream(raw, codec); !status) return status;
    const AVStream* subtitles = inputs_[subtitles_->input].file->Context()->streams[subtitles_->stream];
    if (const std::string language = LanguageOf(subtitles); !language.empty()) {
      av_dict_set(&raw->streams[raw->nb_streams - 1]->metadata, "language", language.c_str(), 0);
    }
  }
  // The PSP's muxer takes one picture and one sound stream, and nothing else.
  if (choice.mp4Family && std::string_view(choice.format->name) != "psp" &&
      std::string_view(choice.format->name) != "3gp" && std::string_view(choice.format->name) != "3g2") {
    if (Status status = cover_.Add(*source.Context(), raw); !status) return status;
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
  // The index goes to the front in a second pass over the finished file, so that players and
  // devices start at once.
  if (choice.mp4Family) muxerOptions.Set("movflags", "+faststart");
  if (const int error = avformat_write_header(raw, muxerOptions.Address()); error < 0) {
    return Failure("Cannot write output " + SingleQuoted(target), error);
  }
  return cover_.Write(raw);
}

// Null means that nobody converts this stream.
StreamChain* Transcoder::PipelineFor(std::size_t input, int stream) {
  for (auto& pipeline : pipelines_) {
    if (pipeline->input == input && pipeline->streamIndex == stream) return pipeline.get();
  }
  return nullptr;
}

// An input is read while a chain it feeds goes on; a subtitle file while any chain goes on.
bool Transcoder::Needed(std::size_t input) const {
  const bool subtitles = subtitleTrack_ && subtitles_->input == input;
  return std::any_of(pipelines_.begin(), pipelines_.end(),
                     [&](const auto& p) { return (subtitles || p->input == input) && !p->finished; });
}

InputState* Transcoder::NextInput() {
  InputState* next = nullptr;
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    InputState& input = inputs_[i];
    if (input.ended || !Needed(i)) continue;
    if (!next || input.lastUs < next->lastUs) next = &input;
  }
  return next;
}

Status Transcoder::WritePacket(StreamChain& p, AVPacket* packet) {
  if (&p == video_ && packet->pts != AV_NOPTS_VALUE) {
    const std::int64_t end = packet->pts + std::max<std::int64_t>(packet->duration, 1);
    pictureEnd_ = std::max(pictureEnd_, static_cast<double>(end) * av_q2d(p.encoder->time_base));
  }
  // The first of two passes writes nothing: its packets only tell how far it has got.
  const AVRational timeBase = pass_ == Pass::First ? p.encoder->time_base : p.outStream->time_base;
  if (pass_ != Pass::First) {
    packet->stream_index = p.outStream->index;
    av_packet_rescale_ts(packet, p.encoder->time_base, timeBase);
  }
  if (packet->pts != AV_NOPTS_VALUE) {
    const double end = static_cast<double>(packet->pts + packet->duration) * av_q2d(timeBase);
    stats_.seconds = std::max(stats_.seconds, end);
  }
  packetBytes_ += packet->size;
  stats_.anyPacket = true;
  if (video_) stats_.frames = static_cast<std::int32_t>(std::min<std::int64_t>(video_->framesEncoded, INT32_MAX));
  if (!p.wrotePacket) {
    p.wrotePacket = true;
    stats_.everyStreamStarted =
        std::all_of(pipelines_.begin(), pipelines_.end(), [](const auto& other) { return other->wrotePacket; });
  }
  if (pass_ == Pass::First) {
    stats_.frames = 0;  // the pictures are counted by the pass that writes them
    return Status::Ok();
  }
  if (const int error = av_interleaved_write_frame(output_.get(), packet); error < 0) {
    return Failure("Cannot write output " + SingleQuoted(job_.output.path), error);
  }
  stats_.bytes = output_->pb ? avio_tell(output_->pb) : packetBytes_;
  return Status::Ok();
}

// Every chain with an input runs on its own thread; silence is cheap and follows the video, so
// it is made here, on the muxing thread.
Status Transcoder::StartChains() {
  for (auto& pipeline : pipelines_) {
    if (!pipeline->Allocated()) return Status::Error("Out of memory");
    if (!video_ && pipeline->IsVideo()) video_ = pipeline.get();
    if (pipeline->silence) {
      pipeline->sink = [this, chain = pipeline.get()](AVPacket* packet) { return WritePacket(*chain, packet); };
      continue;
    }
    threads_.push_back(std::make_unique<ChainThread>(*pipeline, signal_));
    if (pipeline.get() == video_) pictureThread_ = threads_.back().get();
    if (Status status = threads_.back()->Start(); !status) return status;
  }
  return Status::Ok();
}

// Null for a silent chain, which has no thread. Loop dereferences the result only for chains found
// by input and stream, and those have one.
ChainThread* Transcoder::ThreadOf(const StreamChain& chain) {
  for (auto& thread : threads_) {
    if (&thread->Chain() == &chain) return thread.get();
  }
  return nullptr;
}

// Locked. The chain whose packet goes out next, earliest first, with that packet's time; null
// when none may go yet. While a stop ends the job, sound waits until the picture has caught up
// or ended, so that it can be cut where the last picture ends.
ChainThread* Transcoder::NextToWrite(double* at) {
  ChainThread* earliest = nullptr;
  double earliestAt = 0;
  for (auto& thread : threads_) {
    const AVPacket* head = thread->Peek();
    if (!head) continue;
    const std::int64_t time = head->dts != AV_NOPTS_VALUE ? head->dts : head->pts;
    const double start = time == AV_NOPTS_VALUE ? 0 : time * av_q2d(thread->Chain().encoder->time_base);
    if (!earliest || start < earliestAt) {
      earliest = thread.get();
      earliestAt = start;
    }
  }
  *at = earliestAt;
  if (!earliest || !stopping_ || !pictureThread_ || earliest == pictureThread_) return earliest;
  return pictureThread_->Peek() || pictureThread_->Drained() ? earliest : nullptr;
}

// Locked.
bool Transcoder::Writable() {
  double at = 0;
  return NextToWrite(&at) ||
         std::any_of(threads_.begin(), threads_.end(), [](const auto& thread) { return thread->Failed(); });
}

// Writes what the chains have made, earliest first, and passes on a chain's failure.
Status Transcoder::WriteReady() {
  while (true) {
    PacketPtr packet;
    StreamChain* chain = nullptr;
    bool pastPicture = false;
    {
      std::lock_guard lock(signal_.mutex);
      for (auto& thread : threads_) {
        if (thread->Failed()) return *thread->Failed();
      }
      double at = 0;
      ChainThread* next = NextToWrite(&at);
      if (!next) return Status::Ok();
      packet = next->Pop();
      chain = &next->Chain();
      pastPicture = stopping_ && pictureThread_ && next != pictureThread_ && at >= pictureEnd_;
    }
    if (pastPicture) continue;  // sound after the last picture of a stopped job is let go
    if (Status status = WritePacket(*chain, packet.get()); !status) return status;
  }
}

// Hands a demuxed packet to its chain, writing the chains' packets while its queue is full.
Status Transcoder::Hand(ChainThread& thread, const AVPacket* packet) {
  while (true) {
    if (Status status = WriteReady(); !status) return status;
    std::unique_lock lock(signal_.mutex);
    signal_.changed.wait(lock, [&] { return thread.CanTake() || Writable(); });
    if (thread.CanTake()) return thread.Take(packet);
  }
}

void Transcoder::EndInput(std::size_t input) {
  // Only the calling thread reads this flag, so it needs no lock; the chain threads are told under
  // the lock. Picture and sound from one input are two chains, and both get the end.
  inputs_[input].ended = true;
  std::lock_guard lock(signal_.mutex);
  for (auto& thread : threads_) {
    if (thread->Chain().input == input) thread->EndOfInput();
  }
}

// Silence keeps level with the video it follows, so the muxer interleaves them closely.
Status Transcoder::FeedSilentStreams() {
  for (auto& pipeline : pipelines_) {
    if (!pipeline->silence) continue;
    if (Status status = pipeline->FeedSilence(); !status) return status;
  }
  return Status::Ok();
}

Result<bool> Transcoder::Loop() {
  while (InputState* input = NextInput()) {
    const std::size_t index = static_cast<std::size_t>(input - inputs_.data());
    AVFormatContext* context = input->file->Context();
    const int error = input->file->Read(packet_.get());
    if (error == AVERROR(EAGAIN)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    Status status = Status::Ok();
    if (error == AVERROR_EOF) {
      // A cut file ends well before the length its header declares.
      // (Joined recordings have no declared length that means anything.)
      if (context->duration > 0 && endedEarly_.empty() && input->file->JoinedBreaks() == 0) {
        const std::int64_t start = context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
        std::int64_t declaredEnd = start + context->duration;
        if (const auto limit = input->file->LimitUs()) {
          const std::int64_t seek = (index < job_.inputs.size() ? job_.inputs[index].seekUs : 0) + job_.output.seekUs;
          declaredEnd = std::min(declaredEnd, start + seek + *limit);
        }
        const std::int64_t slack = std::max<std::int64_t>(AV_TIME_BASE, context->duration / 20);
        // A long last frame (a slow movie's picture) ends where the file does, though it starts early.
        if (input->endUs != INT64_MIN && input->endUs + slack < declaredEnd) {
          endedEarly_ = "at " + std::to_string((input->endUs - start) / AV_TIME_BASE) + " s of " +
                        std::to_string(context->duration / AV_TIME_BASE) + " s";
        }
      }
      EndInput(index);
    } else if (error < 0) {
      // A damaged or cut file: what was read so far is converted, as players show it.
      if (endedEarly_.empty()) endedEarly_ = FfmpegErrorText(error);
      ForgetLoggedError();
      EndInput(index);
    } else {
      StreamChain* pipeline = PipelineFor(index, packet_->stream_index);
      if (subtitleTrack_ && index == subtitles_->input && packet_->stream_index == subtitles_->stream) {
        // Read along with the pictures, so the cues reach the muxer about when they are shown.
        const AVRational timeBase = context->streams[packet_->stream_index]->time_base;
        const std::int64_t at = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
        if (at != AV_NOPTS_VALUE && subtitles_->ownFile) {
          input->lastUs = av_rescale_q(at, timeBase, AV_TIME_BASE_Q) + subtitles_->videoStartUs;
        }
        status = subtitleTrack_->Take(packet_.get(), output_.get());
      } else if (pipeline && !pipeline->finished) {
        const AVRational timeBase = context->streams[packet_->stream_index]->time_base;
        if (packet_->dts != AV_NOPTS_VALUE) {
          input->lastUs = av_rescale_q(packet_->dts, timeBase, AV_TIME_BASE_Q);
          const std::int64_t length = std::max<std::int64_t>(packet_->duration, 0);
          input->endUs = std::max(input->endUs, av_rescale_q(packet_->dts + length, timeBase, AV_TIME_BASE_Q));
        }
        status = Hand(*ThreadOf(*pipeline), packet_.get());
      }
      av_packet_unref(packet_.get());
    }
    if (!status) return status;
    if (Status written = WriteReady(); !written) return written;
    if (Status fed = FeedSilentStreams(); !fed) return fed;
    if (progress_.Tick(stats_)) return true;
  }
  return false;
}

// Waits for the chains to empty, writing their packets; progress goes on, and a stop request
// stops them (ChainThread::Stop). True when stopped.
Result<bool> Transcoder::FinishChains(bool stopped) {
  // Every chain goes on to where the furthest one has got, and the sound is cut where the last
  // picture ends, so the streams end together.
  const auto stopAll = [&] {
    std::lock_guard lock(signal_.mutex);
    stopping_ = true;
    std::int64_t until = INT64_MIN;
    for (auto& thread : threads_) until = std::max(until, thread->Position());
    for (auto& thread : threads_) thread->Stop(until);
  };
  if (stopped) stopAll();
  while (true) {
    if (Status status = WriteReady(); !status) return status;
    if (Status fed = FeedSilentStreams(); !fed) return fed;
    {
      std::unique_lock lock(signal_.mutex);
      const auto drained = [&] {
        return std::all_of(threads_.begin(), threads_.end(), [](const auto& thread) { return thread->Drained(); });
      };
      signal_.changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return drained() || Writable(); });
      if (drained() && !Writable()) break;
    }
    if (!stopped && progress_.Tick(stats_)) {
      stopped = true;
      stopAll();
    }
  }
  return stopped;
}

// Every stream the output takes from a source has something in the part converted; a file
// without its picture or its sound is no conversion of the source.
Status Transcoder::CheckEveryStreamWritten() const {
  for (const auto& pipeline : pipelines_) {
    if (pipeline->input == kNoInput || pipeline->wrotePacket) continue;
    const char* kind = pipeline->IsVideo() ? "picture" : "sound";
    std::string range;
    if (const auto limit = inputs_[pipeline->input].file->LimitUs()) {
      const std::int64_t from = job_.output.seekUs + job_.inputs[pipeline->input].seekUs;
      range = " from " + std::to_string(from / AV_TIME_BASE) + " s to " +
              std::to_string((from + *limit) / AV_TIME_BASE) + " s";
    }
    return Status::Error(std::string("Nothing of the source's ") + kind + " lies in the part to convert" + range +
                         ": the output would have no " + kind);
  }
  return Status::Ok();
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
  if (h263Level_ > 0 && ChooseOutputFormat(job_.output.format, job_.output.path)->mp4Family) {
    if (Status status = SetH263Level(partial_->Path(), h263Level_); !status) return status;
  }
  return partial_->Commit();
}

Result<int> Transcoder::Run() {
  if (!packet_) return Status::Error("Out of memory");
  if (Status status = CheckLocalName(job_.output.path, "output"); !status) return status;
  if (Status status = CheckNotAnInput(); !status) return status;
  auto choice = ChooseOutputFormat(job_.output.format, job_.output.path);
  if (!choice) return choice.status();
  if (Status status = OpenInputs(); !status) return status;
  if (Status status = FindSubtitles(choice.value()); !status) return status;
  if (Status status = CreatePipelines(choice.value()); !status) return status;
  if (nothingToLookAt_) return VELA_RESULT_DONE;
  if (Status status = OpenOutput(choice.value()); !status) return status;

  const std::int64_t errorsBefore = LoggedErrorCount();
  if (Status status = StartChains(); !status) return status;

  auto loop = Loop();
  if (!loop) return loop.status();
  auto stopped = FinishChains(loop.value());
  if (!stopped) return stopped.status();
  for (const auto& pipeline : pipelines_) decodeErrors_ += pipeline->decodeErrors.load();
  // The decoders' own complaints (concealed macroblocks and the like) count as well.
  decodeErrors_ = std::max(decodeErrors_, LoggedErrorCount() - errorsBefore);
  // Silence ends with its video, however the video ended.
  if (Status status = FeedSilentStreams(); !status) return status;
  if (!stopped.value() && !stats_.anyPacket) {
    return Status::Error("Nothing was converted: the input holds no frames in the part to convert");
  }
  if (!stopped.value()) {
    if (Status status = CheckEveryStreamWritten(); !status) return status;
  }
  if (pass_ == Pass::First) return stopped.value() ? VELA_RESULT_STOPPED : VELA_RESULT_DONE;
  if (Status status = Finish(); !status) return status;
  progress_.Final(stats_);
  return stopped.value() ? VELA_RESULT_STOPPED : VELA_RESULT_DONE;
}

// One decode error and a cut at 50 s give "1 decode error, it ends early (at 50 s of 60 s)" in the
// middle of the sentence.
std::string Transcoder::DamageNote() const {
  if (decodeErrors_ == 0 && endedEarly_.empty()) return {};
  std::string what;
  if (decodeErrors_ > 0)
    what = std::to_string(decodeErrors_) + (decodeErrors_ == 1 ? " decode error" : " decode errors");
  if (!endedEarly_.empty()) what += (what.empty() ? "" : ", ") + std::string("it ends early (") + endedEarly_ + ")";
  return "The source is damaged: " + what + "; the video may be shorter than the source.";
}

// The notes of the job, one line each: what was wrong with the source, then what was done.
std::string JoinNotes(const Transcoder& transcoder) {
  std::string text = transcoder.DamageNote();
  for (const std::string& note : transcoder.Notes()) text += (text.empty() ? "" : "\n") + note;
  return text;
}

}  // namespace

Result<int> Transcode(const Job& job, VelaProgressCallback callback, void* user, std::string* notes) {
  ProgressReporter progress(callback, user);
  JobShared shared;
  Pass last = Pass::Only;
  if (job.output.passes == 2 && !job.output.noVideo) {
    auto log = PassLog::Create(job.output.path);
    if (!log) return log.status();
    shared.passLog.emplace(std::move(log).value());
    // Each pass is half of the job's progress.
    progress.SetTimeScale(0.5, 0);
    Transcoder first(job, progress, Pass::First, shared);
    Result<int> result = first.Run();
    if (!result || result.value() == VELA_RESULT_STOPPED) {
      if (notes) notes->clear();
      return result;
    }
    if (first.NothingToLookAt()) {
      progress.SetTimeScale(1, 0);
    } else {
      progress.SetTimeScale(0.5, first.Seconds() * 0.5);
      last = Pass::Second;
    }
  }
  Transcoder transcoder(job, progress, last, shared);
  Result<int> result = transcoder.Run();
  if (notes) *notes = result ? JoinNotes(transcoder) : std::string();
  return result;
}

}  // namespace vela::engine
