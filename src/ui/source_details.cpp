#include "ui/source_details.h"

#include "core/number_text.h"
#include "core/time_text.h"

namespace vela {
namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

std::string WholeNumber(double value) { return std::to_string(static_cast<std::int64_t>(value)); }

// Every bit rate is shown one way: whole kilobits (1000 bits) a second, thousands set apart,
// "1 658 kbps".
std::string Kbps(double kilobitsPerSecond) {
  std::string digits = WholeNumber(kilobitsPerSecond);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0 && digits[static_cast<std::size_t>(at) - 1] != '-'; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), " ");
  }
  return digits + " kbps";
}

std::string FrameSize(const TFileItem& item) {
  return std::to_string(item.FVideoWidth) + "x" + std::to_string(item.FVideoHeight);
}

}  // namespace

std::string TimeText(std::int64_t microseconds) {
  return FormatSeconds("00:00:00", static_cast<double>(microseconds / kMicrosecondsPerSecond));
}

std::string FileListCellText(const TFileItem& item, int row, int column) {
  switch (column) {
    case kColumnNumber:
      return std::to_string(row + 1);
    case kColumnName:
      return item.FFileName;
    case kColumnDuration:
      return TimeText(item.FFileDuration);
    case kColumnSize:
      return FrameSize(item);
    case kColumnStart:
      return TimeText(item.FStartPoint);
    case kColumnEnd:
      return TimeText(item.FEndPoint);
    default:
      return {};
  }
}

SourceDetails DetailsOf(const TFileItem& item) {
  SourceDetails details;
  details.fileName = item.FFileName;
  details.location = item.FFileLocation;
  details.duration = TimeText(item.FFileDuration);
  details.fileBitrate = Kbps(item.FFileBitrate / 1000);
  details.videoFormat = item.FVideoFormat;
  details.videoSize = FrameSize(item);
  details.videoFrameRate = FormatThousands(item.FVideoFrameRate) + " fps";
  details.videoBitrate = Kbps(item.FVideoBitrate / 1000);
  details.audioFormat = item.FAudioFormat;
  // A source without sound names no channel layout.
  if (item.FAudio_AudioChannel == 1) {
    details.audioChannel = "Mono";
  } else if (item.FAudio_AudioChannel > 1) {
    details.audioChannel = "Stereo";
  }
  // The sound's own bit rate, already in kbit/s.
  details.audioBitrate = Kbps(item.FAudioBitrate);
  details.audioSample = WholeNumber(item.FAudio_KHZ);
  return details;
}

SourceTimes TimesOf(const TFileItem& item) {
  return {TimeText(item.FFileDuration), TimeText(item.FStartPoint), TimeText(item.FEndPoint)};
}

}  // namespace vela
