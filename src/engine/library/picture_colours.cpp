/*
 * Works out a colour plan from the decoder's description alone, without touching a pixel.
 * SourceMatrix first settles which matrix the pictures are in, and PlanColours then either names a
 * conversion to BT.601 or keeps that matrix and fills in the missing tags to agree with it.
 */
#include "engine/library/picture_colours.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vela::engine {
namespace {

// Either side is enough, so a wide 1280x534 picture counts as large.
bool IsLarge(const AVCodecContext& source) { return source.width >= 1280 || source.height >= 720; }

// The matrix the decoded pictures are in.
AVColorSpace SourceMatrix(const AVCodecContext& source) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(source.pix_fmt);
  // Pictures in RGB are made YUV by the scaler, which writes BT.601.
  if (format && (format->flags & AV_PIX_FMT_FLAG_RGB)) return AVCOL_SPC_SMPTE170M;
  switch (source.colorspace) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_FCC:
      return source.colorspace;
    // An absent tag, or one not listed above, is settled by size: 1920x800 is taken as BT.709 and
    // 720x576 as BT.601.
    default:
      return IsLarge(source) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
  }
}

const char* FilterName(AVColorSpace matrix) {
  switch (matrix) {
    case AVCOL_SPC_BT709:
      return "bt709";
    case AVCOL_SPC_SMPTE240M:
      return "smpte240m";
    case AVCOL_SPC_BT2020_NCL:
      return "bt2020";
    case AVCOL_SPC_FCC:
      return "fcc";
    default:
      return "bt601";
  }
}

}  // namespace

ColourPlan PlanColours(const AVCodecContext& source, bool toBt601) {
  ColourPlan plan;
  const AVColorSpace matrix = SourceMatrix(source);
  // Both tags stand for the same BT.601 matrix, so neither needs a conversion.
  const bool bt601 = matrix == AVCOL_SPC_SMPTE170M || matrix == AVCOL_SPC_BT470BG;
  if (toBt601 && !bt601) {
    plan.convertFrom = FilterName(matrix);
    plan.convertTo = "bt601";
    plan.space = AVCOL_SPC_SMPTE170M;
    plan.primaries = AVCOL_PRI_SMPTE170M;
    plan.transfer = AVCOL_TRC_SMPTE170M;
    return plan;
  }
  // Kept: the source's own tags, and for an untagged one what its matrix implies.
  plan.space = matrix;
  plan.primaries = source.color_primaries;
  plan.transfer = source.color_trc;
  if (plan.primaries == AVCOL_PRI_UNSPECIFIED) {
    // A height of 576 marks the 625-line system, whose primaries differ from those of the 525-line
    // one though the matrix is shared. An untagged 720x576 source thus gets BT470BG primaries and
    // an SMPTE170M transfer.
    plan.primaries = bt601 ? (source.height == 576 ? AVCOL_PRI_BT470BG : AVCOL_PRI_SMPTE170M)
                           : (matrix == AVCOL_SPC_BT2020_NCL ? AVCOL_PRI_BT2020 : AVCOL_PRI_BT709);
  }
  if (plan.transfer == AVCOL_TRC_UNSPECIFIED) plan.transfer = bt601 ? AVCOL_TRC_SMPTE170M : AVCOL_TRC_BT709;
  return plan;
}

}  // namespace vela::engine
