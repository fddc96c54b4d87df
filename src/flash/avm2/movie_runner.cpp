/*
 * Drives the main timeline tick by tick: the playhead moves, the tags of frames it reaches for the
 * first time are entered, and then the due frame script runs. The document object calls back
 * through ClipFrames, so Goto and ScriptSet can arrive while a script is running. The state
 * scriptDue_, scriptRanFor_, inScript_ and queuedGoto_ keeps such calls from nesting frame scripts
 * or running one twice for the same stay on a frame.
 */
#include "flash/avm2/movie_runner.h"

#include <algorithm>
#include <vector>

#include "flash/avm2/lib/movie_clip.h"
#include "flash/format/utf16_text.h"

namespace vela::avm2 {

namespace {

constexpr double kDefaultFrameRate = 12;
// Frame scripts that keep going to frames with scripts run at most this often in one tick.
constexpr int kMaxGotosPerTick = 10'000;

}  // namespace

// The tag can only lower a limit, and a zero in it leaves the limit as it was. A timeout of 15
// seconds gives 15 * 4,000,000 = 60,000,000 instructions, unless the limit passed in is smaller.
Limits MovieRunner::ForMovie(const MovieAbc& abc, Limits limits) {
  if (abc.maxRecursion && *abc.maxRecursion > 0) limits.callDepth = std::min<int>(limits.callDepth, *abc.maxRecursion);
  if (abc.timeoutSeconds && *abc.timeoutSeconds > 0) {
    limits.instructionsPerTick =
        std::min(limits.instructionsPerTick, std::uint64_t{*abc.timeoutSeconds} * kInstructionsPerScriptSecond);
  }
  return limits;
}

// The limits are made from abc_, not from the parameter, which has been moved from by then; this
// needs abc_ to be declared before vm_.
MovieRunner::MovieRunner(MovieAbc abc, int swfVersion, double frameRate, Host host, Limits limits)
    : abc_(std::move(abc)),
      frameRate_(frameRate > 0 ? frameRate : kDefaultFrameRate),
      vm_(std::move(host), ForMovie(abc_, limits)) {
  vm_.SetSwfVersion(swfVersion);
  abc_.frameCount = std::max(1, abc_.frameCount);
}

void MovieRunner::Tick(int tick) {
  // Milliseconds of movie time, not real time: tick 3 at 12 frames a second is 250.
  vm_.SetClock(tick * 1000.0 / frameRate_);
  vm_.StartTick();
  if (!started_) {
    started_ = true;
    // Entering frame 1 comes first, as its symbols are what may name the document class.
    EnterTags(1);
    if (documentClass_) ConstructDocument(*documentClass_);
    scriptDue_ = true;
  } else if (playing_ && abc_.frameCount > 1) {
    // Wraps after the last frame: with 3 frames, 2 goes to 3 and 3 goes to 3 % 3 + 1 = 1.
    MoveTo(current_ % abc_.frameCount + 1);
  }
  RunFrameScripts();
  vm_.Collect();
}

void MovieRunner::EnterTags(int frame) {
  while (entered_ < frame) {
    // Counted before the frame's scripts run, so a goto from one of them does not enter the same
    // frame again. Frames a goto jumps over are entered too, in order.
    const auto index = static_cast<std::size_t>(entered_++);
    if (index >= abc_.frames.size()) continue;
    // The player reads every block of the frame, then links its symbols (running the scripts
    // that define their classes), and only then runs the blocks' own scripts.
    std::vector<Script*> eager;
    for (const FrameAbcItem& item : abc_.frames[index]) {
      if (item.kind == FrameAbcItem::Kind::kAbc) vm_.LoadAbc(item.abc.data, item.abc.lazy, &eager);
    }
    for (const FrameAbcItem& item : abc_.frames[index]) {
      if (item.kind != FrameAbcItem::Kind::kSymbols) continue;
      for (const auto& symbol : item.symbols) {
        if (symbol.first == 0 || abc_.characters.count(symbol.first) == 0) {
          // The first class linked to the main timeline is kept; later ones are passed over.
          if (!documentClass_) documentClass_ = symbol.second;
        } else {
          vm_.RunGuarded([&] { vm_.FindClass(Utf16(symbol.second)); });
        }
      }
    }
    vm_.RunScripts(eager);
  }
}

void MovieRunner::ConstructDocument(const std::string& className) {
  vm_.RunGuarded([&] {
    ClassObject* klass = vm_.FindClass(Utf16(className));
    if (klass == nullptr) return;
    ClassObject* sprite = vm_.LibraryClass(u"flash.display.Sprite");
    if (sprite != nullptr && !klass->IsSubclassOf(sprite)) {
      vm_.Throw(ErrorType::kTypeError, 2023, {klass->QualifiedName() + u"$"});
    }
    Object* instance = vm_.Instantiate(klass);
    // The instance, its pin and the clip's link to this runner are in place before the constructor
    // runs, because the constructor may already set frame scripts, stop or go to a frame.
    document_ = Value(instance);
    vm_.Pin(instance);
    clip_ = AsMovieClip(document_);
    if (clip_ != nullptr) clip_->SetFrames(this);
    vm_.RunConstructor(klass, instance, {});
  });
}

// Going to the frame the playhead is on changes nothing, so its script does not run again.
void MovieRunner::MoveTo(int frame) {
  if (frame == current_) return;
  current_ = frame;
  scriptRanFor_ = 0;
  scriptDue_ = true;
  EnterTags(frame);
}

void MovieRunner::RunFrameScripts() {
  for (int round = 0; round < kMaxGotosPerTick; ++round) {
    if (scriptDue_ && !inScript_) {
      scriptDue_ = false;
      const Value script = clip_ != nullptr ? clip_->FrameScript(current_) : Value();
      if (script.IsObject() && scriptRanFor_ != current_) {
        // Marked before the call, so the script is not run again while the playhead stays here;
        // MoveTo and ScriptSet clear the mark.
        scriptRanFor_ = current_;
        inScript_ = true;
        vm_.RunGuarded([&] { vm_.Call(script, document_, {}); });
        inScript_ = false;
      }
    }
    if (!queuedGoto_) return;
    const int frame = *queuedGoto_;
    queuedGoto_.reset();
    MoveTo(frame);
  }
  // Reached only when the rounds are used up: the goto still waiting is dropped, so it does not
  // carry over into the next tick.
  queuedGoto_.reset();
}

void MovieRunner::Goto(int frame, bool stop) {
  // Playing or stopped changes at once, even when the move itself has to wait. The frame is held
  // to the timeline: of 10 frames, 0 becomes 1 and 99 becomes 10.
  playing_ = !stop;
  frame = std::clamp(frame, 1, abc_.frameCount);
  if (inScript_) {
    // A frame script's goto waits until it returns; in SWF 9 one to the frame it is on does
    // nothing.
    if (vm_.SwfVersion() <= 9 && frame == current_) {
      queuedGoto_.reset();
    } else {
      queuedGoto_ = frame;
    }
    return;
  }
  MoveTo(frame);
  RunFrameScripts();
}

void MovieRunner::ScriptSet(int frame) {
  // Only a script set for the current frame from outside a frame script is made due; others wait
  // until the playhead enters their frame.
  if (frame != current_ || inScript_) return;
  scriptRanFor_ = 0;
  scriptDue_ = true;
}

std::optional<int> MovieRunner::FrameOfLabel(std::u16string_view label) const {
  for (const FrameLabel& each : abc_.labels) {
    if (Utf16(each.name) == label) return each.frame;
  }
  return std::nullopt;
}

std::optional<std::u16string> MovieRunner::LabelOf(int frame, bool atOrBefore) const {
  const FrameLabel* found = nullptr;
  for (const FrameLabel& each : abc_.labels) {
    const bool fits = atOrBefore ? each.frame <= frame : each.frame == frame;
    // With labels at frames 1, 5 and 9, frame 7 gives the one at 5 if atOrBefore is set and none
    // otherwise. Of several labels on one frame the first is kept.
    if (fits && (found == nullptr || each.frame > found->frame)) found = &each;
  }
  if (found == nullptr) return std::nullopt;
  return Utf16(found->name);
}

}  // namespace vela::avm2
