#pragma once
// Test fixtures made by the ffmpeg program and outputs judged by ffprobe: independent tools,
// never the engine under test.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace vela::test {

// Names of the entries in the folder, sorted.
std::vector<std::string> EntriesOf(const TempDir& folder);

// Runs "ffmpeg -v error -y <arguments>"; true when it succeeded.
bool MakeMedia(const std::string& arguments);

// key=value lines of "ffprobe -show_entries stream=..." for one stream ("v:0", "a:0").
std::map<std::string, std::string> ProbeStream(const std::string& path, const std::string& stream);
// Number of streams of the given kind ("v" or "a") in the file.
int CountStreams(const std::string& path, const std::string& kind);
// format=... entries.
std::map<std::string, std::string> ProbeFormat(const std::string& path);
double ToNumber(const std::string& text);

// The first picture at `seconds` as 8-bit grey rows, decoded by ffmpeg at the file's own size.
std::vector<std::uint8_t> GreyFrame(const std::string& path, int width, int height, double seconds = 0);
// Loudest sample of the first sound stream in dB below full scale, as ffmpeg measures it.
std::optional<double> PeakLevelDb(const std::string& path);
// Times of the first picture of every bright stretch after a dark one, by the decoded pictures'
// own timestamps.
std::vector<double> FlashTimes(const std::string& path);
// Times at which the first sound stream turns loud after at least 0.2 s of quiet, to the sample.
std::vector<double> BeepTimes(const std::string& path);
// True when ffmpeg decodes the whole file without an error message.
bool DecodesCleanly(const std::string& path);

// The picture at `seconds` in ffmpeg's pixel format `format` ("rgb24", "gray"), `bytesPerPixel`
// a pixel, at the file's own size; colours converted as the file's tags say.
std::vector<std::uint8_t> DecodedFrame(const std::string& path, int width, int height, double seconds,
                                       const std::string& format, int bytesPerPixel);
// Mean of a grey picture's pixels; -1 for none.
double MeanOf(const std::vector<std::uint8_t>& grey);

// Where the pixels of a grey picture `width` wide brighter than `above` lie; an empty area
// (right < left) when none are.
struct PixelArea {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  double Width() const { return right - left + 1; }
  double Height() const { return bottom - top + 1; }
  double MiddleX() const { return (left + right) / 2.0; }
  double MiddleY() const { return (top + bottom) / 2.0; }
};
PixelArea BrightArea(const std::vector<std::uint8_t>& grey, int width, int above);

// ffmpeg's "idet" verdicts on every picture of the first video stream.
struct FieldVerdicts {
  int interlaced = 0;
  int progressive = 0;
};
FieldVerdicts DetectFields(const std::string& path);
// Pictures of the first video stream left when ffmpeg's "mpdecimate" drops repeated ones.
int DistinctPictures(const std::string& path);
// Decoding time (seconds) and size (bytes) of every packet of the first video stream.
std::vector<std::pair<double, int>> VideoPackets(const std::string& path);
struct Chapter {
  double start = 0;
  double end = 0;
  std::string title;
};
std::vector<Chapter> ProbeChapters(const std::string& path);
// The first subtitle stream as SubRip text, as ffmpeg converts it.
std::string SubtitleText(const std::string& path);
// Types of the top-level boxes of an MP4-family file, in file order.
std::vector<std::string> TopLevelBoxes(const std::string& path);
// The level stated by the first "d263" box (H.263 in 3GP), -1 without one.
int H263BoxLevel(const std::string& path);

}  // namespace vela::test
