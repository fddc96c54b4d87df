#pragma once
// Movies built with our own writer: one tag of every registered class with every optional part
// present, for round trips, tests and the fuzzer's seed corpus.

#include <cstdint>
#include <memory>
#include <vector>

#include "flash/format/swf_file.h"

namespace vela::samples {

// One populated tag of every registered class, then an unregistered tag, ShowFrame and End.
std::vector<std::unique_ptr<TSWF_TAG>> EveryRegisteredTag(std::uint8_t version);

// A movie of 550 x 400 pixels at 12 frames per second holding `EveryRegisteredTag`.
// `compression` is 'F', 'C' or 'Z'.
TSWFFile MovieWithEveryTag(char compression, std::uint8_t version);

// The bytes of `MovieWithEveryTag`.
Bytes MovieBytes(char compression, std::uint8_t version);

}  // namespace vela::samples
