#pragma once
// Encodes a picture chain's filtered frames on a thread of its own, so that the chain decodes
// and scales the next frames while the encoder works on the last ones. Frames wait in a short
// queue; a full queue blocks the chain. Shares the job's mutex and condition variable.

#include <cstddef>
#include <deque>
#include <optional>
#include <thread>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"
#include "engine/library/job_signal.h"
#include "engine/library/stream_chain.h"

namespace vela::engine {

class EncoderThread {
 public:
  EncoderThread(StreamChain& chain, JobSignal& signal) : chain_(chain), signal_(signal) {}
  ~EncoderThread();  // aborts and joins
  EncoderThread(const EncoderThread&) = delete;
  EncoderThread& operator=(const EncoderThread&) = delete;

  Status Start();
  // Unlocked, from the chain's thread: hands over a frame (its data moves), or null for the end,
  // after which the encoder is flushed. Waits while the queue is full; fails once the encoder
  // has failed or the job is aborted.
  Status Hand(AVFrame* frame);
  // Unlocked: waits until every frame handed over is encoded and the encoder flushed, or, with
  // `quit`, ends at once; then the encoder's failure, if any.
  Status Finish(bool quit);
  // Locked: ends at once, as the job is let go.
  void Abort();

 private:
  void Run();

  StreamChain& chain_;
  JobSignal& signal_;
  std::deque<FramePtr> frames_;
  bool end_ = false;
  bool quit_ = false;
  bool abort_ = false;
  bool done_ = false;
  std::optional<Status> failure_;
  std::thread thread_;
};

}  // namespace vela::engine
