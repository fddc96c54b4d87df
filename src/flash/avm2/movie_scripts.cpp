/*
 * Joins a MovieRunner to an SwfStage: Restarting builds a new machine from the movie's tags, and
 * RunQueued plays one tick of it, then moves the stage to the frame its playhead is on.
 */
#include "flash/avm2/movie_scripts.h"

#include "flash/avm2/movie_abc.h"
#include "flash/avm2/movie_runner.h"
#include "flash/movie/swf_movie.h"

namespace vela::avm2 {

MovieScripts::MovieScripts(const SwfMovie& movie, ScriptHost host, StageListener* listener)
    : movie_(movie), host_(std::move(host)) {
  stage_ = std::make_unique<SwfStage>(movie_, this);
  stage_->SetListener(listener);
  stage_->Restart();
}

MovieScripts::~MovieScripts() {
  runner_.reset();
  stage_.reset();
}

void MovieScripts::Restarting() {
  runner_.reset();
  Host host;
  host.trace = host_.trace;
  host.note = host_.note;
  runner_ = std::make_unique<MovieRunner>(MovieAbc::Of(movie_.Tags().root, movie_.Root().FrameCount()),
                                          movie_.Version(), movie_.FrameRate(), std::move(host));
  tick_ = 0;
}

void MovieScripts::Created(DisplayObject& clip) {
  // The machine moves the main timeline; the stage does not play it on.
  if (&clip == &stage_->RootClip()) clip.children->playing = false;
}

void MovieScripts::RunQueued() {
  runner_->Tick(tick_++);
  // Follows the tick, so gotos made by its scripts show at once. The playhead counts from 1, the
  // stage from 0.
  stage_->GotoClipFrame(stage_->RootClip(), runner_->PlayheadFrame() - 1);
}

}  // namespace vela::avm2
