#pragma once
// The ActionScript 3 content of a movie's main timeline: per frame, in the order of the tags, the
// bytecode blocks (DoABC, DoABC2) and the classes linked to symbols (SymbolClass).

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "flash/format/byte_stream.h"
#include "flash/format/tag_header.h"

namespace vela::avm2 {

struct AbcBlock {
  Bytes data;
  bool lazy = false;
  std::string name;
};

struct FrameAbcItem {
  enum class Kind : std::uint8_t { kAbc, kSymbols } kind = Kind::kAbc;
  AbcBlock abc;
  std::vector<std::pair<std::uint16_t, std::string>> symbols;  // character id (0: the main timeline), class
};

struct FrameLabel {
  std::string name;
  int frame = 1;  // from 1
};

struct MovieAbc {
  std::vector<std::vector<FrameAbcItem>> frames;  // by frame of the main timeline, from 0
  // The main timeline's frames as the header counts them, at least one, and its labels (FrameLabel
  // and DefineSceneAndFrameLabelData tags, each name once).
  int frameCount = 1;
  std::vector<FrameLabel> labels;
  // The ids of the characters the movie defines: a class linked to any other id is the main
  // timeline's, as to id 0.
  std::set<std::uint16_t> characters;
  // The movie's ScriptLimits tag: the deepest recursion and the seconds a script may run.
  std::optional<std::uint16_t> maxRecursion;
  std::optional<std::uint16_t> timeoutSeconds;

  bool Empty() const;
  // The main timeline's tags of a movie of `frameCount` frames; tags that cannot be read are
  // left out.
  static MovieAbc Of(std::span<const RawTag> tags, int frameCount);
};

}  // namespace vela::avm2
