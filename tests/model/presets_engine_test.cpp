// Proof that the shipped presets are real: one wide-screen fixture is converted with every
// preset of every type through the engine library, with the command line the run builds, and
// ffprobe judges the output's container, codecs, frame, rate and sound.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "core/number_text.h"
#include "model/preset.h"
#include "model/profile_out.h"
#include "temp_dir.h"

namespace vela {
namespace {

using ProgressCallback = std::int32_t (*)(std::int32_t frame, std::int64_t size, double time, double bitrate,
                                         void* user);
using ConvertFileExFunction = std::int32_t (*)(std::int32_t argc, char** argv, ProgressCallback callback, void* user,
                                               char* errorText, std::int32_t errorTextSize);

// Must match ProgressCallback parameter for parameter, because its address is handed to the engine
// library. It answers 0 on each call, and the duration check in the test counts on the conversion
// running to its end.
std::int32_t KeepGoing(std::int32_t, std::int64_t, double, double, void*) { return 0; }

// Used both to generate the clip and to fill in the source size for the letterbox, so the two
// cannot drift apart. The clip lasts 2 seconds and 1.5 are converted, which makes the -t cut
// visible in the output.
constexpr int kFixtureWidth = 640;
constexpr int kFixtureHeight = 360;
constexpr double kFixtureSeconds = 1.5;

// Runs a command and returns what it printed; empty when it failed.
std::string Capture(const std::string& command) {
  // The pointer's deleter is pclose, so the pipe is closed on return; a null pipe is never passed
  // to it.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, read);
  return output;
}

// Arguments of a command line: blanks separate them, double quotes hold blanks together.
std::vector<std::string> SplitArguments(const std::string& line) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  // Tells an empty quoted argument from no argument at all: "" yields one empty string, while a
  // run of blanks yields nothing. So -i "a b"  -t splits into -i, a b and -t.
  bool any = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current.push_back(c);
      any = true;
    }
  }
  // The last argument has no blank after it to push it out.
  if (any) arguments.push_back(current);
  return arguments;
}

// The video command line exactly as the batch run assembles it.
std::string VideoCommandLine(const TProfileOout& out, const std::string& source, const std::string& format,
                             const std::string& target) {
  // After splitting, this first word takes the place of argv[0]. Doubled blanks between the pieces
  // do no harm, since SplitArguments drops them.
  std::string line = "ffmpeg.exe ";
  line = line + " -i \"" + source + "\" ";
  line = line + " -ss " + FormatFixed(0, 2) + " -t " + FormatFixed(kFixtureSeconds, 2) + " ";
  line = line + " " + out.VideoOptions();
  line = line + " " + out.AudioOptions();
  if (!format.empty()) line += " -f " + format;
  return line + " \"" + target + "\"";
}

// Holds the fields of one video stream, one audio stream and the container. A later stream of the
// same kind replaces an earlier one, and a missing one leaves its map empty.
struct Probe {
  std::map<std::string, std::string> video, audio, container;
};

// ffprobe's compact output: one "section|key=value|..." line per stream and one for the format.
Probe ProbeFile(const std::string& path) {
  const std::string output = Capture(
      "ffprobe -v error -show_entries "
      "stream=codec_type,codec_name,width,height,r_frame_rate,channels,sample_rate:format=duration:"
      "format_tags=major_brand -of compact \"" +
      path + "\"");
  Probe probe;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::map<std::string, std::string> fields;
    std::size_t field = output.find('|', start);
    while (field != std::string::npos && field < end) {
      // On a line's last field the search finds a bar in a later line or npos, which is the
      // largest value; taking the smaller of that and end keeps the field inside its own line.
      const std::size_t next = std::min(output.find('|', field + 1), end);
      const std::string pair = output.substr(field + 1, next - field - 1);
      const auto equals = pair.find('=');
      if (equals != std::string::npos) fields[pair.substr(0, equals)] = pair.substr(equals + 1);
      field = next < end ? next : std::string::npos;
    }
    if (output.compare(start, 7, "format|") == 0) probe.container = fields;
    else if (fields["codec_type"] == "video") probe.video = fields;
    else if (fields["codec_type"] == "audio") probe.audio = fields;
    start = end + 1;
  }
  return probe;
}

// A missing field reads as empty text, so the comparison in the test fails with a readable
// mismatch.
std::string Field(const std::map<std::string, std::string>& fields, const std::string& key) {
  const auto found = fields.find(key);
  return found == fields.end() ? std::string() : found->second;
}

// Turns ffprobe's fraction into a number: "30000/1001" gives about 29.97 and a plain "25" gives
// 25. Unreadable text and a zero denominator, as in "0/0", give 0.
double Rate(const std::string& fraction) {
  const auto slash = fraction.find('/');
  if (slash == std::string::npos) return ParseDouble(fraction).value_or(0);
  const double denominator = ParseDouble(fraction.substr(slash + 1)).value_or(0);
  return denominator == 0 ? 0 : ParseDouble(fraction.substr(0, slash)).value_or(0) / denominator;
}

// Presets name the encoder but ffprobe reports the codec, so the two that differ are translated
// and other names pass through unchanged.
std::string ProbedVideoCodec(const std::string& encoder) {
  if (encoder == "libx264") return "h264";
  if (encoder == "xvid") return "mpeg4";
  return encoder;
}

std::string ProbedAudioCodec(const std::string& encoder) { return encoder == "libmp3lame" ? "mp3" : encoder; }

// The brand each container writes first in its file.
std::string MajorBrand(const std::string& format) {
  // The trailing blanks belong to the four-character brands. "3gp" is shorter on purpose of the
  // comparison, which cuts the probed brand to this length, so "3gp4" and "3gp5" both match. An
  // unlisted format gives "?" because an empty string would match anything.
  static const std::map<std::string, std::string> brands = {
      {"mp4", "isom"}, {"psp", "MSNV"}, {"ipod", "M4V "}, {"3gp", "3gp"}, {"mov", "qt  "}};
  const auto brand = brands.find(format);
  return brand == brands.end() ? "?" : brand->second;
}

// The parameter is the type number. The clip and the loaded library are static, made once and
// shared by all the types, since neither changes between tests.
class PresetsThroughEngine : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempDir();
    // The blank in the name makes the quoting in the command line and in SplitArguments matter.
    fixture_ = folder_->Folder() + "wide clip.mp4";
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(kFixtureWidth) + "x" +
        std::to_string(kFixtureHeight) + ":rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
        "-ac 2 -c:v libx264 -pix_fmt yuv420p -c:a aac \"" + fixture_ + "\"";
    // Failures here are only recorded; each test asserts on them first, so the cause shows up in
    // its own report.
    fixtureMade_ = std::system(command.c_str()) == 0;
    engine_ = dlopen((test::AppFolder() + "libVelaMMConvert.so").c_str(), RTLD_NOW);
    // Read at once, because a later dl call may replace or clear the message.
    if (!engine_) engineError_ = dlerror();
  }
  static void TearDownTestSuite() {
    if (engine_) dlclose(engine_);
    engine_ = nullptr;
    delete folder_;
    folder_ = nullptr;
  }

  static test::TempDir* folder_;
  static std::string fixture_;
  static bool fixtureMade_;
  static void* engine_;
  static std::string engineError_;
};

test::TempDir* PresetsThroughEngine::folder_ = nullptr;
std::string PresetsThroughEngine::fixture_;
bool PresetsThroughEngine::fixtureMade_ = false;
void* PresetsThroughEngine::engine_ = nullptr;
std::string PresetsThroughEngine::engineError_;

TEST_P(PresetsThroughEngine, EveryPresetGivesWhatItPromises) {
  const int type = GetParam();
  ASSERT_TRUE(fixtureMade_) << "ffmpeg could not make the fixture";
  ASSERT_NE(engine_, nullptr) << "engine library not loaded: " << engineError_;
  // dlsym returns an untyped address, so nothing checks this signature against the library; it has
  // to be kept in step by hand.
  const auto convert = reinterpret_cast<ConvertFileExFunction>(dlsym(engine_, "ConvertFileEx"));
  ASSERT_NE(convert, nullptr) << "the engine has no ConvertFileEx";

  TProFileList list;
  ASSERT_TRUE(list.LoadFromFile(test::AppFolder() + "Preset/type" + std::to_string(type) + ".pre"));
  const auto settings = list.Settings();
  ASSERT_GT(list.Count(), 0);
  for (int i = 0; i < list.Count(); ++i) {
    const auto preset = list.Item(i);
    SCOPED_TRACE("type " + std::to_string(type) + ", " + preset->FProfileName);
    // The settings reach the run the way the page hands them over.
    auto run = MakeRunSettings(ChoicesShowing(*preset), preset->FProfileName, true, 100);
    ASSERT_TRUE(run) << run.message();
    TProfileOout& out = *run.value();
    // ComputeLetterbox takes no arguments, so the source size must be in the object before the
    // call, and both come before the options are put into the command line.
    out.SourceWidth = kFixtureWidth;
    out.SourceHeight = kFixtureHeight;
    out.ComputeLetterbox();

    // Type and index give each preset its own file, so an earlier output cannot satisfy the
    // existence check.
    const std::string target =
        folder_->Folder() + "type" + std::to_string(type) + " preset" + std::to_string(i) + settings->FileExt();
    const std::string line = VideoCommandLine(out, fixture_, settings->FileFormat(), target);
    std::vector<std::string> arguments = SplitArguments(line);
    // These pointers reach into the strings of arguments, which must stay alive and unchanged
    // until convert returns. The closing null is not part of the count passed.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Zeroed so that the failure message prints as empty text if the engine writes nothing.
    char errorText[1025] = {};
    convert(static_cast<std::int32_t>(arguments.size()), argv.data(), KeepGoing, nullptr, errorText, sizeof errorText);
    ASSERT_TRUE(std::filesystem::exists(target)) << line << "\nengine: " << errorText;

    const Probe probe = ProbeFile(target);
    // For "176x144" x is 3, giving "176" before it and "144" after.
    const auto x = preset->FVideoSize.find('x');
    EXPECT_EQ(Field(probe.video, "codec_name"), ProbedVideoCodec(preset->FVideoFormat));
    EXPECT_EQ(Field(probe.video, "width"), preset->FVideoSize.substr(0, x));
    EXPECT_EQ(Field(probe.video, "height"), preset->FVideoSize.substr(x + 1));
    const double rate = Rate(Field(probe.video, "r_frame_rate"));
    // One percent lets 29.97 pass for 30. An unreadable preset rate becomes -1, whose tolerance is
    // negative, so the check fails.
    const double wanted = ParseDouble(preset->FVideoFR).value_or(-1);
    EXPECT_NEAR(rate, wanted, wanted * 0.01);
    EXPECT_EQ(Field(probe.audio, "codec_name"), ProbedAudioCodec(preset->FAudioFormat));
    EXPECT_EQ(Field(probe.audio, "channels"), std::to_string(preset->FChannel));
    EXPECT_EQ(Field(probe.audio, "sample_rate"), preset->FAudioFR);
    const std::string brand = Field(probe.container, "tag:major_brand");
    EXPECT_EQ(brand.substr(0, MajorBrand(settings->FileFormat()).size()), MajorBrand(settings->FileFormat()));
    // Accepts 1.25 to 1.75 seconds; an uncut 2 second clip or a missing duration, read as 0, falls
    // outside.
    const double duration = ParseDouble(Field(probe.container, "duration")).value_or(0);
    EXPECT_NEAR(duration, kFixtureSeconds, 0.25);
  }
}

// Each number selects Preset/type<number>.pre and also names the test, as in Type3, so a failing
// type can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(AllTypes, PresetsThroughEngine, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace
}  // namespace vela
