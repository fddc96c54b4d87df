#pragma once
// Where a preview stands: what the play and pause buttons show, and whether its timer runs.

#include <cstdint>

namespace vela {

enum class PlaybackState : std::uint8_t {
  Idle,     // nothing opened yet, or the last open failed
  Stopped,  // at the start, not playing
  Playing,
  Paused,
};

// Playing or paused: a file is open and has a position worth showing.
inline bool IsStarted(PlaybackState state) { return state == PlaybackState::Playing || state == PlaybackState::Paused; }

}  // namespace vela
