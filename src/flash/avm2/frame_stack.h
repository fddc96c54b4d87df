#pragma once
// The machine's stacks of locals, operands and scopes: contiguous blocks handed out last in,
// first out, in segments allocated as deep calls need them (a movie that never recurses pays for
// one small segment).

#include <cstddef>
#include <memory>
#include <vector>

namespace vela::avm2 {

template <typename T>
class FrameStack {
 public:
  explicit FrameStack(std::size_t limit) : limit_(limit) {}

  struct Mark {
    std::size_t segment = 0;
    std::size_t top = 0;
    std::size_t used = 0;
  };
  Mark Top() const { return {current_, segments_.empty() ? 0 : segments_[current_].top, used_}; }

  // `count` entries that stay in place until PopTo; none when the stack would pass its limit.
  T* Push(std::size_t count) {
    if (used_ + count > limit_) return nullptr;
    if (segments_.empty() || segments_[current_].top + count > segments_[current_].size) {
      std::size_t next = segments_.empty() ? 0 : current_ + 1;
      while (next < segments_.size() && segments_[next].size < count) ++next;
      if (next >= segments_.size()) {
        const std::size_t size = std::max<std::size_t>(count, kSegment);
        segments_.push_back({std::make_unique<T[]>(size), size, 0});
        next = segments_.size() - 1;
      }
      segments_[next].top = 0;
      current_ = next;
    }
    Segment& segment = segments_[current_];
    T* block = segment.items.get() + segment.top;
    segment.top += count;
    used_ += count;
    return block;
  }
  void PopTo(const Mark& mark) {
    current_ = mark.segment;
    if (!segments_.empty()) segments_[current_].top = mark.top;
    used_ = mark.used;
  }

 private:
  static constexpr std::size_t kSegment = 16384;
  struct Segment {
    std::unique_ptr<T[]> items;
    std::size_t size;
    std::size_t top;
  };
  std::vector<Segment> segments_;
  std::size_t current_ = 0;
  std::size_t used_ = 0;
  std::size_t limit_;
};

}  // namespace vela::avm2
