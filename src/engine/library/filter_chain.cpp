/*
 * Runs one libavfilter graph, a single line of filters from a buffer source to a buffer sink, for
 * either pictures or sound. Push compares a frame with the shape the graph was built for and calls
 * Build on the first frame or after a change; Pull takes filtered frames from the sink. End closes
 * the source once, after which Push ignores frames while Pull drains what is left. The graph owns
 * its filter contexts, so source_ and sink_ are borrowed pointers that last only as long as
 * graph_.
 */
#include "engine/library/filter_chain.h"

#include <vector>

#include "engine/library/ff_log.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

namespace vela::engine {
namespace {

// The suffix matters: FFmpeg reads a bare number as seconds, so 1500000 is passed as "1500000us",
// which is 1.5 seconds.
std::string Microseconds(std::int64_t value) { return std::to_string(value) + "us"; }

}  // namespace

// The source is allocated first and initialised last, because its parameters have to be in place
// when it is initialised.
Result<AVFilterContext*> FilterChain::AddSource(const AVFrame& frame, AVRational timeBase) {
  const AVFilter* filter = avfilter_get_by_name(isVideo_ ? "buffer" : "abuffer");
  AVFilterContext* source = avfilter_graph_alloc_filter(graph_.get(), filter, "in");
  if (!source) return Status::Error("Out of memory");
  // Parameters are passed as numbers, never as text, so no locale can change them.
  std::unique_ptr<AVBufferSrcParameters, decltype(&av_free)> parameters(av_buffersrc_parameters_alloc(), &av_free);
  if (!parameters) return Status::Error("Out of memory");
  parameters->format = frame.format;
  parameters->time_base = timeBase;
  if (isVideo_) {
    parameters->width = frame.width;
    parameters->height = frame.height;
    parameters->sample_aspect_ratio = frame.sample_aspect_ratio;
    parameters->frame_rate = video_.sourceFrameRate;
  } else {
    parameters->sample_rate = frame.sample_rate;
    parameters->ch_layout = frame.ch_layout;  // copied by the call below, not owned here
  }
  if (const int error = av_buffersrc_parameters_set(source, parameters.get()); error < 0) {
    return Failure("Cannot set up the filters", error);
  }
  // No argument string: the parameters set above take its place.
  if (const int error = avfilter_init_str(source, nullptr); error < 0) {
    return Failure("Cannot set up the filters", error);
  }
  return source;
}

// Creates the filter inside the graph and links the first output of `previous` to its first input.
// The returned context belongs to the graph.
Result<AVFilterContext*> FilterChain::Append(AVFilterContext* previous, const char* filter, const std::string& args) {
  AVFilterContext* context = nullptr;
  const int error = avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), nullptr,
                                                 args.empty() ? nullptr : args.c_str(), nullptr, graph_.get());
  if (error < 0) return Failure(std::string("Cannot set up the filter '") + filter + "'", error);
  if (const int linkError = avfilter_link(previous, 0, context, 0); linkError < 0) {
    return Failure(std::string("Cannot link the filter '") + filter + "'", linkError);
  }
  return context;
}

Result<AVFilterContext*> FilterChain::AppendWithOptions(AVFilterContext* previous, const char* filter,
                                                        AVDictionary** options) {
  AVFilterContext* context = avfilter_graph_alloc_filter(graph_.get(), avfilter_get_by_name(filter), nullptr);
  if (!context) return Status::Error(std::string("Cannot set up the filter '") + filter + "'");
  // This call takes the options it recognises out of the dictionary and leaves the rest, so the
  // caller still has to free it.
  if (const int error = avfilter_init_dict(context, options); error < 0) {
    return Failure(std::string("Cannot set up the filter '") + filter + "'", error);
  }
  if (const int linkError = avfilter_link(previous, 0, context, 0); linkError < 0) {
    return Failure(std::string("Cannot link the filter '") + filter + "'", linkError);
  }
  return context;
}

// Gathers the steps in order and links them after `last`, which enters as the source and leaves as
// the final filter. Field handling comes before cropping and scaling because it needs the
// picture's original lines.
Status FilterChain::BuildVideoSteps(const AVFrame& frame, AVFilterContext*& last) {
  const VideoFilterSettings& v = video_;
  // Each step: filter name and its arguments (integers only, so no locale can change them).
  std::vector<std::pair<const char*, std::string>> steps;
  // Links the gathered steps and empties the list, so it can run once before the subtitles and
  // again at the end without adding a filter twice.
  const auto run = [&]() -> Status {
    for (const auto& [filter, args] : steps) {
      auto next = Append(last, filter, args);
      if (!next) return next.status();
      last = next.value();
    }
    steps.clear();
    return Status::Ok();
  };
  const std::string parity = v.bottomFieldFirst ? "bff" : "tff";
  // start=0 drops frames with negative times, which lie before the start of the output. Without an
  // end time the trim stays open.
  steps.emplace_back("trim", "start=0" + (v.endUs ? ":end=" + Microseconds(*v.endUs) : std::string()));
  if (v.fields == FieldHandling::Deinterlace) {
    steps.emplace_back("bwdif", "mode=send_frame:parity=" + parity + ":deint=all");
  } else if (v.fields == FieldHandling::Telecine) {
    // Pictures that still comb after matching are deinterlaced, as FFmpeg's manual advises.
    steps.emplace_back("fieldmatch", "order=" + parity + ":combmatch=full");
    steps.emplace_back("bwdif", "mode=send_frame:parity=" + parity + ":deint=interlaced");
    // With its default settings this drops one picture in five, so 30 pictures a second become 24.
    steps.emplace_back("decimate", "");
  }
  // The borders are in stored pixels, so they are cut before any turn. A 720x576 frame with 72
  // lines off top and bottom becomes w=720:h=432:x=0:y=72. Borders that would leave no picture are
  // ignored.
  if (v.cropTop || v.cropBottom || v.cropLeft || v.cropRight) {
    const int width = frame.width - v.cropLeft - v.cropRight;
    const int height = frame.height - v.cropTop - v.cropBottom;
    if (width > 0 && height > 0) {
      steps.emplace_back("crop", "w=" + std::to_string(width) + ":h=" + std::to_string(height) +
                                     ":x=" + std::to_string(v.cropLeft) + ":y=" + std::to_string(v.cropTop));
    }
  }
  // Quarter turns swap width and height, so the scale step below works on the upright picture.
  // Angles other than 90, 180 and 270 add no step.
  if (v.rotation == 90) steps.emplace_back("transpose", "dir=clock");
  if (v.rotation == 270) steps.emplace_back("transpose", "dir=cclock");
  if (v.rotation == 180) {
    steps.emplace_back("hflip", "");
    steps.emplace_back("vflip", "");
  }
  // From time 0: a first picture a little after the start is repeated back to it, so the
  // output never opens on an empty stretch.
  steps.emplace_back(
      "fps", "fps=" + std::to_string(v.frameRate.num) + "/" + std::to_string(v.frameRate.den) + ":start_time=0");
  steps.emplace_back(
      "scale", "w=" + std::to_string(v.pictureWidth) + ":h=" + std::to_string(v.pictureHeight) + ":flags=bicubic");
  if (!v.colourFrom.empty()) steps.emplace_back("colormatrix", "src=" + v.colourFrom + ":dst=" + v.colourTo);
  // The padding is added around the scaled picture: 720x432 with 72 lines above and below gives a
  // 720x576 frame with the picture at y=72.
  if (v.padTop || v.padBottom || v.padLeft || v.padRight) {
    steps.emplace_back("pad", "w=" + std::to_string(v.pictureWidth + v.padLeft + v.padRight) +
                                  ":h=" + std::to_string(v.pictureHeight + v.padTop + v.padBottom) + ":x=" +
                                  std::to_string(v.padLeft) + ":y=" + std::to_string(v.padTop) + ":color=black");
  }
  if (v.subtitles) {
    // The subtitles are timed by their file's clock; the pictures here by the output's, in
    // frames of the output rate.
    const std::int64_t shift = av_rescale_q(v.subtitles->offsetUs, AV_TIME_BASE_Q, av_inv_q(v.frameRate));
    // With an offset of 10 seconds at 25 frames a second the shift is 250, so output frame 0 looks
    // up the subtitles at 10 seconds.
    steps.emplace_back("setpts", "PTS+" + std::to_string(shift));
    // The subtitle filter is attached straight to `last`, so the steps gathered so far must be
    // linked first.
    if (Status status = run(); !status) return status;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "filename", v.subtitles->file.c_str(), 0);
    if (v.subtitles->index >= 0) av_dict_set_int(&options, "stream_index", v.subtitles->index, 0);
    auto burned = AppendWithOptions(last, "subtitles", &options);
    // Freed before the result is checked, so that both outcomes release it.
    av_dict_free(&options);
    if (!burned) return burned.status();
    last = burned.value();
    // Takes the same shift off again, which puts the pictures back on the output's clock.
    steps.emplace_back("setpts", "PTS-" + std::to_string(shift));
  }
  // Scaling alters the pixel aspect to keep the displayed shape, so the wanted value is set after
  // it.
  steps.emplace_back("setsar", "sar=" + std::to_string(v.pixelAspect.num) + "/" + std::to_string(v.pixelAspect.den));
  steps.emplace_back("format", std::string("pix_fmts=") + av_get_pix_fmt_name(v.format));
  return run();
}

// Replaces any earlier graph, which frees its filters along with the frames they held. The source,
// the steps and the sink are linked in that order before the graph is configured.
Status FilterChain::Build(const AVFrame& frame, AVRational timeBase) {
  graph_.reset(avfilter_graph_alloc());
  if (!graph_) return Status::Error("Out of memory");
  // Applies to the scalers FFmpeg inserts by itself to convert formats. The string is duplicated
  // because the graph frees it.
  graph_->scale_sws_opts = av_strdup("flags=bicubic");
  auto source = AddSource(frame, timeBase);
  if (!source) return source.status();
  source_ = source.value();

  AVFilterContext* last = source_;
  if (isVideo_) {
    if (Status status = BuildVideoSteps(frame, last); !status) return status;
  } else {
    const AudioFilterSettings& a = audio_;
    std::vector<std::pair<const char*, std::string>> steps;
    steps.emplace_back("atrim", "start=0" + (a.endUs ? ":end=" + Microseconds(*a.endUs) : std::string()));
    // Unity gain needs no filter; a volume of 128 becomes 128/256, half the amplitude.
    if (a.volume != 256) steps.emplace_back("volume", "volume=" + std::to_string(a.volume) + "/256");
    steps.emplace_back("aformat", std::string("sample_fmts=") + av_get_sample_fmt_name(a.format) +
                                      ":sample_rates=" + std::to_string(a.sampleRate) + ":channel_layouts=" + a.layout);
    for (const auto& [filter, args] : steps) {
      auto next = Append(last, filter, args);
      if (!next) return next.status();
      last = next.value();
    }
  }
  auto sink = Append(last, isVideo_ ? "buffersink" : "abuffersink", "");
  if (!sink) return sink.status();
  sink_ = sink.value();
  // Checks the links, settles the formats and inserts converters where neighbours differ. Frames
  // can flow only after this.
  if (const int error = avfilter_graph_config(graph_.get(), nullptr); error < 0) {
    return Failure("Cannot set up the filters", error);
  }
  // Makes the sink regroup samples for encoders that need a fixed frame size, whatever size the
  // decoder delivers.
  if (!isVideo_ && audio_.frameSize > 0) av_buffersink_set_frame_size(sink_, static_cast<unsigned>(audio_.frameSize));

  // Remembers the input's shape, not the output's, for FitsGraph to compare with later frames.
  width_ = frame.width;
  height_ = frame.height;
  format_ = frame.format;
  sampleRate_ = frame.sample_rate;
  av_channel_layout_uninit(&layout_);
  if (!isVideo_ && av_channel_layout_copy(&layout_, &frame.ch_layout) < 0) return Status::Error("Out of memory");
  return Status::Ok();
}

// False before the first build, which is how the first Push comes to build the graph. The time
// base is not compared, so it has to stay the same from one Push to the next.
bool FilterChain::FitsGraph(const AVFrame& frame) const {
  if (!graph_ || frame.format != format_) return false;
  if (isVideo_) return frame.width == width_ && frame.height == height_;
  return frame.sample_rate == sampleRate_ && av_channel_layout_compare(&frame.ch_layout, &layout_) == 0;
}

Status FilterChain::End(std::int64_t endPts) {
  if (ended_) return Status::Ok();
  ended_ = true;
  // Without a single pushed frame there is no source to close; `ended_` alone then makes Pull
  // report the end.
  if (!source_) return Status::Ok();
  // The end time lets the frame-rate filter give the last picture its full length.
  if (const int error = av_buffersrc_close(source_, endPts, 0); error < 0) {
    return Failure("Cannot end the filters", error);
  }
  return Status::Ok();
}

Status FilterChain::Push(AVFrame* frame, AVRational timeBase) {
  if (ended_) return Status::Ok();
  if (!FitsGraph(*frame)) {
    // A change of shape in mid-stream: the few frames still inside the old graph are dropped.
    if (Status status = Build(*frame, timeBase); !status) return status;
  }
  // The flag makes the graph take its own reference, so the caller's frame stays valid and remains
  // the caller's to release.
  if (const int error = av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF); error < 0) {
    return Failure("Cannot filter a frame", error);
  }
  return Status::Ok();
}

int FilterChain::Pull(AVFrame* frame) {
  // Before a graph exists the answer depends on End: more input is wanted until then, and
  // afterwards an empty stream ends normally.
  if (!sink_) return ended_ ? AVERROR_EOF : AVERROR(EAGAIN);
  return av_buffersink_get_frame(sink_, frame);
}

// Needs the sink, so call it only after a Push has succeeded. For pictures at 25 frames a second
// it is 1/25.
AVRational FilterChain::OutputTimeBase() const { return av_buffersink_get_time_base(sink_); }

}  // namespace vela::engine
