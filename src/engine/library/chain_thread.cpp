#include "engine/library/chain_thread.h"

#include <algorithm>
#include <system_error>

#include "engine/library/ff_log.h"

namespace vela::engine {
namespace {

// Demuxed packets: one to two seconds of either kind of stream in a common file, enough to
// ride over the file's interleaving; the byte bound keeps large pictures (raw video, JPEG
// sequences) from piling up. The muxing thread empties the output promptly.
constexpr std::size_t kInputPackets = 64;
constexpr std::size_t kInputBytes = 16 << 20;
// Whatever the frame rate, the reader gets no further than this ahead of the slowest chain: a
// stop then ends the output within this of where it was asked for.
constexpr AVRational kInputSpan{2, 1};
constexpr std::size_t kOutputPackets = 16;
constexpr std::size_t kOutputBytes = 8 << 20;

}  // namespace

void PacketQueue::Push(PacketPtr packet) {
  bytes_ += static_cast<std::size_t>(packet->size);
  packets_.push_back(std::move(packet));
}

PacketPtr PacketQueue::Pop() {
  PacketPtr packet = std::move(packets_.front());
  packets_.pop_front();
  bytes_ -= static_cast<std::size_t>(packet->size);
  return packet;
}

std::int64_t PacketQueue::Span() const {
  if (packets_.size() < 2) return 0;
  const std::int64_t first = packets_.front()->dts;
  const std::int64_t last = packets_.back()->dts;
  if (first == AV_NOPTS_VALUE || last == AV_NOPTS_VALUE) return 0;
  return last - first;
}

void PacketQueue::Clear() {
  packets_.clear();
  bytes_ = 0;
}

ChainThread::ChainThread(StreamChain& chain, JobSignal& signal)
    : chain_(chain), signal_(signal), input_(kInputPackets, kInputBytes), output_(kOutputPackets, kOutputBytes) {
  chain_.sink = [this](AVPacket* packet) { return Emit(packet); };
  if (chain_.inStream && chain_.inStream->time_base.num > 0) {
    input_.LimitSpan(std::max<std::int64_t>(1, av_rescale_q(1, kInputSpan, chain_.inStream->time_base)));
  }
}

ChainThread::~ChainThread() { Abort(); }

Status ChainThread::Start() {
  if (chain_.IsVideo()) {
    encoder_ = std::make_unique<EncoderThread>(chain_, signal_);
    if (Status status = encoder_->Start(); !status) return status;
    chain_.encodeElsewhere = [encoder = encoder_.get()](AVFrame* frame) { return encoder->Hand(frame); };
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error& error) {
    return Status::Error(std::string("Cannot start a conversion thread: ") + error.what());
  }
  return Status::Ok();
}

Status ChainThread::Take(const AVPacket* packet) {
  if (done_) return Status::Ok();
  PacketPtr copy(av_packet_clone(packet));
  if (!copy) return Status::Error("Out of memory");
  input_.Push(std::move(copy));
  signal_.changed.notify_all();
  return Status::Ok();
}

void ChainThread::EndOfInput() {
  if (ending_ == Ending::None) ending_ = Ending::EndOfInput;
  signal_.changed.notify_all();
}

void ChainThread::Stop(std::int64_t untilUs) {
  ending_ = Ending::Stop;
  stopUs_ = untilUs;
  signal_.changed.notify_all();
}

PacketPtr ChainThread::Pop() {
  PacketPtr packet = output_.Pop();
  signal_.changed.notify_all();
  return packet;
}

void ChainThread::Abort() {
  {
    std::lock_guard lock(signal_.mutex);
    abort_ = true;
    if (encoder_) encoder_->Abort();
    signal_.changed.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void ChainThread::Run() {
  LogCapture capture;  // this thread's FFmpeg messages belong to this chain's errors
  Status status = Work();
  if (encoder_) {
    // A chain that failed lets its encoder go; one that ended waits for it to empty.
    Status encoded = encoder_->Finish(!status);
    if (status) status = std::move(encoded);
  }
  std::lock_guard lock(signal_.mutex);
  if (!status && !abort_) failure_ = std::move(status);
  done_ = true;
  signal_.changed.notify_all();
}

Status ChainThread::Work() {
  while (true) {
    PacketPtr packet;
    {
      std::unique_lock lock(signal_.mutex);
      signal_.changed.wait(lock, [&] { return abort_ || ending_ != Ending::None || !input_.Empty(); });
      if (abort_) return Status::Ok();
      // The frames inside the decoder are kept on a stop as well: a decoder with many threads
      // holds many of them, and without them the picture would end short of the sound.
      if (input_.Empty()) {
        lock.unlock();
        return chain_.End(true);
      }
      packet = input_.Pop();
      signal_.changed.notify_all();
      const std::int64_t time = TimeOf(*packet);
      if (ending_ == Ending::Stop && time != AV_NOPTS_VALUE && time > stopUs_) {
        input_.Clear();
        lock.unlock();
        return chain_.End(true);
      }
      if (time != AV_NOPTS_VALUE) position_ = std::max(position_, time);
    }
    if (Status status = chain_.Decode(packet.get()); !status) return status;
    if (chain_.finished) return Status::Ok();  // enough frames; the rest is not wanted
  }
}

std::int64_t ChainThread::TimeOf(const AVPacket& packet) const {
  const std::int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
  if (time == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  return av_rescale_q(time - chain_.origin, chain_.inStream->time_base, AV_TIME_BASE_Q);
}

// Waits while the output is full; an abort ends the chain's work through a failed status that
// nobody reports.
Status ChainThread::Emit(AVPacket* packet) {
  PacketPtr copy(av_packet_alloc());
  if (!copy) return Status::Error("Out of memory");
  av_packet_move_ref(copy.get(), packet);
  std::unique_lock lock(signal_.mutex);
  signal_.changed.wait(lock, [&] { return abort_ || output_.HasRoom(); });
  if (abort_) return Status::Error("Aborted");
  output_.Push(std::move(copy));
  signal_.changed.notify_all();
  return Status::Ok();
}

}  // namespace vela::engine
