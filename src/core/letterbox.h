#pragma once
// The letterbox rule, shared by the command line's geometry and the engine's automatic crop: a
// picture keeps its proportions inside a fixed frame, with bars of one even size on both sides.

#include <cstdint>

namespace vela {

// Shape of a frame's pixels: width against height (12:11 for H.263 frames, 1:1 for most).
struct PixelShape {
  std::int64_t num = 1;
  std::int64_t den = 1;
};

struct Letterbox {
  std::int32_t padTop = 0;   // rows above the picture, and again below it
  std::int32_t padSide = 0;  // columns left of the picture, and again right of it
};

// Bars for a picture shown `pictureWidth` by `pictureHeight` (square pixels: only the proportion
// counts) in a frame of `frameWidth` by `frameHeight` pixels of shape `pixel`: half of the room
// left over, made even, at the top and bottom when the picture is wider than the frame, else at
// the sides. None when either size is not positive.
Letterbox FitLetterbox(std::int32_t frameWidth, std::int32_t frameHeight, std::int64_t pictureWidth,
                       std::int64_t pictureHeight, PixelShape pixel = {});

}  // namespace vela
