/*
 * Records for each container the timeline whose last frame it has entered, and answers from that
 * whether the whole stage has played through. Events go on to the next listener, if there is one.
 */
#include "flash/measure/movie_end_watch.h"

namespace vela {

void MovieEndWatch::FrameEntered(const DisplayContainer& container) {
  // Frames count from 0, so a timeline of 10 is done at frame 9.
  if (container.timeline != nullptr && container.frame >= container.timeline->FrameCount() - 1) {
    reachedEnd_[&container] = container.timeline;
  }
  if (next_ != nullptr) next_->FrameEntered(container);
}

void MovieEndWatch::Left(const DisplayContainer& container) {
  // The address may be taken by a sprite placed later, which starts afresh.
  reachedEnd_.erase(&container);
  if (next_ != nullptr) next_->Left(container);
}

bool MovieEndWatch::TimelinesDone(const SwfStage& stage) const {
  bool done = true;
  stage.ForEachSprite([&](const DisplayObject& sprite) {
    // One unfinished timeline settles the answer; the walk goes on, but the remaining sprites are
    // skipped.
    if (!done) return;
    const DisplayContainer& container = *sprite.children;
    if (!container.playing) return;
    const auto reached = reachedEnd_.find(&container);
    done = reached != reachedEnd_.end() && reached->second == container.timeline;
  });
  return done;
}

}  // namespace vela
