#pragma once
// Pictures compressed to JPEG files on worker threads while the caller renders the next one.
// The queue is bounded: a caller that gets ahead waits for a free place.

#include <QImage>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/result.h"

namespace vela {

class JpegWriterPool {
 public:
  JpegWriterPool();
  ~JpegWriterPool();  // writes what is queued, then ends the threads
  JpegWriterPool(const JpegWriterPool&) = delete;
  JpegWriterPool& operator=(const JpegWriterPool&) = delete;

  // Queues the picture for `path`; the caller must not draw into it afterwards. Fails with the
  // first failure of an earlier picture.
  Status Write(const QImage& picture, std::string path, int quality);
  // Waits until every queued picture is written; the first failure since the last call.
  Status Finish();
  // A picture to draw the next frame on: one the threads have written and let go when there is
  // one, so that a frame costs neither a copy nor fresh memory; else a new one.
  QImage Canvas(QSize size, QImage::Format format);

 private:
  struct Job {
    QImage picture;
    std::string path;
    int quality = 0;
  };
  void Work();
  Status TakeFailure();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::vector<QImage> spares_;  // written pictures kept for Canvas
  std::size_t busy_ = 0;        // jobs taken by a thread and not yet written
  std::size_t maxQueued_ = 0;
  bool ending_ = false;
  std::optional<Status> failure_;
  std::vector<std::thread> threads_;
};

}  // namespace vela
