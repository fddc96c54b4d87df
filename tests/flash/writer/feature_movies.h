#pragma once
// Movies that use every feature the renderer draws, for the fuzzer's seeds, and the vector
// animation the benchmark captures.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flash/format/byte_stream.h"
#include "flash/movie/render_types.h"

namespace vela::test {

// Named movies: shapes of every style, bitmaps of every kind, and timelines with sprites,
// buttons, masks, morph shapes and text, in every compression.
std::vector<std::pair<std::string, Bytes>> FeatureMovies();

class MovieWriter;

// `frames` frames of `widthPixels` x `heightPixels`: twenty shapes with gradients, curves and
// lines turning, moving and changing colour, on a background. `eachFrame` may add tags to every
// frame before it is shown.
Bytes VectorAnimation(int frames, int widthPixels, int heightPixels,
                      const std::function<void(MovieWriter&, int frame)>& eachFrame = {});

// A JPEG picture of `width` x `height`, its left half `left` and its right half `right`.
Bytes JpegPicture(int width, int height, SwfRgba left, SwfRgba right);

}  // namespace vela::test
