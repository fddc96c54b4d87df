#pragma once
// The filters between a decoder and an encoder: trimming, deinterlacing or inverse telecine,
// cropping, turning upright, frame rate, scaling with letterbox padding, colour conversion,
// burned-in subtitles; volume and resampling. The graph is built from the first decoded frame and built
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

enum class FieldHandling {
  None,
  Deinterlace,  // interlaced video: each picture made whole (bwdif)
  Telecine,     // film telecined to video: its pictures put back together (fieldmatch, decimate)
};

struct BurnedSubtitles {
  std::string file;           // the file that holds them: a subtitle file or the source itself
  int index = -1;             // among that file's subtitle streams; -1 for its best one
  std::int64_t offsetUs = 0;  // the file's time at output time 0
};

struct VideoFilterSettings {
  FieldHandling fields = FieldHandling::None;
  bool bottomFieldFirst = false;
  // Black borders cut away first, in stored pixels.
  int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
  int rotation = 0;      // clockwise turn that shows the picture upright
  int pictureWidth = 0;  // picture size before padding
  int pictureHeight = 0;
  int padTop = 0;
  int padBottom = 0;
  int padLeft = 0;
  int padRight = 0;
  // "colormatrix" names: the pictures' colours converted from one to the other; empty to keep.
  std::string colourFrom;
  std::string colourTo;
  std::optional<BurnedSubtitles> subtitles;
  AVRational pixelAspect{1, 1};  // of the output frame
  AVPixelFormat format = AV_PIX_FMT_NONE;
  AVRational sourceFrameRate{25, 1};  // of the decoded frames
  AVRational frameRate{25, 1};        // of the output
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
  // As Append, with options given as values (file names that no argument text could quote).
  Result<AVFilterContext*> AppendWithOptions(AVFilterContext* previous, const char* filter, AVDictionary** options);
  Status BuildVideoSteps(const AVFrame& frame, AVFilterContext*& last);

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
