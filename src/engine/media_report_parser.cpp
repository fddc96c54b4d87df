/*
 * Reads the engine's line-based media report into a TFileInfo. Parse breaks the text into trimmed
 * lines, takes "key:value" header lines up to stream_count, then walks the "[stream:" sections. In
 * a section the first line is the description, handed to ReadAudio, ReadVideo or ReadSubtitle by
 * its prefix, and the lines after it go to ReadStreamDetail. A bad number in the duration,
 * start_time or bit_rate header stops the parse with an error, while a bad description only drops
 * its stream.
 */
#include "engine/media_report_parser.h"

#include <optional>

#include "core/number_text.h"
#include "core/text_trim.h"

namespace vela {
namespace {

// Lines broken at CR LF, LF or CR, trimmed, empty ones left out.
std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The start may equal the size after a final line break; substr then gives an empty line, which
  // is dropped.
  while (start <= report.size()) {
    const std::size_t end = report.find_first_of("\r\n", start);
    const std::string line =
        TrimBlanksAndControls(report.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    // CR LF is stepped over as one break.
    start = end + ((report[end] == '\r' && end + 1 < report.size() && report[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

// An empty field counts as missing, which makes the stream readers reject the whole description.
std::optional<std::int32_t> NumberField(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return ParseInt32(text);
}

// Reads "audio:codec|rate|channels|bit rate": "audio:aac|44100|2|128000" gives aac, 44100, 2 and
// 128000. Each split works on what the one before left over, so a missing bar leaves the later
// fields empty and the stream is rejected.
std::optional<TStreamInfo> ReadAudio(const std::string& description) {
  TStreamInfo info;
  info.Kind = 1;
  SplitText rest = SplitFirst(":", description);
  const SplitText codec = SplitFirst("|", rest.after);
  if (codec.before.empty()) return std::nullopt;
  info.Codec = codec.before;
  const SplitText rate = SplitFirst("|", codec.after);
  const SplitText channels = SplitFirst("|", rate.after);
  const auto sampleRate = NumberField(rate.before);
  const auto channelCount = NumberField(channels.before);
  const auto bitRate = NumberField(channels.after);
  if (!sampleRate || !channelCount || !bitRate) return std::nullopt;
  info.SampleRate = *sampleRate;
  info.Channels = *channelCount;
  info.AudioBitRate = *bitRate;
  return info;
}

// Reads "video:codec|subformat|width|height|frame rate|bit rate". The subformat may be empty; the
// codec and the frame rate may not. The frame rate stays text, so it is not checked to be a
// number.
std::optional<TStreamInfo> ReadVideo(const std::string& description) {
  TStreamInfo info;
  info.Kind = 0;
  const SplitText rest = SplitFirst(":", description);
  if (rest.after.empty()) return std::nullopt;
  const SplitText codec = SplitFirst("|", rest.after);
  if (codec.before.empty()) return std::nullopt;
  info.Codec = codec.before;
  const SplitText subFormat = SplitFirst("|", codec.after);
  info.SubFormat = subFormat.before;
  const SplitText width = SplitFirst("|", subFormat.after);
  const SplitText height = SplitFirst("|", width.after);
  const SplitText frameRate = SplitFirst("|", height.after);
  if (frameRate.before.empty()) return std::nullopt;
  info.FrameRate = frameRate.before;
  const auto w = NumberField(width.before);
  const auto h = NumberField(height.before);
  const auto bitRate = NumberField(frameRate.after);
  if (!w || !h || !bitRate) return std::nullopt;
  info.Width = *w;
  info.Height = *h;
  info.VideoBitRate = *bitRate;
  return info;
}

// The language is optional here, and a later "language:" line replaces it.
std::optional<TStreamInfo> ReadSubtitle(const std::string& description) {
  TStreamInfo info;
  info.Kind = 2;
  const SplitText codec = SplitFirst("|", SplitFirst(":", description).after);
  if (codec.before.empty()) return std::nullopt;
  info.Codec = codec.before;
  info.Language = codec.after;
  return info;
}

// A line after a stream's description: "key:value" telling more about it.
void ReadStreamDetail(const std::string& line, TStreamInfo& info) {
  // Only the first colon splits, so "pixel_aspect:64:45" keeps "64:45" as its value. Unknown keys
  // are ignored, and a number that cannot be read becomes 0 without dropping the stream.
  const SplitText field = SplitFirst(":", line);
  const std::string& value = field.after;
  if (field.before == "language") {
    info.Language = value;
  } else if (field.before == "rotation") {
    info.Rotation = ParseInt32(value).value_or(0);
  } else if (field.before == "pixel_aspect") {
    info.PixelAspect = value;
  } else if (field.before == "field_order") {
    info.FieldOrder = value;
  } else if (field.before == "coded_size") {
    // "720x576" gives a coded width of 720 and a height of 576.
    const SplitText size = SplitFirst("x", value);
    info.CodedWidth = ParseInt32(size.before).value_or(0);
    info.CodedHeight = ParseInt32(size.after).value_or(0);
  }
}

Status BadValue(const std::string& key, const std::string& value) {
  return Status::Error("'" + value + "' is not a valid integer value for '" + key + "'");
}

}  // namespace

// The separator itself is in neither part. `found` tells "a:" from "a", as both leave `after`
// empty.
SplitText SplitFirst(const std::string& separator, const std::string& text) {
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) return {text, {}, false};
  return {text.substr(0, at), text.substr(at + separator.size()), true};
}

// The two loops share `next`, so the second goes on where the header ended. Without a stream_count
// line the first loop uses up every line and no stream is read.
Result<bool> TFileInfo::Parse(const std::string& report) {
  const std::vector<std::string> lines = ReportLines(report);
  std::size_t next = 0;
  while (next < lines.size()) {
    const SplitText field = SplitFirst(":", lines[next++]);
    const std::string key = TrimBlanksAndControls(field.before);
    if (key.empty()) continue;
    if (key == "duration") {
      const auto value = ParseInt64(field.after);
      if (!value) return BadValue(key, field.after);
      Duration = *value;
    } else if (key == "start_time") {
      const auto value = ParseInt64(field.after);
      if (!value) return BadValue(key, field.after);
      // Going through the unsigned type keeps just the low 32 bits: 3000000000 becomes
      // -1294967296.
      StartTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    } else if (key == "bit_rate") {
      const auto value = ParseInt32(field.after);
      if (!value) return BadValue(key, field.after);
      BitRate = *value;
    } else if (key == "title") {
      Title = field.after;
    } else if (key == "chapters") {
      Chapters = ParseInt32(field.after).value_or(0);
    } else if (key == "cover") {
      Cover = field.after == "1";
    } else if (key == "stream_count") {
      // The count is not read; the streams are counted from the sections found.
      break;
    }
  }
  while (next < lines.size()) {
    const std::string& line = lines[next++];
    // Besides stray lines, this passes over the details of a section whose description was
    // rejected below.
    if (line.compare(0, 8, "[stream:") != 0) continue;
    // The streams added before this point stay in the lists.
    if (next >= lines.size()) return false;
    const std::string& description = lines[next++];
    std::optional<TStreamInfo> info;
    if (description.compare(0, 6, "audio:") == 0) {
      info = ReadAudio(description);
    } else if (description.compare(0, 6, "video:") == 0) {
      info = ReadVideo(description);
    } else if (description.compare(0, 9, "subtitle:") == 0) {
      info = ReadSubtitle(description);
    }
    if (!info) continue;
    while (next < lines.size() && lines[next].compare(0, 8, "[stream:") != 0) ReadStreamDetail(lines[next++], *info);
    (info->Kind == 2 ? subtitles_ : streams_).push_back(std::move(*info));
  }
  return true;
}

// Parse appends streams and leaves values alone that the report lacks, so an object used for a
// second file must be cleared first.
void TFileInfo::Clear() {
  Title.clear();
  Chapters = 0;
  Cover = false;
  Duration = 0;
  BitRate = 0;
  StartTime = 0;
  streams_.clear();
  subtitles_.clear();
}

}  // namespace vela
