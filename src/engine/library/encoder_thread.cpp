/*
 * Passes frames from a chain's thread to its encoder on a second thread, through a short queue.
 * Start comes first, Hand then adds frames, and Finish or the destructor joins the thread. Run
 * empties the queue before it heeds the end, so the null frame that flushes the encoder goes in
 * last. The job's mutex guards the queue, the flags and the failure, but is not held while a frame
 * is encoded.
 */
#include "engine/library/encoder_thread.h"

#include <system_error>

#include "engine/library/ff_log.h"

namespace vela::engine {
namespace {

// Enough to ride over the encoder's uneven frames (a key frame costs more) without holding
// many pictures.
constexpr std::size_t kQueuedFrames = 8;

}  // namespace

EncoderThread::~EncoderThread() {
  {
    std::lock_guard lock(signal_.mutex);
    Abort();
  }
  // Joined only after the lock is released, because Run needs the mutex to leave its loop.
  if (thread_.joinable()) thread_.join();
}

Status EncoderThread::Start() {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error& error) {
    return Status::Error(std::string("Cannot start a conversion thread: ") + error.what());
  }
  return Status::Ok();
}

void EncoderThread::Abort() {
  abort_ = true;
  signal_.changed.notify_all();
}

Status EncoderThread::Hand(AVFrame* frame) {
  FramePtr copy;
  if (frame != nullptr) {
    copy.reset(av_frame_alloc());
    if (!copy) return Status::Error("Out of memory");
    // The data moves before the wait, so the caller's frame is emptied even if the call then
    // fails.
    av_frame_move_ref(copy.get(), frame);
  }
  std::unique_lock lock(signal_.mutex);
  signal_.changed.wait(lock, [&] { return abort_ || done_ || frames_.size() < kQueuedFrames; });
  if (abort_ || done_) return failure_.value_or(Status::Error("Aborted"));
  if (copy) {
    frames_.push_back(std::move(copy));
  } else {
    end_ = true;
  }
  signal_.changed.notify_all();
  return Status::Ok();
}

Status EncoderThread::Finish(bool quit) {
  {
    std::lock_guard lock(signal_.mutex);
    if (quit) {
      quit_ = true;
    } else {
      end_ = true;
    }
    signal_.changed.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(signal_.mutex);
  return failure_.value_or(Status::Ok());
}

void EncoderThread::Run() {
  LogCapture capture;  // this thread's FFmpeg messages belong to the encoder's errors
  Status status = Status::Ok();
  while (true) {
    FramePtr frame;
    {
      std::unique_lock lock(signal_.mutex);
      signal_.changed.wait(lock, [&] { return abort_ || quit_ || end_ || !frames_.empty(); });
      // Leaves with the status still good, so frames dropped from the queue here are not recorded
      // as a failure.
      if (abort_ || quit_) break;
      if (!frames_.empty()) {
        frame = std::move(frames_.front());
        frames_.pop_front();
        signal_.changed.notify_all();
      }
    }
    status = chain_.SendToEncoder(frame.get());
    if (!status || !frame) break;
  }
  std::lock_guard lock(signal_.mutex);
  if (!status && !abort_) failure_ = std::move(status);
  done_ = true;
  frames_.clear();
  signal_.changed.notify_all();
}

}  // namespace vela::engine
