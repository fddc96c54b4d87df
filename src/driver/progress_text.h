#pragma once
// The running progress line of the log and the file percentage.

#include <cstdint>
#include <optional>
#include <string>

namespace vela {

// "Finished Frame : ..; Finished Size: .. kb; Finished Time: .. s; Bitrate: .. kb/s" when frames
// are counted, else the same without the frame part.
std::string ProgressText(bool countsFrames, std::int32_t frame, std::int64_t sizeBytes, double seconds,
                         double bitrateKbps);

// "3 of 10": the log line that opens a file's part of the log.
std::string FileNumberText(int number, int count);
// The last line of a run: "All Finished: 4 converted, 1 failed" (no failed part when none did).
std::string RunSummaryText(int converted, int failed);

// Seconds written as a whole percentage of the range, halves rounded to the even neighbour; may
// exceed 100. Nothing for an empty range.
std::optional<int> ProgressPercent(double seconds, std::int64_t rangeMicroseconds);

}  // namespace vela
