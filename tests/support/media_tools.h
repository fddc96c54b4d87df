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

}  // namespace vela::test
