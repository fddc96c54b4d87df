#pragma once
// Whole ABC programs written with the tests' own assembler: the fuzzer's seeds and the
// benchmark's work. Each traces what it computes.

#include <string>
#include <utility>
#include <vector>

#include "flash/format/byte_stream.h"

namespace vela::test {

// A class with slots, accessors and an override, a closure over an activation, exceptions caught
// by type, enumeration, and arrays sorted and joined: one program each.
std::vector<std::pair<std::string, Bytes>> AbcPrograms();

// The benchmark's work: `iterations` times `o.x = o.x + (i & 7)` on a dynamic object, then the
// value of o.x traced.
Bytes PropertyLoopProgram(int iterations);
// `count` pseudo-random numbers (a linear congruential sequence) sorted with Array.NUMERIC, then
// the first and the last traced.
Bytes NumericSortProgram(int count);

}  // namespace vela::test
