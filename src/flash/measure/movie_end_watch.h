#pragma once
// Watches the timelines of a playing movie for the measure of its length: told of every frame a
// timeline enters (as the stage's listener, handing each on to the next listener), it knows which
// sprites have reached their last frame since they were placed, so that a looping sprite counts
// once round. A timeline that goes only forward passes every frame on its way to the last, so
// reaching the last frame is having shown the whole timeline.

#include <unordered_map>

#include "flash/movie/display_list.h"

namespace vela {

class MovieEndWatch final : public StageListener {
 public:
  explicit MovieEndWatch(StageListener* next = nullptr) : next_(next) {}

  void FrameEntered(const DisplayContainer& container) override;
  void Left(const DisplayContainer& container) override;

  // Every timeline on `stage` (the root, the levels, the sprites at any depth, the movies loaded
  // into them) is stopped or has reached its last frame since it was placed or loaded.
  bool TimelinesDone(const SwfStage& stage) const;

 private:
  StageListener* next_;
  // The timeline whose last frame each container has reached; a container that plays another
  // timeline since (a movie loaded into it) has not reached that one's.
  std::unordered_map<const DisplayContainer*, const Timeline*> reachedEnd_;
};

}  // namespace vela
