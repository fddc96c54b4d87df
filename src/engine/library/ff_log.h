#pragma once
// Readable error texts: FFmpeg's own messages are caught on the converting thread and joined to
// the stage that failed, instead of going to the terminal.

#include <cstdint>
#include <string>

#include "core/result.h"

namespace vela::engine {

// While an instance lives, FFmpeg messages logged on this thread are kept, not printed; so are
// those of threads without a capture of their own (the codecs' threads), which go to the newest
// capture.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The most recent error message, then forgotten.
  std::string TakeLastError();
  // Called with the captures' lock held.
  void Append(const char* text);
  // Error messages logged so far.
  std::int64_t ErrorLines() const { return errorLines_; }

 private:
  LogCapture* previous_;
  std::string pending_;  // a message arrives in pieces until its line feed
  std::string lastError_;
  std::int64_t errorLines_ = 0;
};

// "<what>: <code text>", followed by FFmpeg's own message of the failure when one was logged.
Status Failure(const std::string& what, int code);

// Error messages the capture of this thread has taken so far (from every thread it took them
// from); 0 without a capture.
std::int64_t LoggedErrorCount();

// Drops a message that belonged to an error the engine chose to ignore.
void ForgetLoggedError();

}  // namespace vela::engine
