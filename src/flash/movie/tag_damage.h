#pragma once
// The tags of a movie that the player read only in part or not at all, for the conversion log:
// the first one with where it is and why, and how many there are.

#include <cstdint>
#include <optional>
#include <string>

#include "flash/format/tag_code.h"

namespace vela {

class TagDamage {
 public:
  // `frame` counts from 0 in the timeline the tag is in; `spriteId` 0 is the movie's own
  // timeline. `why` is the reader's message.
  void Note(SwfTag code, int frame, std::uint16_t spriteId, const std::string& why);
  int Count() const { return count_; }
  // "a tag could not be read: PlaceObject2 in frame 3 (its body ends early)", with the others
  // counted after it; empty when every tag was read.
  std::string Text() const;

 private:
  struct First {
    std::uint16_t code = 0;
    int frame = 0;
    std::uint16_t spriteId = 0;
    std::string why;
  };
  std::optional<First> first_;
  int count_ = 0;
};

}  // namespace vela
