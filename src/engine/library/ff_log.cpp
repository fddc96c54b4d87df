#include "engine/library/ff_log.h"

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "core/text_trim.h"
#include "engine/ffmpeg_error_text.h"

namespace vela::engine {
namespace {

thread_local LogCapture* activeCapture = nullptr;

// The captures alive on any thread, newest last. FFmpeg logs from the threads it starts itself
// (frame and slice threads of the codecs), which have no capture of their own: their messages go
// to the newest capture, so that nothing reaches the terminal while the engine works.
std::mutex capturesMutex;
std::vector<LogCapture*> captures;

void LogCallback(void* object, int level, const char* format, va_list arguments) {
  std::unique_lock lock(capturesMutex);
  LogCapture* capture = activeCapture ? activeCapture : (captures.empty() ? nullptr : captures.back());
  if (!capture) {
    lock.unlock();
    av_log_default_callback(object, level, format, arguments);
    return;
  }
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  int printPrefix = 0;
  av_log_format_line2(object, level, format, arguments, line, sizeof line, &printPrefix);
  capture->Append(line);
}

void InstallLogCallback() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LogCallback); });
}

}  // namespace

LogCapture::LogCapture() : previous_(activeCapture) {
  InstallLogCallback();
  const std::lock_guard lock(capturesMutex);
  activeCapture = this;
  captures.push_back(this);
}

LogCapture::~LogCapture() {
  const std::lock_guard lock(capturesMutex);
  activeCapture = previous_;
  captures.erase(std::find(captures.begin(), captures.end(), this));
}

void LogCapture::Append(const char* text) {
  pending_ += text;
  if (!pending_.empty() && pending_.back() == '\n') {
    std::string line = TrimBlanksAndControls(pending_);
    pending_.clear();
    if (!line.empty()) {
      lastError_ = std::move(line);
      ++errorLines_;
    }
  }
}

std::string LogCapture::TakeLastError() {
  const std::lock_guard lock(capturesMutex);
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

std::int64_t LoggedErrorCount() {
  const std::lock_guard lock(capturesMutex);
  return activeCapture ? activeCapture->ErrorLines() : 0;
}

void ForgetLoggedError() {
  if (activeCapture) activeCapture->TakeLastError();
}

}  // namespace vela::engine
