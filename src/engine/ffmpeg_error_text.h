#pragma once
// The text of an FFmpeg error code ("No such file or directory"), for the engine and the
// preview; header-only, like the owners beside it, so that neither links the other.

#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace vela {

inline std::string FfmpegErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace vela
