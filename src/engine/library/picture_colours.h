#pragma once
// Which colours the output's pictures are in and how they are tagged. A player decodes untagged
// pictures as BT.601 when they are small and as BT.709 when they are large, so an untagged
// source is taken to be what its size says, and every output says what it holds: either the
// source's colours kept, or, for players that know only BT.601, converted to it.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vela::engine {

struct ColourPlan {
  // Names for the "colormatrix" filter when the pictures are converted; empty when kept.
  std::string convertFrom;
  std::string convertTo;
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
};

// `source` as the decoder describes it (size, pixel format and tags); `toBt601` for players
// that decode BT.601 only.
ColourPlan PlanColours(const AVCodecContext& source, bool toBt601);

}  // namespace vela::engine
