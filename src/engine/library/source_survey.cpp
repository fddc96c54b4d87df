#include "engine/library/source_survey.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/library/ff_log.h"
#include "engine/library/input_file.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace vela::engine {
namespace {

// Enough pictures for a steady verdict (eight cycles of a 3:2 pulldown), few enough to stay
// quick on large pictures.
constexpr int kScanPictures = 40;
constexpr int kFewestJudged = 20;
// Pictures sampled across the part for its borders, and how far each may be read for one.
constexpr int kCropSamples = 10;
constexpr int kPacketsPerSample = 400;
// Borders thinner than this are noise of the coding, not bars.
constexpr int kThinnestBorder = 4;

// One filter between a buffer source and a sink, for frames shaped as `frame`; the frames
// pushed are numbered 0, 1, 2 ...
class ProbeGraph {
 public:
  Status Build(const AVFrame& frame, const char* filter, const char* args) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) return Status::Error("Out of memory");
    // Numbers only, so no locale can change them.
    const std::string source = "video_size=" + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                               ":pix_fmt=" + std::to_string(frame.format) + ":time_base=1/25:pixel_aspect=1/1";
    AVFilterContext* middle = nullptr;
    if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", source.c_str(), nullptr,
                                     graph_.get()) < 0 ||
        avfilter_graph_create_filter(&middle, avfilter_get_by_name(filter), nullptr, args, nullptr, graph_.get()) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     graph_.get()) < 0 ||
        avfilter_link(source_, 0, middle, 0) < 0 || avfilter_link(middle, 0, sink_, 0) < 0) {
      return Status::Error(std::string("Cannot set up the filter '") + filter + "'");
    }
    if (const int error = avfilter_graph_config(graph_.get(), nullptr); error < 0) {
      return Failure(std::string("Cannot set up the filter '") + filter + "'", error);
    }
    return Status::Ok();
  }
  // Pushes a frame (null for the end) and hands every frame that comes out to `look`.
  template <typename Look>
  Status Feed(AVFrame* frame, Look&& look) {
    if (const int error = av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF); error < 0) {
      return Failure("Cannot look at the pictures", error);
    }
    FramePtr out(av_frame_alloc());
    if (!out) return Status::Error("Out of memory");
    while (av_buffersink_get_frame(sink_, out.get()) >= 0) {
      look(*out);
      av_frame_unref(out.get());
    }
    return Status::Ok();
  }

 private:
  FilterGraphPtr graph_;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
};

const char* Tag(const AVFrame& frame, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(frame.metadata, key, nullptr, AV_DICT_MATCH_CASE);
  return entry ? entry->value : "";
}

int IntTag(const AVFrame& frame, const char* key) { return std::atoi(Tag(frame, key)); }

// Decodes the next picture of `stream`, reading at most `maxPackets`; false at the end.
Result<bool> NextPicture(InputFile& file, AVCodecContext* decoder, int stream, AVPacket* packet, AVFrame* frame,
                         int maxPackets, bool& drained) {
  for (int read = 0; read < maxPackets;) {
    const int received = avcodec_receive_frame(decoder, frame);
    if (received >= 0) return true;
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA) {
      return Failure("Cannot decode input", received);
    }
    if (drained) return false;
    const int error = file.Read(packet);
    if (error < 0) {
      drained = true;
      avcodec_send_packet(decoder, nullptr);
      continue;
    }
    if (packet->stream_index == stream) {
      ++read;
      avcodec_send_packet(decoder, packet);  // a damaged packet is passed over, as in the job
    }
    av_packet_unref(packet);
  }
  return false;
}

Status JudgeScan(InputFile& file, AVCodecContext* decoder, int stream, SourceSurvey& survey) {
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return Status::Error("Out of memory");
  ProbeGraph graph;
  bool built = false;
  int interlaced = 0, progressive = 0, repeated = 0, judged = 0, flagged = 0, bottomFlagged = 0;
  bool drained = false;
  for (int picture = 0; picture < kScanPictures; ++picture) {
    auto next = NextPicture(file, decoder, stream, packet.get(), frame.get(), kPacketsPerSample, drained);
    if (!next) return next.status();
    if (!next.value()) break;
    if (!built) {
      if (Status status = graph.Build(*frame, "idet", nullptr); !status) return status;
      built = true;
    }
    if (frame->interlaced_frame) {
      ++flagged;
      if (!frame->top_field_first) ++bottomFlagged;
    }
    frame->pts = picture;
    Status fed = graph.Feed(frame.get(), [&](const AVFrame& out) {
      const std::string single = Tag(out, "lavfi.idet.single.current_frame");
      const std::string repeat = Tag(out, "lavfi.idet.repeated.current_frame");
      if (single == "tff" || single == "bff") ++interlaced;
      if (single == "progressive") ++progressive;
      if (repeat == "top" || repeat == "bottom") ++repeated;
      ++judged;
    });
    av_frame_unref(frame.get());
    if (!fed) return fed;
  }
  const int decided = interlaced + progressive;
  if (judged < kFewestJudged || decided < kFewestJudged) return Status::Ok();
  // A 3:2 pulldown repeats a field in two pictures of five and combs some of them. Combing
  // alone proves nothing: fine moving detail combs progressive pictures too, so interlaced
  // video is told by its frames, which say so.
  const double combed = static_cast<double>(interlaced) / decided;
  const double repeats = static_cast<double>(repeated) / judged;
  if (repeats >= 0.1 && combed >= 0.2 && combed <= 0.8) {
    survey.scan = SourceSurvey::Scan::Telecined;
  } else if (flagged * 2 > judged) {
    survey.scan = SourceSurvey::Scan::Interlaced;
    survey.bottomFieldFirst = bottomFlagged * 2 > flagged;
  } else {
    survey.scan = SourceSurvey::Scan::Progressive;
  }
  return Status::Ok();
}

Status FindBorders(InputFile& file, AVCodecContext* decoder, int stream, std::int64_t lengthUs, SourceSurvey& survey) {
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return Status::Error("Out of memory");
  AVFormatContext* context = file.Context();
  const std::int64_t origin = file.OriginIn(AV_TIME_BASE_Q);
  ProbeGraph graph;
  bool built = false;
  int width = 0, height = 0, x = 0, y = 0, w = 0, h = 0, looked = 0;
  for (int sample = 0; sample < kCropSamples; ++sample) {
    // Away from the very start and end, where titles and fades are.
    const std::int64_t at = origin + lengthUs * (2 * sample + 1) / (2 * kCropSamples);
    if (avformat_seek_file(context, -1, INT64_MIN, at, at, 0) < 0) {
      ForgetLoggedError();
      if (sample > 0) break;  // a file that cannot seek is looked at from where it is
    }
    avcodec_flush_buffers(decoder);
    bool drained = false;
    auto next = NextPicture(file, decoder, stream, packet.get(), frame.get(), kPacketsPerSample, drained);
    if (!next) return next.status();
    if (!next.value()) continue;
    if (!built || frame->width != width || frame->height != height) {
      if (built) break;  // the shape changed: what was found so far holds
      width = frame->width;
      height = frame->height;
      if (Status status = graph.Build(*frame, "cropdetect", "round=2:reset=0:skip=0"); !status) {
        return status;
      }
      built = true;
    }
    frame->pts = sample;
    Status fed = graph.Feed(frame.get(), [&](const AVFrame& out) {
      x = IntTag(out, "lavfi.cropdetect.x");
      y = IntTag(out, "lavfi.cropdetect.y");
      w = IntTag(out, "lavfi.cropdetect.w");
      h = IntTag(out, "lavfi.cropdetect.h");
      ++looked;
    });
    av_frame_unref(frame.get());
    if (!fed) return fed;
  }
  // Nothing but black, or a picture mostly bars, is left as it is.
  if (looked == 0 || w < width / 4 || h < height / 4) return Status::Ok();
  const auto border = [](int value) { return value >= kThinnestBorder ? value : 0; };
  survey.crop.top = border(y);
  survey.crop.bottom = border(height - y - h);
  survey.crop.left = border(x);
  survey.crop.right = border(width - x - w);
  return Status::Ok();
}

}  // namespace

Result<SourceSurvey> SurveySource(const InputOptions& input, std::int64_t extraSeekUs,
                                  std::optional<std::int64_t> extraLimitUs, int stream, SurveyRequest request) {
  auto opened = InputFile::Open(input, extraSeekUs, extraLimitUs);
  if (!opened) return opened.status();
  InputFile& file = *opened.value();
  AVFormatContext* context = file.Context();
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    if (static_cast<int>(i) != stream) context->streams[i]->discard = AVDISCARD_ALL;
  }
  auto decoder = file.OpenDecoder(stream);
  if (!decoder) return decoder.status();
  SourceSurvey survey;
  if (request.scan) {
    if (Status status = JudgeScan(file, decoder.value().get(), stream, survey); !status) return status;
  }
  if (request.crop) {
    std::int64_t length = file.LimitUs().value_or(0);
    if (length <= 0 && context->duration > 0) {
      const std::int64_t start = context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
      length = std::max<std::int64_t>(0, start + context->duration - file.OriginIn(AV_TIME_BASE_Q));
    }
    if (Status status = FindBorders(file, decoder.value().get(), stream, length, survey); !status) return status;
  }
  return survey;
}

}  // namespace vela::engine
