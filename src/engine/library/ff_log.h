#pragma once
// Readable error texts: FFmpeg's own messages are caught on the converting thread and joined to
// the stage that failed, instead of going to the terminal.

#include <string>

#include "core/result.h"

namespace vela::engine {

// While an instance lives, FFmpeg messages logged on this thread are kept, not printed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The most recent error message, then forgotten.
  std::string TakeLastError();
  void Append(const char* text);

 private:
  LogCapture* previous_;
  std::string pending_;  // a message arrives in pieces until its line feed
  std::string lastError_;
};

// "<what>: <code text>", followed by FFmpeg's own message of the failure when one was logged.
Status Failure(const std::string& what, int code);

// Drops a message that belonged to an error the engine chose to ignore.
void ForgetLoggedError();

}  // namespace vela::engine
