// Proof that the shipped presets are real: one wide-screen fixture is converted with every preset
// of every type through the engine, with the command line the run builds, and ffprobe judges the
// output's container, codecs, frame, rate and sound, and the profile, level and B-frames against
// what the type's player decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/number_text.h"
#include "driver/command_lines.h"
#include "engine/file_convert_thread.h"
#include "media_tools.h"
#include "model/output_type_presets.h"
#include "model/output_types.h"
#include "model/preset.h"
#include "model/preset_choices.h"
#include "model/profile_out.h"
#include "temp_dir.h"

namespace vela {
namespace {

// The fixture has a 16:9 picture, and the suite makes it 2 s long. Converting just 1.5 s of it
// lets the duration check also show that the time limit reached the engine.
constexpr int kFixtureWidth = 640;
constexpr int kFixtureHeight = 360;
constexpr double kFixtureSeconds = 1.5;

// Presets name the encoder while ffprobe names the codec in the file, so the two must be mapped
// before they are compared. Names without an entry are the same on both sides.
std::string ProbedVideoCodec(const std::string& encoder) {
  if (encoder == "libx264") return "h264";
  if (encoder == "xvid") return "mpeg4";
  return encoder;
}

std::string ProbedAudioCodec(const std::string& encoder) { return encoder == "libmp3lame" ? "mp3" : encoder; }

// The brand each container writes first in its file.
std::string MajorBrand(const std::string& format) {
  // Brands are four characters long, padded with blanks. 3gp is listed with three because its
  // fourth character is a version digit, so callers compare just as many characters as the entry
  // has. A format without an entry gives "?", which makes the comparison fail rather than pass
  // unnoticed.
  static const std::map<std::string, std::string> brands = {
      {"mp4", "isom"}, {"psp", "MSNV"}, {"ipod", "M4V "}, {"3gp", "3gp"}, {"mov", "qt  "}};
  const auto brand = brands.find(format);
  return brand == brands.end() ? "?" : brand->second;
}

// ffprobe writes rates as fractions: "30000/1001" becomes 29.97 and "25/1" becomes 25. Text
// without a slash is read as a plain number; unreadable text or a zero denominator gives 0, which
// no real preset rate matches.
double Rate(const std::string& fraction) {
  const auto slash = fraction.find('/');
  if (slash == std::string::npos) return ParseDouble(fraction).value_or(0);
  const double denominator = ParseDouble(fraction.substr(slash + 1)).value_or(0);
  return denominator == 0 ? 0 : ParseDouble(fraction.substr(0, slash)).value_or(0) / denominator;
}

// What each type's player decodes, as its maker documents it.
struct PlayerLimits {
  std::set<std::string> h264Profiles;  // as ffprobe names them
  // The 0 beside an empty profile set goes with a player that takes no H.264 at all: any such
  // output fails the profile check.
  int maxH264Level;                    // 30 for 3.0
  bool h264BFrames;
  bool mpeg4Simple;  // MPEG-4 Simple Profile only
};

// By the player each type names.
const std::map<std::string, PlayerLimits> kPlayers = {
    {"iPod", {{"Baseline", "Constrained Baseline"}, 30, false, true}},
    {"PSP", {{"Baseline", "Constrained Baseline", "Main"}, 30, true, true}},
    {"PDA", {{"Baseline", "Constrained Baseline"}, 30, false, true}},
    {"Apple TV", {{"Baseline", "Constrained Baseline", "Main"}, 31, true, false}},
    {"MP4", {{"Baseline", "Constrained Baseline", "Main", "High"}, 40, true, false}},
    {"3GP", {{}, 0, false, true}},
};

class ShippedPresets : public ::testing::TestWithParam<int> {
 protected:
  // The clip is encoded once and shared by all types. Its name contains a blank on purpose of the
  // path handling: the shell command quotes it, and the engine's command line has to keep it in
  // one piece. Success is only stored here and asserted by each test.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempDir>();
    fixture_ = folder_->File("wide clip.mp4");
    fixtureMade_ = test::MakeMedia("-f lavfi -i testsrc2=size=" + std::to_string(kFixtureWidth) + "x" +
                                   std::to_string(kFixtureHeight) +
                                   ":rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
                                   "-ac 2 -c:v libx264 -pix_fmt yuv420p -c:a aac '" +
                                   fixture_ + "'");
  }
  // Lets go of the shared folder when the suite ends instead of at program exit.
  static void TearDownTestSuite() { folder_.reset(); }

  static std::unique_ptr<test::TempDir> folder_;
  static std::string fixture_;
  static bool fixtureMade_;
};

std::unique_ptr<test::TempDir> ShippedPresets::folder_;
std::string ShippedPresets::fixture_;
bool ShippedPresets::fixtureMade_ = false;

TEST_P(ShippedPresets, EveryPresetGivesWhatItPromises) {
  const int type = GetParam();
  ASSERT_TRUE(fixtureMade_) << "ffmpeg could not make the fixture";

  TProFileList list;
  ASSERT_TRUE(list.LoadFromFile(test::AppFolder() + kPresetFolder + OutputTypeFileName(type, kPresetFileExtension)));
  const auto settings = list.Settings();
  ASSERT_GT(list.Count(), 0);
  const auto limits = kPlayers.find(settings->Player());
  ASSERT_NE(limits, kPlayers.end()) << "what does the player \"" << settings->Player() << "\" decode?";
  const PlayerLimits& player = limits->second;
  for (int i = 0; i < list.Count(); ++i) {
    const auto preset = list.Item(i);
    SCOPED_TRACE("type " + std::to_string(type) + ", " + preset->FProfileName);
    // The settings reach the run the way the page hands them over.
    auto run = MakeRunSettings(ChoicesShowing(*preset), preset->FProfileName, true, 100);
    ASSERT_TRUE(run) << run.message();
    TProfileOout& out = *run.value();
    out.SourceWidth = kFixtureWidth;
    out.SourceHeight = kFixtureHeight;
    out.ComputeLetterbox();
    UseTypeSettings(*settings, out);

    const std::string target =
        folder_->File("type" + std::to_string(type) + " preset" + std::to_string(i) + settings->FileExt());
    TFileConvertExThread worker(test::AppFolder(), VideoCommandLine(fixture_, 0, kFixtureSeconds * 1000000, out,
                                                                    settings->FileFormat(), target));
    const Status converted = worker.Run();
    ASSERT_TRUE(converted) << worker.CommandLine << "\nengine: " << converted.message();

    const auto video = test::ProbeStream(target, "v:0");
    const auto audio = test::ProbeStream(target, "a:0");
    const auto container = test::ProbeFormat(target);
    EXPECT_EQ(video.at("codec_name"), ProbedVideoCodec(preset->FVideoFormat));
    // The preset's size, unless that would blow the 640x360 fixture up where the player takes
    // any size ("Same as source" keeps it as it is).
    const bool sameSize = preset->FVideoSize == kSameAsSource;
    const auto x = preset->FVideoSize.find('x');
    const int width = sameSize ? kFixtureWidth : std::stoi(preset->FVideoSize.substr(0, x));
    const int height = sameSize ? kFixtureHeight : std::stoi(preset->FVideoSize.substr(x + 1));
    const bool blownUp = std::min(width, height * kFixtureWidth / kFixtureHeight) > kFixtureWidth;
    const bool keepsFixture = !settings->FixedFrameSizes() && blownUp;
    EXPECT_EQ(video.at("width"), std::to_string(keepsFixture ? kFixtureWidth : width));
    EXPECT_EQ(video.at("height"), std::to_string(keepsFixture ? kFixtureHeight : height));
    // The fixture's 25 frames a second where the type lists that rate and the preset allows it.
    const double presetRate = ParseDouble(preset->FVideoFR).value_or(1000);
    const TextList rates = settings->VideoFrameRates();
    const bool keeps25 = std::find(rates.begin(), rates.end(), "25.00") != rates.end() && presetRate >= 25;
    const double wanted = keeps25 ? 25 : presetRate;
    EXPECT_NEAR(Rate(video.at("r_frame_rate")), wanted, wanted * 0.01);
    // Players start at once: the index lies before the pictures.
    const auto boxes = test::TopLevelBoxes(target);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    EXPECT_LT(moov - boxes.begin(), std::find(boxes.begin(), boxes.end(), "mdat") - boxes.begin());
    EXPECT_EQ(audio.at("codec_name"), ProbedAudioCodec(preset->FAudioFormat));
    EXPECT_EQ(audio.at("channels"), std::to_string(preset->FChannel));
    EXPECT_EQ(audio.at("sample_rate"), preset->FAudioFR);
    const std::string brand = container.count("TAG:major_brand") ? container.at("TAG:major_brand") : "";
    EXPECT_EQ(brand.substr(0, MajorBrand(settings->FileFormat()).size()), MajorBrand(settings->FileFormat()));
    EXPECT_NEAR(test::ToNumber(container.at("duration")), kFixtureSeconds, 0.25);

    // Within what the player decodes.
    if (video.at("codec_name") == "h264") {
      EXPECT_TRUE(settings->ProfileFor(preset->FVideoFormat)) << "every H.264 preset states its profile";
      EXPECT_EQ(player.h264Profiles.count(video.at("profile")), 1u) << video.at("profile");
      EXPECT_GT(std::stoi(video.at("level")), 0);
      EXPECT_LE(std::stoi(video.at("level")), player.maxH264Level);
      if (!player.h264BFrames) {
        EXPECT_EQ(video.at("has_b_frames"), "0");
      }
    }
    if (video.at("codec_name") == "mpeg4" && player.mpeg4Simple) {
      EXPECT_EQ(video.at("profile"), "Simple Profile");
      EXPECT_EQ(video.at("has_b_frames"), "0");
    }
    if (video.at("codec_name") == "h263") {
      // 12:11 pixels in the container, as the bitstream has them; a level of its profile 0.
      EXPECT_EQ(video.at("sample_aspect_ratio"), "12:11");
      EXPECT_TRUE(std::set<int>({10, 20, 30, 45}).count(test::H263BoxLevel(target))) << test::H263BoxLevel(target);
    }
  }
}

// Every type the program finds; from the compiled-in folder, as the cases are listed before the
// environment is set.
INSTANTIATE_TEST_SUITE_P(AllTypes, ShippedPresets,
                         ::testing::ValuesIn(FindOutputTypes(std::string(VELA_APP_DIR) + "/")),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace
}  // namespace vela
