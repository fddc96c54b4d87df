#include "ui/source_details.h"

#include <algorithm>
#include <cstdio>

#include "core/number_text.h"
#include "core/time_text.h"

namespace vela {
namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

// The cast cuts the fraction off rather than rounding, so 29.97 gives "29"; the value must be
// finite and fit 64 bits.
std::string WholeNumber(double value) { return std::to_string(static_cast<std::int64_t>(value)); }

// Every bit rate is shown one way: whole kilobits (1000 bits) a second, thousands set apart,
// "1 658 kbps".
std::string Kbps(double kilobitsPerSecond) {
  const std::string digits = WholeNumber(kilobitsPerSecond);
  const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
  std::string grouped = digits.substr(0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    // A space goes in where a multiple of three digits remains: in "1658" that is before the 6.
    // The i > sign test keeps "658" and "-658" from getting one before their first digit.
    if (i > sign && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped + " kbps";
}

std::string FrameSize(const TFileItem& item) {
  return std::to_string(item.FVideoWidth) + "x" + std::to_string(item.FVideoHeight);
}

// The size as shown, and how the picture is stored when that differs: turned, or of pixels
// that are not square.
std::string ShownSize(const TFileItem& item) {
  std::string how;
  if (item.FVideoRotation != 0) how = "turned " + std::to_string(item.FVideoRotation) + "\u00b0";
  if (!item.FVideoPixelAspect.empty() && item.FVideoPixelAspect != "1:1") {
    how += (how.empty() ? "" : ", ") + item.FVideoPixelAspect + " pixels";
  }
  if (how.empty()) return FrameSize(item);
  return FrameSize(item) + " (" + (item.FVideoCodedSize.empty() ? "" : item.FVideoCodedSize + " ") + how + ")";
}

std::string FieldsText(const std::string& order) {
  if (order == "tt" || order == "tb") return "interlaced, top field first";
  if (order == "bb" || order == "bt") return "interlaced, bottom field first";
  return {};
}

}  // namespace

std::string TimeText(std::int64_t microseconds) {
  const std::int64_t wholeSeconds = microseconds / kMicrosecondsPerSecond;
  return FormatSeconds("00:00:00", static_cast<double>(wholeSeconds));
}

std::string PositionText(std::int64_t microseconds) {
  const std::int64_t milliseconds = std::max<std::int64_t>(microseconds, 0) / 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(milliseconds % 1000));
  return TimeText(milliseconds / 1000 * kMicrosecondsPerSecond) + fraction;
}

// A Flash movie still being measured has no length to show yet.
std::string DurationText(const TFileItem& item) {
  return item.FLengthPending ? kMeasuringText : TimeText(item.FFileDuration);
}

std::string FileListCellText(const TFileItem& item, int row, int column) {
  switch (column) {
    case kColumnNumber:
      return std::to_string(row + 1);
    case kColumnName:
      return item.FFileName;
    case kColumnDuration:
      return DurationText(item);
    case kColumnSize:
      return FrameSize(item);
    case kColumnStart:
      return PositionText(item.FStartPoint);
    case kColumnEnd:
      return PositionText(item.FEndPoint);
    case kColumnStatus:
      return FileStateText(FileStateOf(item));
    default:
      return {};
  }
}

SourceDetails DetailsOf(const TFileItem& item) {
  SourceDetails details;
  details.fileName = item.FFileName;
  details.location = item.FFileLocation;
  details.duration = DurationText(item);
  details.fileBitrate = Kbps(item.FFileBitrate / 1000);
  details.videoFormat = item.FVideoFormat;
  if (const std::string fields = FieldsText(item.FVideoFieldOrder); !fields.empty() && !item.FVideoFormat.empty()) {
    details.videoFormat += ", " + fields;
  }
  // A source without a picture (a sound file) has no size or rate to show.
  const bool picture = item.FVideoWidth > 0 && item.FVideoHeight > 0;
  details.videoSize = picture ? ShownSize(item) : std::string();
  details.videoFrameRate = picture ? FormatThousands(item.FVideoFrameRate) + " fps" : std::string();
  details.videoBitrate = Kbps(item.FVideoBitrate / 1000);
  // Every sound track with its language, where the source has more than one or says it.
  const bool tracksTell = item.FAudioTracks.find(", ") != std::string::npos ||
                          (!item.FAudioTracks.empty() && item.FAudioTracks.rfind(item.FAudioFormat + " ", 0) != 0);
  details.audioFormat = tracksTell ? item.FAudioTracks : item.FAudioFormat;
  // A source without sound names no channel layout.
  if (item.FAudio_AudioChannel == 1) {
    details.audioChannel = "Mono";
  } else if (item.FAudio_AudioChannel > 1) {
    details.audioChannel = "Stereo";
  }
  // The sound's own bit rate, already in kbit/s.
  details.audioBitrate = Kbps(item.FAudioBitrate);
  // Silence has no rate.
  details.audioSample = item.FAudio_KHZ > 0 ? WholeNumber(item.FAudio_KHZ) + " Hz" : std::string();
  // What else the file holds, after its name.
  std::string extras;
  const auto add = [&extras](const std::string& text) { extras += (extras.empty() ? "" : "; ") + text; };
  if (!item.FTitle.empty()) add("title \"" + item.FTitle + "\"");
  if (!item.FSubtitleTracks.empty()) add("subtitles " + item.FSubtitleTracks);
  if (item.FChapterCount > 0) add(std::to_string(item.FChapterCount) + " chapters");
  if (item.FHasCover) add("cover picture");
  if (!extras.empty()) details.fileName += "  (" + extras + ")";
  return details;
}

SourceTimes TimesOf(const TFileItem& item) {
  return {DurationText(item), PositionText(item.FStartPoint), PositionText(item.FEndPoint)};
}

}  // namespace vela
