#pragma once
// What both conversion workers share: the progress fields the user-interface thread polls, the
// cancel request the engine sees through its progress callback, and the worker thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "core/result.h"

namespace vela {

class TConvertWorker {
 public:
  TConvertWorker(const TConvertWorker&) = delete;
  TConvertWorker& operator=(const TConvertWorker&) = delete;
  virtual ~TConvertWorker() = default;

  // Starts the job on the worker's own thread (the audio worker has a field named Start);
  // Finished is set when it has ended.
  void Resume();
  // Asks the engine to stop at its next progress report; the worker still ends with Finished.
  void Cancel() { CancelRequested.store(true, std::memory_order_relaxed); }
  // The job on the calling thread, which waits for it. Does not set Finished.
  virtual Status Run() = 0;

  // Written by the engine's progress callback, read by the poller.
  std::atomic<std::int32_t> Frame{0};
  std::atomic<std::int64_t> SizeBytes{0};
  std::atomic<double> TimeSeconds{0};
  std::atomic<double> BitrateKbps{0};
  std::atomic<bool> CancelRequested{false};
  // Set after the engine call has returned (or was not made); the worker touches nothing after
  // but OnFinished.
  std::atomic<bool> Finished{false};
  // Set before Resume: called on the worker's thread right after Finished, so a poller can look
  // at once instead of at its next tick. It must not touch the worker.
  std::function<void()> OnFinished;

  // Valid once Finished is seen (or after Run returned): the engine's result value, or none when
  // no engine call was made; and the reason of a failure.
  std::optional<int> ResultCode() const { return resultCode_; }
  const std::string& ErrorText() const { return errorText_; }
  // After a success: the engine's note on a damaged source that it still converted, or empty.
  const std::string& DamageNote() const { return damageNote_; }
  // True when the engine converted the whole job or stopped on request.
  bool Succeeded() const { return resultCode_ && *resultCode_ >= 0; }

 protected:
  explicit TConvertWorker(std::string appFolder) : AppFolder(std::move(appFolder)) {}
  // Each final class calls this first in its destructor, so the thread never outlives its data.
  void StopAndJoin();
  Status NoCall(std::string reason);
  Status Called(int code, std::string errorText);
  // The callback handed to the engine; `user` is the worker.
  static int EngineProgress(std::int32_t frame, std::int64_t size, double time, double bitrate, void* user);

  const std::string AppFolder;

 private:
  std::thread thread_;
  std::optional<int> resultCode_;
  std::string errorText_;
  std::string damageNote_;
};

}  // namespace vela
