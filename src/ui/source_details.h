#pragma once
// What page 1 shows of a source: the file list's cell texts, the details boxes and the time
// labels. Durations are whole seconds as "00:00:00"; the points of a cut and the preview's
// position keep their milliseconds, "00:00:05.300", as the cut keeps them.

#include <cstdint>
#include <string>

#include "model/file_item.h"

namespace vela {

// Whole seconds of a time in microseconds (the remainder dropped) as "00:00:00".
std::string TimeText(std::int64_t microseconds);
// A time in microseconds to the millisecond (the rest dropped) as "00:00:05.300".
std::string PositionText(std::int64_t microseconds);

// The duration of a Flash movie whose length is still being measured.
inline constexpr const char* kMeasuringText = "measuring";

enum FileListColumn {
  kColumnNumber,
  kColumnName,
  kColumnDuration,
  kColumnSize,
  kColumnStart,
  kColumnEnd,
  kColumnStatus,
  kFileListColumns
};

// Text of a file list cell for the source at `row`.
std::string FileListCellText(const TFileItem& item, int row, int column);

struct SourceDetails {
  std::string fileName;
  std::string location;
  std::string duration;
  std::string fileBitrate;
  std::string videoFormat;
  std::string videoSize;
  std::string videoFrameRate;
  std::string videoBitrate;
  std::string audioFormat;
  std::string audioChannel;
  std::string audioBitrate;
  std::string audioSample;
};

SourceDetails DetailsOf(const TFileItem& item);

struct SourceTimes {
  std::string total;
  std::string begin;
  std::string end;
};

SourceTimes TimesOf(const TFileItem& item);

}  // namespace vela
