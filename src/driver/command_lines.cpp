/*
 * Builds the engine's command lines as plain strings, without running anything or keeping state.
 * The video and sound-only lines share the helpers for the input with its range and for the format
 * with the target; the Flash line is put together separately, because its input is a row of
 * pictures with an optional sound file. Paths go through DoubleQuoted, while the option groups
 * come ready-made from the settings.
 */
#include "driver/command_lines.h"

#include "core/number_text.h"
#include "core/quoting.h"

namespace vela {
namespace {

constexpr const char* kProgramToken = "ffmpeg.exe ";

// The engine gets hundredths of a second: 1500000 microseconds become "1.50", and anything finer
// is rounded away.
std::string Seconds(std::int64_t microseconds) { return FormatFixed(static_cast<double>(microseconds) / 1000000.0, 2); }

// The range is passed as a start and a length, not as a start and an end.
std::string InputAndRange(const std::string& source, std::int64_t start, std::int64_t range) {
  std::string line = kProgramToken;
  line += " -i " + DoubleQuoted(source) + " ";
  line += " -ss " + Seconds(start) + " -t " + Seconds(range) + " ";
  return line;
}

// Two decimals as a rate is usually written (12.00), more where two would change it: a movie's
// rate is a multiple of 1/256, which eight decimals hold exactly.
std::string ExactRate(double rate) {
  std::string text = FormatFixed(rate, 8);
  // Zeros are dropped from the right until two decimals remain: 12 goes from "12.00000000" to
  // "12.00", while 1/256 keeps all of "0.00390625".
  const auto point = text.find('.');
  while (point != std::string::npos && text.size() > point + 3 && text.back() == '0') text.pop_back();
  return text;
}

std::string FormatAndTarget(const std::string& fileFormat, const std::string& target) {
  // An empty format leaves the -f option out altogether.
  const std::string format = fileFormat.empty() ? std::string() : " -f " + fileFormat;
  return format + " " + DoubleQuoted(target);
}

}  // namespace

std::string VideoCommandLine(const std::string& source, std::int64_t startMicroseconds, std::int64_t rangeMicroseconds,
                             const TProfileOout& settings, const std::string& fileFormat, const std::string& target) {
  // The audio and metadata groups are joined without a space, so any separator between them has to
  // come from the settings' own texts.
  return InputAndRange(source, startMicroseconds, rangeMicroseconds) + " " + settings.VideoOptions() + " " +
         settings.AudioOptions() + settings.MetadataOptions() + FormatAndTarget(fileFormat, target);
}

std::string AudioOnlyCommandLine(const std::string& source, std::int64_t startMicroseconds,
                                 std::int64_t rangeMicroseconds, const TProfileOout& settings,
                                 const std::string& fileFormat, const std::string& target) {
  return InputAndRange(source, startMicroseconds, rangeMicroseconds) + " " + settings.AudioOptions() +
         settings.MetadataOptions() + FormatAndTarget(fileFormat, target);
}

std::string FlashCommandLine(const std::string& soundFile, double frameRate, const std::string& framePattern,
                             const TProfileOout& settings, const std::string& target) {
  std::string line = "ffmpeg.exe ";
  if (!soundFile.empty()) line += "-i " + DoubleQuoted(soundFile) + " ";
  // The rate stands before -i, so it sets how fast the pictures are read, not the rate of the
  // output.
  line += "-f image2 -r " + ExactRate(frameRate) + " -i " + DoubleQuoted(framePattern) + " ";
  line +=
      settings.VideoOptions() + " " + settings.AudioOptions() + settings.MetadataOptions() + " " + DoubleQuoted(target);
  return line;
}

}  // namespace vela
