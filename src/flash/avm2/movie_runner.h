#pragma once
// Runs the ActionScript 3 of a movie's main timeline as the player does when each frame is first
// entered: its bytecode blocks in tag order (scripts of blocks that do not wait run at once), then
// its symbol links; the class linked to the main timeline is constructed as the document class.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "flash/avm2/movie_abc.h"
#include "flash/avm2/vm.h"

namespace vela::avm2 {

// Scripts run at this many instructions a second of the player's script timeout: a movie's
// ScriptLimits tag sets the budget of a tick in these.
inline constexpr std::uint64_t kInstructionsPerScriptSecond = 4'000'000;

class MovieRunner {
 public:
  MovieRunner(MovieAbc abc, int swfVersion, double frameRate, Host host, Limits limits = {});
  // The limits a movie's ScriptLimits tag makes of `limits`: a recursion depth no deeper than
  // they allow, and the timeout's seconds as instructions, as the player runs 15 seconds without
  // the tag.
  static Limits ForMovie(const MovieAbc& abc, Limits limits);

  Vm& Machine() { return vm_; }
  // Enters frame `frame` (from 0) at tick `tick` (from 0): the frame's scripts run the first
  // time it is entered.
  void EnterFrame(int frame, int tick);
  int FrameCount() const { return static_cast<int>(abc_.frames.size()); }
  // The document class's instance once it is made; null before, or when there is none.
  Value Document() const { return document_; }

 private:
  void LinkSymbols(const FrameAbcItem& item);
  void ConstructDocument(const std::string& className);

  MovieAbc abc_;
  double frameRate_;
  Vm vm_;
  std::set<int> entered_;
  Value document_;
  bool documentMade_ = false;
};

}  // namespace vela::avm2
