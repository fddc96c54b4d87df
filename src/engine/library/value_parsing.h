#pragma once
// Option values of the command-line dialect, read with "." as the decimal separator whatever
// the locale of the program that loaded the engine.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/library/job.h"

namespace vela::engine {

// "12.50" seconds or "hh:mm:ss(.ff)" / "mm:ss" -> microseconds; never negative.
std::optional<std::int64_t> ParseSeconds(std::string_view text);

// "29.97", "25", "30000/1001" -> a positive rate of at most 1000 frames per second.
std::optional<AVRational> ParseFrameRate(std::string_view text);

// "320x240" -> both sides positive.
std::optional<FrameSize> ParseFrameSize(std::string_view text);

// "768000", "768k", "1.5M" -> bit/s; a plain number is multiplied by `plainUnit`.
std::optional<std::int64_t> ParseBitRate(std::string_view text, std::int64_t plainUnit);

// Decimal integer within [low, high].
std::optional<int> ParseIntInRange(std::string_view text, int low, int high);

}  // namespace vela::engine
