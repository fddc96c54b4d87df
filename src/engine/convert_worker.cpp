#include "engine/convert_worker.h"

#include <exception>

namespace vela {

void TConvertWorker::Resume() {
  if (thread_.joinable() || Finished.load()) return;
  thread_ = std::thread([this] {
    try {
      (void)Run();  // failures come back as values and stay readable through ErrorText
    } catch (const std::exception& error) {
      (void)NoCall(std::string("The conversion stopped on an internal error: ") + error.what());  // kept as ErrorText
    } catch (...) {
      (void)NoCall("The conversion stopped on an internal error");  // kept as ErrorText
    }
    Finished.store(true, std::memory_order_release);
    if (OnFinished) OnFinished();
  });
}

void TConvertWorker::StopAndJoin() {
  if (!thread_.joinable()) return;
  // An owner that lets go of a running worker does not want the rest of its job.
  if (!Finished.load(std::memory_order_acquire)) Cancel();
  thread_.join();
}

Status TConvertWorker::NoCall(std::string reason) {
  resultCode_.reset();
  damageNote_.clear();
  errorText_ = std::move(reason);
  return Status::Error(errorText_);
}

Status TConvertWorker::Called(int code, std::string errorText) {
  resultCode_ = code;
  damageNote_ = code >= 0 ? errorText : std::string();
  errorText_ = code >= 0 ? std::string() : std::move(errorText);
  if (code >= 0) return Status::Ok();
  if (errorText_.empty()) errorText_ = "The conversion engine failed without a reason";
  return Status::Error(errorText_);
}

int TConvertWorker::EngineProgress(std::int32_t frame, std::int64_t size, double time, double bitrate, void* user) {
  if (!user) return 0;
  auto* worker = static_cast<TConvertWorker*>(user);
  worker->Frame.store(frame, std::memory_order_relaxed);
  worker->SizeBytes.store(size, std::memory_order_relaxed);
  worker->TimeSeconds.store(time, std::memory_order_relaxed);
  worker->BitrateKbps.store(bitrate, std::memory_order_relaxed);
  return worker->CancelRequested.load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace vela
