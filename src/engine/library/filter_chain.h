#pragma once
// The filters between a decoder and an encoder: trimming, frame rate, scaling with letterbox
// padding, volume and resampling. The graph is built from the first decoded frame and built
// again when the decoded frames change shape.

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vela::engine {

struct VideoFilterSettings {
  int pictureWidth = 0;  // picture size before padding
  int pictureHeight = 0;
  int padTop = 0;
  int padBottom = 0;
  int padLeft = 0;
  int padRight = 0;
  AVPixelFormat format = AV_PIX_FMT_NONE;
  AVRational frameRate{25, 1};
  std::optional<std::int64_t> endUs;  // frames from this time on are dropped
};

struct AudioFilterSettings {
  int sampleRate = 0;
  AVSampleFormat format = AV_SAMPLE_FMT_NONE;
  std::string layout;  // channel layout name ("stereo")
  int volume = 256;    // 256 is unity
  int frameSize = 0;   // samples per frame the encoder needs, 0 for any
  std::optional<std::int64_t> endUs;
};

class FilterChain {
 public:
  explicit FilterChain(VideoFilterSettings video) : video_(std::move(video)), isVideo_(true) {}
  explicit FilterChain(AudioFilterSettings audio) : audio_(std::move(audio)), isVideo_(false) {}
  ~FilterChain() { av_channel_layout_uninit(&layout_); }
  FilterChain(const FilterChain&) = delete;
  FilterChain& operator=(const FilterChain&) = delete;

  // Hands a decoded frame (time 0 = start of the output) to the graph.
  Status Push(AVFrame* frame, AVRational timeBase);
  // No more frames; the stream ends at `endPts` (time base of the frames pushed).
  Status End(std::int64_t endPts);
  // 0 with a filtered frame, AVERROR(EAGAIN) when more input is needed, AVERROR_EOF at the end.
  int Pull(AVFrame* frame);
  AVRational OutputTimeBase() const;

 private:
  Status Build(const AVFrame& frame, AVRational timeBase);
  bool FitsGraph(const AVFrame& frame) const;
  Result<AVFilterContext*> AddSource(const AVFrame& frame, AVRational timeBase);
  Result<AVFilterContext*> Append(AVFilterContext* previous, const char* filter, const std::string& args);

  VideoFilterSettings video_;
  AudioFilterSettings audio_;
  bool isVideo_;
  FilterGraphPtr graph_;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  // Shape of the frames the graph was built for.
  int width_ = 0, height_ = 0, format_ = -1, sampleRate_ = 0;
  AVChannelLayout layout_{};
  bool ended_ = false;
};

}  // namespace vela::engine
