/*
 * Assembles ffmpeg command lines as plain text from quoted paths, a time range and the option
 * groups of the settings. The order carries meaning, because ffmpeg applies options to the next
 * file named on the line; the target therefore comes last, after the output options.
 */
#include "driver/command_lines.h"

#include "core/number_text.h"
#include "core/quoting.h"

namespace vela {
namespace {

constexpr const char* kProgramToken = "ffmpeg.exe ";

// Two decimals are kept, so 1500000 microseconds become 1.50 and anything finer than a hundredth
// of a second is lost.
std::string Seconds(std::int64_t microseconds) { return FormatFixed(static_cast<double>(microseconds) / 1000000.0, 2); }

std::string InputAndRange(const std::string& source, std::int64_t start, std::int64_t range) {
  std::string line = kProgramToken;
  line += " -i " + DoubleQuoted(source) + " ";
  line += " -ss " + Seconds(start) + " -t " + Seconds(range) + " ";
  return line;
}

// An empty format leaves out -f, and ffmpeg then goes by the extension of the target.
std::string FormatAndTarget(const std::string& fileFormat, const std::string& target) {
  const std::string format = fileFormat.empty() ? std::string() : " -f " + fileFormat;
  return format + " " + DoubleQuoted(target);
}

}  // namespace

std::string VideoCommandLine(const std::string& source, std::int64_t startMicroseconds,
                             std::int64_t rangeMicroseconds, const TProfileOout& settings,
                             const std::string& fileFormat, const std::string& target) {
  return InputAndRange(source, startMicroseconds, rangeMicroseconds) + " " + settings.VideoOptions() + " " +
         settings.AudioOptions() + FormatAndTarget(fileFormat, target);
}

std::string AudioOnlyCommandLine(const std::string& source, std::int64_t startMicroseconds,
                                 std::int64_t rangeMicroseconds, const TProfileOout& settings,
                                 const std::string& fileFormat, const std::string& target) {
  return InputAndRange(source, startMicroseconds, rangeMicroseconds) + " " + settings.AudioOptions() +
         FormatAndTarget(fileFormat, target);
}

std::string FlashCommandLine(const std::string& soundFile, double frameRate, const std::string& framePattern,
                             const TProfileOout& settings, const std::string& target) {
  // The -f and -r before the second -i describe the frames being read, not the output. No -ss or
  // -t is added, since the frame capture is given the start and end points itself.
  std::string line = "ffmpeg.exe ";
  if (!soundFile.empty()) line += "-i " + DoubleQuoted(soundFile) + " ";
  line += "-f image2 -r " + FormatFixed(frameRate, 2) + " -i " + DoubleQuoted(framePattern) + " ";
  line += settings.VideoOptions() + " " + settings.AudioOptions() + " " + DoubleQuoted(target);
  return line;
}

}  // namespace vela
