/*
 * Builds a VideoPlan from the output options, the decoder and stream facts and the survey of the
 * source. PlanVideo does the work in a fixed order because each step feeds the next: PlanFields
 * comes first, since telecined film changes the frame rate, and the crop comes before the display
 * size, which gives the picture size when none was asked for. Nothing is filtered here; the
 * results are settings in plan.filters and log lines in plan.notes.
 */
#include "engine/library/video_plan.h"

#include <cmath>

#include "core/letterbox.h"
#include "engine/library/frame_rate_choice.h"
#include "engine/library/media_report_writer.h"
#include "engine/library/picture_shape.h"

namespace vela::engine {
namespace {

// A progressive or unknown order gives false, so for such streams the survey's scan alone decides.
bool IsInterlacedOrder(AVFieldOrder order) {
  return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

// Fills in the field handling, the field order and the matching note. A telecine finding is tested
// first and wins over an interlaced label on the stream, because such film can be restored whole
// instead of being deinterlaced. When neither branch applies, filters.fields keeps its default and
// no note is written.
void PlanFields(const VideoSource& source, VideoPlan& plan) {
  const AVFieldOrder order = source.stream->codecpar->field_order;
  const bool flagged = IsInterlacedOrder(order);
  const SourceSurvey::Scan scan = source.survey.scan;
  VideoFilterSettings& filters = plan.filters;
  // The stream's own label decides the order when it names an interlaced one; otherwise the
  // survey's finding is used.
  filters.bottomFieldFirst = flagged ? (order == AV_FIELD_BB || order == AV_FIELD_BT) : source.survey.bottomFieldFirst;
  const std::string first = filters.bottomFieldFirst ? "bottom" : "top";
  if (scan == SourceSurvey::Scan::Telecined) {
    filters.fields = FieldHandling::Telecine;
    plan.notes.push_back(
        "Telecined film: its pictures were put back together (inverse telecine, fieldmatch and "
        "decimate), " +
        FrameRateText(av_q2d(source.frameRate)) + " fps back to " + FrameRateText(av_q2d(source.frameRate) * 4 / 5) +
        " fps.");
  } else if (flagged || scan == SourceSurvey::Scan::Interlaced) {
    filters.fields = FieldHandling::Deinterlace;
    plan.notes.push_back("Interlaced source (" + first + " field first" +
                         (flagged ? std::string() : std::string(", as its frames say")) +
                         "): deinterlaced with bwdif.");
  }
}

}  // namespace

VideoPlan PlanVideo(const OutputOptions& out, const VideoSource& source, AVCodecID encoder) {
  VideoPlan plan;
  VideoFilterSettings& filters = plan.filters;
  const AVCodecContext& decoder = *source.decoder;
  PlanFields(source, plan);

  // Telecined film is reduced before the output rate is chosen, so 30000/1001 enters
  // ChooseFrameRate as 24000/1001.
  AVRational rate = source.frameRate;
  // Decimation keeps four pictures of five.
  if (filters.fields == FieldHandling::Telecine) rate = av_mul_q(rate, AVRational{4, 5});
  plan.frameRate = ChooseFrameRate(rate, out.frameRate, out.deviceRates);
  // Encoders such as MPEG-4 part 2 keep the time base in 16 bits.
  av_reduce(&plan.frameRate.num, &plan.frameRate.den, plan.frameRate.num, plan.frameRate.den, 65535);

  if (out.autoCrop && source.survey.crop.Any()) {
    const PictureCrop& crop = source.survey.crop;
    filters.cropTop = crop.top;
    filters.cropBottom = crop.bottom;
    filters.cropLeft = crop.left;
    filters.cropRight = crop.right;
  }
  // The crop counts stored pixels, before any turn or stretch: a 720x576 picture losing 72 lines
  // above and below is 720x432 here.
  const int storedWidth = decoder.width - filters.cropLeft - filters.cropRight;
  const int storedHeight = decoder.height - filters.cropTop - filters.cropBottom;
  if (storedWidth != decoder.width || storedHeight != decoder.height) {
    plan.notes.push_back("Black borders cut away: " + std::to_string(storedWidth) + "x" + std::to_string(storedHeight) +
                         " of " + std::to_string(decoder.width) + "x" + std::to_string(decoder.height) + " kept.");
  }
  filters.rotation = ClockwiseRotation(source.stream);
  if (filters.rotation != 0) {
    plan.notes.push_back("The source is shown turned " + std::to_string(filters.rotation) +
                         " degrees clockwise: its pictures were turned upright.");
  }

  // H.263 frames are made of 12:11 pixels, whatever the container says.
  filters.pixelAspect = encoder == AV_CODEC_ID_H263 ? AVRational{12, 11} : AVRational{1, 1};
  // The shape is taken from the cropped picture, so the borders do not distort the fit below.
  const FrameSize shown = DisplaySize(storedWidth, storedHeight, source.pixelAspect, filters.rotation);
  const FrameSize picture = out.size.value_or(shown);
  filters.pictureWidth = picture.width;
  filters.pictureHeight = picture.height;
  filters.padTop = out.padTop;
  filters.padBottom = out.padBottom;
  filters.padLeft = out.padLeft;
  filters.padRight = out.padRight;
  // The padding adds to the picture size: 320x180 with 30 lines above and below makes a 320x240
  // frame.
  plan.frameWidth = picture.width + out.padLeft + out.padRight;
  plan.frameHeight = picture.height + out.padTop + out.padBottom;
  // This must follow the frame size sums above, since it keeps their result and replaces the
  // padding and picture size that were copied from the options.
  if (out.size && filters.cropTop + filters.cropBottom + filters.cropLeft + filters.cropRight > 0) {
    // The frame stays as asked; the picture without its borders is fitted in it anew.
    const PixelShape pixel{filters.pixelAspect.num, filters.pixelAspect.den};
    const Letterbox bars = FitLetterbox(plan.frameWidth, plan.frameHeight, shown.width, shown.height, pixel);
    filters.padTop = filters.padBottom = bars.padTop;
    filters.padLeft = filters.padRight = bars.padSide;
    // The bars are equal on opposite sides, hence the doubling: padTop 30 in a frame of 240 lines
    // leaves a picture of 180.
    filters.pictureWidth = plan.frameWidth - 2 * bars.padSide;
    filters.pictureHeight = plan.frameHeight - 2 * bars.padTop;
  }

  plan.colours = PlanColours(decoder, out.toBt601);
  filters.colourFrom = plan.colours.convertFrom;
  filters.colourTo = plan.colours.convertTo;
  // An empty colourFrom means there is no conversion to report.
  if (!filters.colourFrom.empty()) {
    plan.notes.push_back("Colours converted from " + filters.colourFrom + " to BT.601, which the player decodes.");
  }
  // The filters get both rates: the source's before decimation and the one the output will have.
  filters.sourceFrameRate = source.frameRate;
  filters.frameRate = plan.frameRate;
  return plan;
}

}  // namespace vela::engine
