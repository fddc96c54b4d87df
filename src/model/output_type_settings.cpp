/*
 * Keeps the option lists of an output type as line streams and answers questions about them. The
 * list getters go through ListOr, which decodes a child stream with SplitLines and falls back to
 * the tables below; the setters write what JoinLines builds. ProfileFor and FindVideoPeak read
 * list lines as blank-separated words and return the first line that fits, so the order of stored
 * lines decides.
 */
#include "model/output_type_settings.h"

#include <sstream>

#include "core/number_text.h"

namespace vela {
namespace {

const TextList kVideoFormats = {"mpeg4", "xvid"};
const TextList kVideoSizes = {"160x120", "320x180", "320x240", "480x480", "640x272",
                              "640x360", "640x480", "720x306", "720x320"};
const TextList kVideoFrameRates = {"14.985", "23.97", "25.00", "29.97"};
const TextList kVideoBitrates = {"200"};
const TextList kAudioFormats = {"aac"};
const TextList kAudioBitrates = {"12", "16",  "32",  "40",  "48",  "56",  "64",  "80",
                                 "96", "112", "128", "160", "192", "224", "256", "320"};
const TextList kAudioSampleRates = {"8000", "12000", "24000", "36000", "44100", "48000"};
const TextList kOutputFormats = {"mp4"};

}  // namespace

std::optional<OutputKind> OutputKindOf(std::int32_t stored) {
  // The test relies on the kinds being numbered from 0 without gaps and on VideoFlashAware being
  // the last: 4 is accepted, 5 gives none. A kind added behind it stays unknown here until this
  // bound moves.
  if (stored < 0 || stored > static_cast<std::int32_t>(OutputKind::VideoFlashAware)) return std::nullopt;
  return static_cast<OutputKind>(stored);
}

bool IsVideoKind(OutputKind kind) {
  return kind == OutputKind::Video || kind == OutputKind::VideoNoLetterbox || kind == OutputKind::VideoFlashAware;
}

TMp4SettingObj::TMp4SettingObj() { BindNode(CreateElement("PREITEM")); }

Bytes TMp4SettingObj::JoinLines(const TextList& items) {
  Bytes bytes;
  for (const std::string& item : items) {
    bytes.insert(bytes.end(), item.begin(), item.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  return bytes;
}

TextList TMp4SettingObj::SplitLines(const Bytes& bytes) {
  TextList lines;
  std::string line;
  // Tells a line with text in it from one just ended, so "a" CR LF gives one item while "a" CR LF
  // "b" gives two. An empty line between two ends is kept as an empty item.
  bool open = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c == '\r' || c == '\n') {
      // CR LF is one end; without this skip the LF would add an empty item after every line.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      // A moved-from string has unspecified content, so it is emptied before the next line is
      // gathered.
      line.clear();
      open = false;
    } else {
      line.push_back(c);
      open = true;
    }
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

TextList TMp4SettingObj::ListOr(const char* child, const TextList& fallback) const {
  const auto stream = ReadStream(child);
  if (!stream) return fallback;
  TextList items = SplitLines(*stream);
  // A stream without bytes has no lines, so storing an empty list brings the default back instead
  // of offering no choices.
  return items.empty() ? fallback : items;
}

bool TMp4SettingObj::DeviceBehaviour(const char* attribute) const {
  // An attribute that reads as empty leaves the answer to the container format; any other text is
  // read as a switch and overrides the format.
  if (ReadText(attribute).empty()) return FileFormat() == "psp";
  return ReadBool(attribute, false);
}

std::optional<TMp4SettingObj::VideoProfile> TMp4SettingObj::ProfileFor(const std::string& codec) const {
  for (const std::string& line : VideoProfiles()) {
    std::istringstream words(line);
    std::string name;
    VideoProfile profile;
    // A line naming only the codec is passed over and the search goes on. With "h264 baseline" the
    // third word is missing and the level stays empty.
    if (words >> name >> profile.profile && name == codec) {
      words >> profile.level;
      return profile;
    }
  }
  return std::nullopt;
}

std::optional<VideoPeak> FindVideoPeak(const TextList& lines, const std::string& codec, std::int32_t width,
                                       std::int32_t height) {
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string name, size;
    VideoPeak peak;
    // All four words must be there and both rates must be numbers, otherwise the line is skipped.
    if (!(words >> name >> size >> peak.kbps >> peak.bufferKbit) || name != codec) continue;
    const auto x = size.find('x');
    if (x == std::string::npos) continue;
    const auto boxWidth = ParseInt32(std::string_view(size).substr(0, x));
    const auto boxHeight = ParseInt32(std::string_view(size).substr(x + 1));
    // Lines are tried in stored order, not by size, so smaller boxes must come first: if "h264
    // 1280x720 4000 4000" stood before "h264 640x480 1500 1500", a 640x480 frame would get 4000.
    if (boxWidth && boxHeight && width <= *boxWidth && height <= *boxHeight) return peak;
  }
  return std::nullopt;
}

TextList TMp4SettingObj::VideoFormats() const { return ListOr("VF", kVideoFormats); }
TextList TMp4SettingObj::VideoSizes() const { return ListOr("VS", kVideoSizes); }
TextList TMp4SettingObj::VideoFrameRates() const { return ListOr("VFR", kVideoFrameRates); }
TextList TMp4SettingObj::VideoBitrates() const { return ListOr("VB", kVideoBitrates); }
TextList TMp4SettingObj::AudioFormats() const { return ListOr("AF", kAudioFormats); }
TextList TMp4SettingObj::AudioBitrates() const { return ListOr("AQ", kAudioBitrates); }
TextList TMp4SettingObj::AudioSampleRates() const { return ListOr("AFR", kAudioSampleRates); }
TextList TMp4SettingObj::OutputFormats() const { return ListOr("OF", kOutputFormats); }

}  // namespace vela
