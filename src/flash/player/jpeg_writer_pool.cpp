#include "flash/player/jpeg_writer_pool.h"

#include <algorithm>
#include <system_error>

#include "flash/player/jpeg_file.h"

namespace vela {

namespace {

// Enough for the caller to find one whenever a thread has finished a picture.
constexpr std::size_t kMaxSpares = 2;

}  // namespace

JpegWriterPool::JpegWriterPool() {
  // Every core compresses, the renderer's included: it mostly waits once the queue is full.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::clamp<std::size_t>(cores, 1, 4);
  maxQueued_ = threads * 2;
  for (std::size_t i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads; with none, Write compresses on the caller's thread
    }
  }
}

JpegWriterPool::~JpegWriterPool() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

Status JpegWriterPool::TakeFailure() {
  if (!failure_) return Status::Ok();
  Status failure = std::move(*failure_);
  failure_.reset();
  return failure;
}

Status JpegWriterPool::Write(const QImage& picture, std::string path, int quality) {
  if (threads_.empty()) return WriteJpegFile(picture, path, quality);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() < maxQueued_ || failure_; });
  if (failure_) return TakeFailure();
  queue_.push_back(Job{picture, std::move(path), quality});
  changed_.notify_all();
  return Status::Ok();
}

Status JpegWriterPool::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
  return TakeFailure();
}

QImage JpegWriterPool::Canvas(QSize size, QImage::Format format) {
  {
    std::lock_guard lock(mutex_);
    while (!spares_.empty()) {
      QImage spare = std::move(spares_.back());
      spares_.pop_back();
      if (spare.size() == size && spare.format() == format) return spare;
    }
  }
  return QImage(size, format);
}

void JpegWriterPool::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return ending_ || !queue_.empty(); });
    if (queue_.empty()) return;  // ending, and everything is written
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    changed_.notify_all();
    lock.unlock();
    Status written = WriteJpegFile(job.picture, job.path, job.quality);
    lock.lock();
    if (spares_.size() < kMaxSpares) spares_.push_back(std::move(job.picture));
    job.picture = QImage();
    --busy_;
    // After a failure the rest of the queue is let go: the capture stops at the failure.
    if (!written && !failure_) {
      failure_ = std::move(written);
      queue_.clear();
    }
    changed_.notify_all();
  }
}

}  // namespace vela
