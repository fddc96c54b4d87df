#include "engine/library/ff_log.h"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

#include "core/text_trim.h"
#include "engine/ffmpeg_error_text.h"

namespace vela::engine {
namespace {

thread_local LogCapture* activeCapture = nullptr;

void LogCallback(void* object, int level, const char* format, va_list arguments) {
  if (!activeCapture) {
    av_log_default_callback(object, level, format, arguments);
    return;
  }
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  int printPrefix = 0;
  av_log_format_line2(object, level, format, arguments, line, sizeof line, &printPrefix);
  activeCapture->Append(line);
}

void InstallLogCallback() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LogCallback); });
}

}  // namespace

LogCapture::LogCapture() : previous_(activeCapture) {
  InstallLogCallback();
  activeCapture = this;
}

LogCapture::~LogCapture() { activeCapture = previous_; }

void LogCapture::Append(const char* text) {
  pending_ += text;
  if (!pending_.empty() && pending_.back() == '\n') {
    std::string line = TrimBlanksAndControls(pending_);
    pending_.clear();
    if (!line.empty()) lastError_ = std::move(line);
  }
}

std::string LogCapture::TakeLastError() {
  std::string text = lastError_.empty() ? TrimBlanksAndControls(pending_) : lastError_;
  lastError_.clear();
  pending_.clear();
  return text;
}

Status Failure(const std::string& what, int code) {
  std::string message = what + ": " + FfmpegErrorText(code);
  if (activeCapture) {
    const std::string detail = activeCapture->TakeLastError();
    if (!detail.empty() && detail != FfmpegErrorText(code)) message += " (" + detail + ")";
  }
  return Status::Error(message);
}

void ForgetLoggedError() {
  if (activeCapture) activeCapture->TakeLastError();
}

}  // namespace vela::engine
