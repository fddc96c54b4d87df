#include "driver/command_lines.h"

#include "core/number_text.h"

namespace vela {
namespace {

constexpr const char* kProgramToken = "ffmpeg.exe ";

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string Seconds(std::int64_t microseconds) { return FormatFixed(static_cast<double>(microseconds) / 1000000.0, 2); }

std::string InputAndRange(const std::string& source, std::int64_t start, std::int64_t range) {
  std::string line = kProgramToken;
  line += " -i " + Quoted(source) + " ";
  line += " -ss " + Seconds(start) + " -t " + Seconds(range) + " ";
  return line;
}

std::string FormatAndTarget(const std::string& fileFormat, const std::string& target) {
  const std::string format = fileFormat.empty() ? std::string() : " -f " + fileFormat;
  return format + " " + Quoted(target);
}

}  // namespace

bool CanQuoteInCommandLine(const std::string& path) { return path.find('"') == std::string::npos; }

std::string VideoCommandLine(const std::string& source, std::int64_t startMicroseconds,
                             std::int64_t rangeMicroseconds, const TProfileOout& settings,
                             const std::string& fileFormat, const std::string& target) {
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
  if (!soundFile.empty()) line += "-i " + Quoted(soundFile) + " ";
  line += "-f image2 -r " + FormatFixed(frameRate, 2) + " -i " + Quoted(framePattern) + " ";
  line += settings.VideoOptions() + " " + settings.AudioOptions() + settings.MetadataOptions() + " " + Quoted(target);
  return line;
}

}  // namespace vela
