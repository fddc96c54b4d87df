#pragma once
// Runs one stream chain on its own thread between two bounded queues: demuxed packets in,
// encoded packets out. A full queue blocks its producer, so a stalled chain never makes the
// job hold a whole file in memory.
//
// All threads of a job share one mutex and one condition variable (JobSignal); the calls below
// marked "locked" expect the caller to hold that mutex.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <thread>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"
#include "engine/library/encoder_thread.h"
#include "engine/library/job_signal.h"
#include "engine/library/stream_chain.h"

namespace vela::engine {

// Packets waiting in one direction, bounded by count, by bytes and optionally by the time
// between the first and the last (one packet is always let in, however large).
class PacketQueue {
 public:
  PacketQueue(std::size_t maxPackets, std::size_t maxBytes) : maxPackets_(maxPackets), maxBytes_(maxBytes) {}
  // In the packets' own time base.
  void LimitSpan(std::int64_t maxSpan) { maxSpan_ = maxSpan; }
  bool HasRoom() const {
    return packets_.empty() || (packets_.size() < maxPackets_ && bytes_ < maxBytes_ && Span() < maxSpan_);
  }
  bool Empty() const { return packets_.empty(); }
  const AVPacket* Front() const { return packets_.front().get(); }
  void Push(PacketPtr packet);
  PacketPtr Pop();
  void Clear();

 private:
  std::deque<PacketPtr> packets_;
  std::size_t bytes_ = 0;
  std::size_t maxPackets_;
  std::size_t maxBytes_;
  std::int64_t maxSpan_ = INT64_MAX;

  std::int64_t Span() const;
};

class ChainThread {
 public:
  ChainThread(StreamChain& chain, JobSignal& signal);
  ~ChainThread();  // aborts and joins
  ChainThread(const ChainThread&) = delete;
  ChainThread& operator=(const ChainThread&) = delete;

  Status Start();
  StreamChain& Chain() { return chain_; }

  // Locked. Whether a demuxed packet can be handed over without waiting.
  bool CanTake() const { return done_ || input_.HasRoom(); }
  // Locked. Hands over a packet (a copy of its reference); dropped once the chain is done.
  Status Take(const AVPacket* packet);
  // Locked. The input has ended: the frames inside the decoder are encoded too.
  void EndOfInput();
  // Locked. How far the chain has got: output time of the last packet it took, microseconds.
  std::int64_t Position() const { return position_; }
  // Locked. Stop soon: packets handed over up to `untilUs` (output time) are still converted,
  // with the frames they leave inside the decoder, so that chains stopped at the same time end
  // together; later ones are let go.
  void Stop(std::int64_t untilUs);
  // Locked. Encoded packet at the head of the output, or null.
  const AVPacket* Peek() const { return output_.Empty() ? nullptr : output_.Front(); }
  // Locked. Takes the head of the output.
  PacketPtr Pop();
  // Locked. The thread has ended and every packet it made has been popped.
  bool Drained() const { return done_ && output_.Empty(); }
  // Locked. Why the chain failed, once it has.
  const std::optional<Status>& Failed() const { return failure_; }

  // Unlocked: tells the thread to end at once without finishing its stream, and waits for it.
  void Abort();

 private:
  enum class Ending { None, EndOfInput, Stop };
  void Run();
  Status Work();
  Status Emit(AVPacket* packet);
  std::int64_t TimeOf(const AVPacket& packet) const;

  StreamChain& chain_;
  JobSignal& signal_;
  PacketQueue input_;
  PacketQueue output_;
  Ending ending_ = Ending::None;
  std::int64_t stopUs_ = INT64_MAX;
  std::int64_t position_ = INT64_MIN;
  bool abort_ = false;
  bool done_ = false;
  std::optional<Status> failure_;
  std::thread thread_;
  // A picture chain's encoder runs on a thread of its own. Declared last: it ends first, as
  // its packets go out through this thread's output.
  std::unique_ptr<EncoderThread> encoder_;
};

}  // namespace vela::engine
