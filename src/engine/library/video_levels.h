#pragma once
// The levels MPEG-4 part 2 and H.263 pictures are labelled with: the lowest whose limits on
// picture size, macroblocks a second and bit rate the output keeps, so a player that checks
// the label plays the file.

#include <cstdint>

namespace vela::engine {

// MPEG-4 Simple Profile: 1, 2, 3, 4 (4a), 5 or 6; 6 for anything larger.
int Mpeg4SimpleLevel(int width, int height, double framesPerSecond, std::int64_t bitRate);

// H.263 Profile 0: 10, 45, 20, 30, 40, 50, 60 or 70; 70 for anything larger.
int H263Level(int width, int height, double framesPerSecond, std::int64_t bitRate);

}  // namespace vela::engine
