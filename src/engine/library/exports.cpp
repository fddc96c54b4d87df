// The engine's C exports: checks of the caller's buffers and texts, then the C++ work. No
// exception and no FFmpeg message leaves the library.

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/engine_api.h"
#include "engine/library/ff_log.h"
#include "engine/library/media_report_writer.h"
#include "engine/library/option_table.h"
#include "engine/library/transcoder.h"

namespace {

using vela::Result;
using vela::Status;

// The error texts below spell these three limits out as 255, 101 and 1024, so a change here has to
// be made there too.
constexpr std::size_t kMaxPathLength = 255;
constexpr int kMaxArguments = 101;
constexpr std::size_t kMaxArgumentLength = 1024;

// Each thread has its own text: GetLastErrorText has to be called on the thread that made the
// failing call, before another export there replaces it.
thread_local std::string lastError;

// Copies at most size - 1 bytes and the terminating zero.
void CopyText(char* buffer, std::int32_t size, const std::string& text) {
  // A missing buffer is no error: callers pass null and 0 when the text is only to be kept in
  // lastError. With a size of 4, "error" is cut to "err" and the zero.
  if (!buffer || size <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// A text argument of the contract: present and within its length.
Status CheckText(const char* text, const char* what) {
  if (!text) return Status::Error(std::string("No ") + what + " given");
  // Looking one character past the limit is enough to tell 255 from longer, and the scan goes no
  // further however long the text is.
  if (strnlen(text, kMaxPathLength + 1) > kMaxPathLength) {
    return Status::Error(std::string("The ") + what + " is longer than 255 characters");
  }
  return Status::Ok();
}

// On success `note` (a damaged source that was still converted) takes the error's place.
int Finish(const Result<int>& result, char* errorText, std::int32_t errorTextSize, const std::string& note = {}) {
  // A success without a note clears what the previous call left. A success with one returns the
  // result's value, yet GetLastErrorText then returns 1 and gives the note.
  lastError = result ? note : result.message();
  CopyText(errorText, errorTextSize, lastError);
  return result ? result.value() : VELA_RESULT_FAILED;
}

Result<int> ConvertCommandLine(std::int32_t argc, char** argv, VelaProgressCallback callback, void* user,
                               std::string& damage) {
  if (argc < 1 || argc > kMaxArguments || !argv) {
    return Result<int>::Error("The argument vector must hold 1 to 101 entries");
  }
  std::vector<std::string> arguments;
  // All entries are checked and copied before parsing starts, so a bad one anywhere ends the call
  // before a job exists.
  for (std::int32_t i = 0; i < argc; ++i) {
    if (!argv[i]) return Result<int>::Error("Argument " + std::to_string(i) + " is missing");
    if (strnlen(argv[i], kMaxArgumentLength + 1) > kMaxArgumentLength) {
      return Result<int>::Error("Argument " + std::to_string(i) + " is longer than 1024 characters");
    }
    arguments.emplace_back(argv[i]);
  }
  auto job = vela::engine::ParseCommandLine(arguments);
  if (!job) return job.status();
  return vela::engine::Transcode(job.value(), callback, user, &damage);
}

Result<int> ConvertAudio(const char* source, const char* target, VelaProgressCallback callback, void* user,
                         std::int32_t bitRate, std::int32_t sampleRate, std::int32_t channels, std::int64_t start,
                         std::int64_t duration, const char* codec) {
  if (Status status = CheckText(source, "source name"); !status) return status;
  if (Status status = CheckText(target, "target name"); !status) return status;
  if (Status status = CheckText(codec, "codec name"); !status) return status;
  // Zero is let through for bit rate, sample rate and channels and goes into the job as it is.
  if (bitRate < 0 || sampleRate < 0 || channels < 0 || channels > 8 || start < 0) {
    return Result<int>::Error("Invalid audio settings");
  }
  vela::engine::Job job;
  vela::engine::InputOptions input;
  input.path = source;
  input.seekUs = start;
  // A zero or negative duration is not refused; it leaves the input's limit at its default.
  if (duration > 0) input.limitUs = duration;
  job.inputs.push_back(input);
  vela::engine::OutputOptions& output = job.output;
  output.path = target;
  output.audioCodec = codec;
  output.audioBitRate = bitRate;
  output.sampleRate = sampleRate;
  output.channels = channels;
  output.noVideo = true;
  output.audioOptionGiven = true;
  return vela::engine::Transcode(job, callback, user);
}

}  // namespace

extern "C" {

int GetFileInfo(char* report, int32_t reportSize, const char* path) {
  try {
    // Declared before any FFmpeg work, so that messages logged during the call go to this capture
    // instead of the terminal.
    vela::engine::LogCapture capture;
    // Emptied first, so that a call that fails leaves an empty text and not the buffer's old
    // bytes.
    CopyText(report, reportSize, "");
    if (Status status = CheckText(path, "file name"); !status) return Finish(status, nullptr, 0);
    auto text = vela::engine::BuildMediaReport(path);
    if (!text) return Finish(text.status(), nullptr, 0);
    // Checked only after the report is built, so a file that cannot be reported on gives its own
    // error even when there is no buffer.
    if (!report || reportSize <= 0) return Finish(Result<int>::Error("No report buffer given"), nullptr, 0);
    // A report that does not fit is cut after its last whole line.
    std::string value = std::move(text).value();
    // Equal sizes count as too long because the terminating zero needs a place. With a size of 10,
    // "abc", a newline and "defghijk" are cut to 9 characters, then back to "abc" and its newline.
    // If not even the first line fits, the report is empty; the call still returns 0.
    if (value.size() >= static_cast<std::size_t>(reportSize)) {
      value.resize(static_cast<std::size_t>(reportSize) - 1);
      const auto end = value.find_last_of('\n');
      value.resize(end == std::string::npos ? 0 : end + 1);
    }
    CopyText(report, reportSize, value);
    return Finish(0, nullptr, 0);
  } catch (const std::exception& error) {
    return Finish(Result<int>::Error(std::string("Internal error: ") + error.what()), nullptr, 0);
  } catch (...) {
    return Finish(Result<int>::Error("Internal error"), nullptr, 0);
  }
}

int ConvertFileEx(int32_t argc, char** argv, VelaProgressCallback callback, void* user, char* errorText,
                  int32_t errorTextSize) {
  try {
    vela::engine::LogCapture capture;
    std::string damage;
    const Result<int> result = ConvertCommandLine(argc, argv, callback, user, damage);
    return Finish(result, errorText, errorTextSize, damage);
  } catch (const std::exception& error) {
    return Finish(Result<int>::Error(std::string("Internal error: ") + error.what()), errorText, errorTextSize);
  } catch (...) {
    return Finish(Result<int>::Error("Internal error"), errorText, errorTextSize);
  }
}

int ConvertAudioFile(const char* source, const char* target, VelaProgressCallback callback, void* user, int32_t bitRate,
                     int32_t sampleRate, int32_t channels, int64_t start, int64_t duration, const char* codec) {
  try {
    vela::engine::LogCapture capture;
    // There is no error buffer in this call, so the text goes only to lastError, for
    // GetLastErrorText to fetch.
    return Finish(ConvertAudio(source, target, callback, user, bitRate, sampleRate, channels, start, duration, codec),
                  nullptr, 0);
  } catch (const std::exception& error) {
    return Finish(Result<int>::Error(std::string("Internal error: ") + error.what()), nullptr, 0);
  } catch (...) {
    return Finish(Result<int>::Error("Internal error"), nullptr, 0);
  }
}

int GetLastErrorText(char* text, int32_t size) {
  // Reading does not clear the text, so a caller can ask again with a larger buffer.
  CopyText(text, size, lastError);
  return lastError.empty() ? 0 : 1;
}

}  // extern "C"
