#pragma once
// What a job makes of the source's pictures, decided once before any frame is filtered: fields,
// borders, turn, size and padding, rate, pixel shape and colours, with a line for the log on
// each thing done that a user would want to know about.

#include <string>
#include <vector>

#include "engine/library/filter_chain.h"
#include "engine/library/job.h"
#include "engine/library/picture_colours.h"
#include "engine/library/source_survey.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace vela::engine {

struct VideoSource {
  const AVCodecContext* decoder = nullptr;
  const AVStream* stream = nullptr;
  AVRational pixelAspect{1, 1};
  AVRational frameRate{25, 1};
  SourceSurvey survey;
};

struct VideoPlan {
  VideoFilterSettings filters;  // all but the pixel format, the end and the subtitles
  AVRational frameRate{25, 1};
  int frameWidth = 0;  // the encoded frame, padding included
  int frameHeight = 0;
  ColourPlan colours;
  std::vector<std::string> notes;
};

VideoPlan PlanVideo(const OutputOptions& out, const VideoSource& source, AVCodecID encoder);

}  // namespace vela::engine
