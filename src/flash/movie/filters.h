#pragma once
// The pixel work of display object filters: blur, drop shadow, glow, bevel, gradient glow,
// gradient bevel, convolution and colour matrix, with their quality (passes), inner, knockout,
// on-top and hide-object flags.

#include <cstdint>
#include <vector>

#include "flash/format/filter_records.h"

namespace vela {

// How far, in picture pixels, the filters draw beyond what they are applied to.
double FilterReach(const std::vector<Filter>& filters, double pixelsPerStagePixel);

// Applies the filters in order to premultiplied 0xAARRGGBB pixels, `stride` pixels a row.
void ApplyFilters(std::uint32_t* pixels, int width, int height, int stride, const std::vector<Filter>& filters,
                  double pixelsPerStagePixel);

}  // namespace vela
