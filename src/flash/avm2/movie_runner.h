#pragma once
// Runs the ActionScript 3 of a movie's main timeline as the player does: when a frame is first
// entered, its bytecode blocks are read in tag order, its symbols linked to their classes, and
// the scripts of blocks that do not wait run; the class linked to the main timeline is
// constructed as the document class, and the frame scripts it sets (addFrameScript) run as the
// playhead enters their frames. Until the player's display list carries ActionScript 3, this
// is the main timeline's playhead; other clips have one frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "flash/avm2/clip_frames.h"
#include "flash/avm2/movie_abc.h"
#include "flash/avm2/vm.h"

namespace vela::avm2 {

class MovieClipObject;

// Scripts run at this many instructions a second of the player's script timeout: a movie's
// ScriptLimits tag sets the budget of a tick in these.
inline constexpr std::uint64_t kInstructionsPerScriptSecond = 4'000'000;

class MovieRunner final : private ClipFrames {
 public:
  MovieRunner(MovieAbc abc, int swfVersion, double frameRate, Host host, Limits limits = {});
  // The limits a movie's ScriptLimits tag makes of `limits`: a recursion depth no deeper than
  // they allow, and the timeout's seconds as instructions, as the player runs 15 seconds without
  // the tag.
  static Limits ForMovie(const MovieAbc& abc, Limits limits);

  Vm& Machine() { return vm_; }
  // Plays tick `tick` (from 0, one after another): the first enters the first frame and makes
  // the document class's instance; each later one moves a playing playhead to the next frame
  // (after the last, the first). Then the frame script of a frame newly entered runs.
  void Tick(int tick);
  int FrameCount() const { return abc_.frameCount; }
  int PlayheadFrame() const { return current_; }
  // The document class's instance once it is made; null before, or when there is none.
  Value Document() const { return document_; }

 private:
  // The main timeline's frames, for the document's MovieClip methods.
  int CurrentFrame() const override { return current_; }
  int TotalFrames() const override { return abc_.frameCount; }
  bool IsPlaying() const override { return playing_; }
  void Play() override { playing_ = true; }
  void Stop() override { playing_ = false; }
  void Goto(int frame, bool stop) override;
  void ScriptSet(int frame) override;
  std::optional<int> FrameOfLabel(std::u16string_view label) const override;
  std::optional<std::u16string> LabelOf(int frame, bool atOrBefore) const override;

  // The tags of every frame up to `frame` not yet entered.
  void EnterTags(int frame);
  void ConstructDocument(const std::string& className);
  // The playhead to `frame` (a goto or the next frame); its frame script is due.
  void MoveTo(int frame);
  // The due frame script, then the gotos frame scripts asked for, each with its frame's script.
  void RunFrameScripts();

  MovieAbc abc_;
  double frameRate_;
  Vm vm_;
  int entered_ = 0;  // frames whose tags were entered, from the first
  Value document_;
  MovieClipObject* clip_ = nullptr;
  bool started_ = false;
  std::optional<std::string> documentClass_;
  int current_ = 1;
  bool playing_ = true;
  bool scriptDue_ = false;
  int scriptRanFor_ = 0;  // the frame whose script last ran, while the playhead stays there
  bool inScript_ = false;
  std::optional<int> queuedGoto_;
};

}  // namespace vela::avm2
