#pragma once
// A look at the source's pictures before the job: whether they are interlaced (as their frames
// say) or telecined film (the fields FFmpeg's "idet" finds repeated, over the first pictures of
// the part), and where black borders lie ("cropdetect" over pictures from across the part). Reads the file on its own,
// so the job's reading is untouched.

#include <cstdint>
#include <optional>

#include "core/result.h"
#include "engine/library/job.h"

namespace vela::engine {

struct PictureCrop {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  bool Any() const { return top || bottom || left || right; }
};

struct SourceSurvey {
  enum class Scan { Unknown, Progressive, Interlaced, Telecined };
  Scan scan = Scan::Unknown;
  bool bottomFieldFirst = false;
  // Black borders in stored pixels; none when nothing was found or not asked.
  PictureCrop crop;
};

struct SurveyRequest {
  bool scan = false;
  bool crop = false;
};

// Looks at `stream` of the input as the job reads it (from its start, within its length).
Result<SourceSurvey> SurveySource(const InputOptions& input, std::int64_t extraSeekUs,
                                  std::optional<std::int64_t> extraLimitUs, int stream, SurveyRequest request);

}  // namespace vela::engine
