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

class MovieRunner {
 public:
  MovieRunner(MovieAbc abc, int swfVersion, double frameRate, Host host, Limits limits = {});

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
