#pragma once
// Recordings joined end to end in MPEG transport and program streams: the timestamps of the
// second part restart or jump. As the ffmpeg program does for such formats, a packet more than
// 10 s away from where its stream was expected to go on, or more than 0.1 s behind where it
// was, shifts it and every later packet of the file by the gap, so the parts follow each other.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace vela::engine {

class TimestampJoins {
 public:
  // Active only for formats whose timestamps may break (AVFMT_TS_DISCONT).
  explicit TimestampJoins(const AVFormatContext* context);

  // Mends the packet's timestamps in place; call once per packet, in reading order.
  void Mend(AVPacket* packet);
  // How many breaks were joined so far.
  int Count() const { return count_; }

 private:
  struct StreamClock {
    std::int64_t lastUs = AV_NOPTS_VALUE;  // decoding time of the stream's last packet
    std::int64_t nextUs = AV_NOPTS_VALUE;  // where its next packet is expected
  };

  const AVFormatContext* context_;
  bool active_;
  std::int64_t offsetUs_ = 0;
  std::vector<StreamClock> clocks_;
  int count_ = 0;
};

}  // namespace vela::engine
