/*
 * Lets tests make media files and measure them by running the ffmpeg and ffprobe programs, which
 * must be on the path. Most helpers build a command line, collect its output through Capture and
 * turn the text or raw samples into numbers; two read the file's bytes directly. A tool that fails
 * usually shows up as an empty result or -1 instead of an exception, so a test should check for
 * that before it trusts a measurement.
 */
#include "media_tools.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>

namespace fs = std::filesystem;

namespace vela::test {
namespace {

// The status stays -1 when the command could not be started or did not exit normally, which no
// exit code can equal.
struct Output {
  int status = -1;
  std::string text;
};

// The command runs through the shell and its standard output alone is collected; callers that need
// the messages on standard error add 2>&1. Output is read to its end before pclose waits for the
// command, so a long output cannot block it. Raw bytes, zeros included, are kept as they come.
Output Capture(const std::string& command) {
  Output output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.text.append(buffer, read);
  const int status = pclose(pipe);
  output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// Keeps spaces and other special characters together; the path itself must hold no single quote.
// Inside the double-quoted movie= filters it is the filter parser that takes these quotes, not the
// shell.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::map<std::string, std::string> KeyValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    // Split at the first equals sign, so a value may contain more of them. Lines without one are
    // skipped, and a repeated key keeps its last value.
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

}  // namespace

std::vector<std::string> EntriesOf(const TempDir& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted to let tests compare them
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeMedia(const std::string& arguments) {
  return Capture("ffmpeg -nostdin -v error -y " + arguments + " 2>&1").status == 0;
}

// With nw=1 ffprobe leaves out the section headings and prints plain key=value lines. Tags carry
// its prefix, as in TAG:language. If `stream` selects several streams, the last one's values win,
// so pass something like v:0.
std::map<std::string, std::string> ProbeStream(const std::string& path, const std::string& stream) {
  return KeyValues(Capture("ffprobe -v error -select_streams " + stream +
                           " -show_entries stream=codec_name,width,height,r_frame_rate,sample_rate,channels,"
                           "duration,nb_frames,pix_fmt,profile,level,has_b_frames,sample_aspect_ratio,field_order,"
                           "color_space,color_primaries,color_transfer,bit_rate,start_time:stream_tags=language:"
                           "stream_side_data=rotation -of default=nw=1 " +
                           Quoted(path))
                       .text);
}

int CountStreams(const std::string& path, const std::string& kind) {
  const Output output =
      Capture("ffprobe -v error -select_streams " + kind + " -show_entries stream=index -of csv=p=0 " + Quoted(path));
  int count = 0;
  // ffprobe prints one line for each stream, so the line ends are the count; no output gives 0.
  for (char c : output.text) count += c == '\n';
  return count;
}

std::map<std::string, std::string> ProbeFormat(const std::string& path) {
  return KeyValues(
      Capture("ffprobe -v error -show_entries format=format_name,duration,bit_rate:format_tags=major_brand,title,"
              "artist,date -of default=nw=1 " +
              Quoted(path))
          .text);
}

// -1 marks a missing value. Reading stops at the first character that is no part of a number, so a
// rate of "25/1" gives 25, but "30000/1001" gives 30000.
double ToNumber(const std::string& text) { return text.empty() ? -1 : std::strtod(text.c_str(), nullptr); }

std::vector<std::uint8_t> GreyFrame(const std::string& path, int width, int height, double seconds) {
  char start[32];
  std::snprintf(start, sizeof start, "%.3f", seconds);
  const Output output = Capture("ffmpeg -nostdin -v error -ss " + std::string(start) + " -i " + Quoted(path) +
                                " -frames:v 1 -f rawvideo -pix_fmt gray -");
  std::vector<std::uint8_t> pixels(output.text.begin(), output.text.end());
  // Nothing is scaled, so the size must be the video's own. A short or missing frame returns an
  // empty vector, never a partial one. The cast comes first so that the product is computed as
  // size_t.
  if (pixels.size() != static_cast<std::size_t>(width) * height) pixels.clear();
  return pixels;
}

std::optional<double> PeakLevelDb(const std::string& path) {
  const Output output =
      Capture("ffmpeg -nostdin -hide_banner -i " + Quoted(path) + " -map 0:a:0 -af volumedetect -f null - 2>&1");
  const std::string key = "max_volume: ";
  const auto at = output.text.find(key);
  if (output.status != 0 || at == std::string::npos) return std::nullopt;
  return std::strtod(output.text.c_str() + at + key.size(), nullptr);
}

std::vector<double> FlashTimes(const std::string& path) {
  const Output output =
      Capture("ffprobe -v error -f lavfi -i \"movie=" + Quoted(path) +
              ",scale=64:48,signalstats\" -show_entries frame=pts_time:frame_tags=lavfi.signalstats.YAVG "
              "-of csv=p=0");
  std::vector<double> times;
  std::istringstream lines(output.text);
  std::string line;
  bool bright = false;
  while (std::getline(lines, line)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    // The value after the comma is the frame's mean brightness. A flash is noted at the first
    // frame above 128 and not again until a darker frame has come between, so one lasting several
    // frames gives one time. A video that begins bright counts as a flash at its first frame.
    const bool now = std::strtod(line.c_str() + comma + 1, nullptr) > 128;
    if (now && !bright) times.push_back(std::strtod(line.c_str(), nullptr));
    bright = now;
  }
  return times;
}

std::vector<double> BeepTimes(const std::string& path) {
  const auto stream = KeyValues(Capture("ffprobe -v error -select_streams a:0 -show_entries "
                                        "stream=sample_rate,start_time -of default=nw=1 " +
                                        Quoted(path))
                                    .text);
  const double rate = stream.count("sample_rate") ? ToNumber(stream.at("sample_rate")) : 0;
  // The decoded samples carry no times, so the stream's start time is added to each position
  // below; otherwise a delayed track would seem to begin at zero.
  const double start = stream.count("start_time") ? ToNumber(stream.at("start_time")) : 0;
  const Output output = Capture("ffmpeg -nostdin -v error -i " + Quoted(path) + " -map 0:a:0 -ac 1 -f f32le -");
  std::vector<double> times;
  if (rate <= 0) return times;
  const std::size_t count = output.text.size() / sizeof(float);
  // A tone passes through zero many times, so single quiet samples do not end a beep. Only 0.2
  // seconds of quiet do: 8820 samples at 44100 per second.
  const auto quietNeeded = static_cast<std::size_t>(rate * 0.2);
  std::size_t quiet = quietNeeded;  // the file's start counts as quiet
  for (std::size_t i = 0; i < count; ++i) {
    float sample = 0;
    // Copied because the text buffer is not aligned for floats. The samples are little-endian, as
    // the machine running the tests must be.
    std::memcpy(&sample, output.text.data() + i * sizeof sample, sizeof sample);
    if (std::abs(sample) < 0.3f) {
      ++quiet;
      continue;
    }
    if (quiet >= quietNeeded) times.push_back(start + static_cast<double>(i) / rate);
    quiet = 0;
  }
  return times;
}

std::vector<std::uint8_t> DecodedFrame(const std::string& path, int width, int height, double seconds,
                                       const std::string& format, int bytesPerPixel) {
  char start[32];
  std::snprintf(start, sizeof start, "%.3f", seconds);
  const Output output = Capture("ffmpeg -nostdin -v error -ss " + std::string(start) + " -i " + Quoted(path) +
                                " -frames:v 1 -f rawvideo -pix_fmt " + format + " -");
  std::vector<std::uint8_t> pixels(output.text.begin(), output.text.end());
  // Works as GreyFrame does, for formats with a whole number of bytes per pixel: rgb24 at 320 x
  // 240 must give 320 * 240 * 3 = 230400 bytes.
  if (pixels.size() != static_cast<std::size_t>(width) * height * bytesPerPixel) pixels.clear();
  return pixels;
}

double MeanOf(const std::vector<std::uint8_t>& grey) {
  // An empty frame gives -1, which sets it apart from a black one with mean 0. The start value 0.0
  // makes the sum a double.
  return grey.empty() ? -1 : std::accumulate(grey.begin(), grey.end(), 0.0) / static_cast<double>(grey.size());
}

PixelArea BrightArea(const std::vector<std::uint8_t>& grey, int width, int above) {
  PixelArea area;
  for (std::size_t i = 0; i < grey.size(); ++i) {
    // Pixels equal to `above` do not count. The edges found are inclusive, and if no pixel is
    // bright enough the area keeps its initial values. With width 320, index 650 is x 10, y 2.
    if (grey[i] <= above) continue;
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    area.left = std::min(area.left, x);
    area.right = std::max(area.right, x);
    area.top = std::min(area.top, y);
    area.bottom = std::max(area.bottom, y);
  }
  return area;
}

FieldVerdicts DetectFields(const std::string& path) {
  const Output output =
      Capture("ffmpeg -nostdin -hide_banner -i " + Quoted(path) + " -map 0:v:0 -vf idet -f null - 2>&1");
  FieldVerdicts verdicts;
  const auto at = output.text.find("Single frame detection:");
  if (at == std::string::npos) return verdicts;
  int tff = 0, bff = 0, progressive = 0;
  // A space in the pattern matches any run of spaces, which the filter uses to pad its numbers.
  // Frames it calls undetermined enter neither total.
  std::sscanf(output.text.c_str() + at, "Single frame detection: TFF: %d BFF: %d Progressive: %d", &tff, &bff,
              &progressive);
  verdicts.interlaced = tff + bff;
  verdicts.progressive = progressive;
  return verdicts;
}

int DistinctPictures(const std::string& path) {
  // mpdecimate drops frames that hardly differ from the one before, and the remaining ones are
  // decoded and counted. A picture that returns after another one is counted again.
  const Output output = Capture("ffprobe -v error -f lavfi -i \"movie=" + Quoted(path) +
                                ",mpdecimate\" -count_frames -show_entries stream=nb_read_frames -of csv=p=0");
  return output.text.empty() ? -1 : std::atoi(output.text.c_str());
}

std::vector<std::pair<double, int>> VideoPackets(const std::string& path) {
  const Output output =
      Capture("ffprobe -v error -select_streams v:0 -show_entries packet=dts_time,size -of csv=p=0 " + Quoted(path));
  std::vector<std::pair<double, int>> packets;
  std::istringstream lines(output.text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    // A line such as "0.040000,1523" becomes {0.04, 1523}: each conversion stops at the first
    // character that does not fit.
    packets.emplace_back(std::strtod(line.c_str(), nullptr), std::atoi(line.c_str() + comma + 1));
  }
  return packets;
}

std::vector<Chapter> ProbeChapters(const std::string& path) {
  const Output output = Capture(
      "ffprobe -v error -show_entries chapter=start_time,end_time:chapter_tags=title -of csv=p=0 " + Quoted(path));
  std::vector<Chapter> chapters;
  std::istringstream lines(output.text);
  std::string line;
  while (std::getline(lines, line)) {
    Chapter chapter;
    char* end = nullptr;
    chapter.start = std::strtod(line.c_str(), &end);
    // strtod leaves `end` at the first character after the number. Without a comma there the line
    // holds no end time and is skipped; a missing title is accepted and leaves the default.
    if (*end != ',') continue;
    chapter.end = std::strtod(end + 1, &end);
    if (*end == ',') chapter.title = end + 1;
    chapters.push_back(chapter);
  }
  return chapters;
}

std::string SubtitleText(const std::string& path) {
  return Capture("ffmpeg -nostdin -v error -i " + Quoted(path) + " -map 0:s:0 -f srt -").text;
}

std::vector<std::string> TopLevelBoxes(const std::string& path) {
  std::vector<std::string> boxes;
  std::ifstream file(path, std::ios::binary);
  std::uint64_t at = 0;
  while (file) {
    unsigned char header[16];
    file.seekg(static_cast<std::streamoff>(at));
    if (!file.read(reinterpret_cast<char*>(header), 8)) break;
    std::uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = (size << 8) | header[i];
    // A 32-bit size of 1 means that the real size follows the type as a 64-bit number. If that
    // cannot be read, the size stays 1 and the walk ends below.
    if (size == 1 && file.read(reinterpret_cast<char*>(header + 8), 8)) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = (size << 8) | header[i];
    }
    boxes.emplace_back(reinterpret_cast<char*>(header + 4), 4);
    // The type is recorded before this check, so a last box of size 0, which reaches to the end of
    // the file, is still listed. Stopping here also keeps a size too small for its own header from
    // holding the loop in place.
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

int H263BoxLevel(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Type, vendor (4 bytes), decoder version (1), then the level.
  const auto at = bytes.find("d263");
  if (at == std::string::npos || at + 10 >= bytes.size()) return -1;
  // Counted from the start of the type: 4 bytes of type, 4 of vendor and 1 of version put the
  // level at offset 9.
  return static_cast<unsigned char>(bytes[at + 9]);
}

bool DecodesCleanly(const std::string& path) {
  const Output output = Capture("ffmpeg -nostdin -v error -i " + Quoted(path) + " -f null - 2>&1");
  // ffmpeg can report damaged data and still exit with 0, so its error output has to be empty too.
  return output.status == 0 && output.text.empty();
}

}  // namespace vela::test
