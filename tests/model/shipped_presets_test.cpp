// The preset files the build ships: each type's container and extension, and presets a user can
// pick from the type's own lists with codecs and sizes the engine encodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "core/number_text.h"
#include "model/output_type_presets.h"
#include "model/output_types.h"
#include "model/preset.h"
#include "temp_dir.h"

namespace vela {
namespace {

// Every type the program finds, as both programs find them; from the compiled-in folder, as the
// cases are listed before the environment is set.
std::vector<int> ShippedTypes() { return FindOutputTypes(std::string(VELA_APP_DIR) + "/"); }

// Matching is by exact text, so a codec newly offered in a preset file fails the tests until its
// name is added here.
const std::set<std::string> kEngineVideoCodecs = {"mpeg4", "xvid", "h264", "libx264", "h263"};
const std::set<std::string> kEngineAudioCodecs = {"aac", "mp3", "libmp3lame"};
const std::set<std::string> kH263Sizes = {"128x96", "176x144", "352x288", "704x576", "1408x1152"};
// Rates both the AAC and the MP3 encoders take.
const std::set<std::string> kSampleRates = {"8000",  "11025", "12000", "16000", "22050",
                                            "24000", "32000", "44100", "48000"};

// Compares text, not numbers: "30" is not found in a list that holds "30.0".
bool Has(const TextList& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A failed load is only recorded, since a fatal assertion needs a void function; the caller still
// gets a list and goes on with it.
std::unique_ptr<TProFileList> Load(int type) {
  auto list = std::make_unique<TProFileList>();
  EXPECT_TRUE(list->LoadFromFile(test::AppFolder() + kPresetFolder + OutputTypeFileName(type, kPresetFileExtension)));
  return list;
}

TEST(ShippedTypes, EachNamesItsPlayerAndFolder) {
  const std::vector<int> types = ShippedTypes();
  ASSERT_FALSE(types.empty());
  std::set<std::string> players;
  for (const int type : types) {
    SCOPED_TRACE("type " + std::to_string(type));
    // The list is a temporary gone after this statement, so what Settings() returns has to stay
    // valid without it.
    const auto settings = Load(type)->Settings();
    EXPECT_FALSE(settings->Player().empty());
    EXPECT_TRUE(players.insert(settings->Player()).second) << "two types for " << settings->Player();
    EXPECT_FALSE(settings->OutputFolder().empty());
    EXPECT_EQ(settings->OutputFolder().find('/'), std::string::npos) << "one sub-folder";
  }
}

class ShippedPresets : public ::testing::TestWithParam<int> {};

// The type's lists are checked against the engine's sets first, then each preset against those
// lists; the two steps together show that a preset's codecs are ones the engine takes.
TEST_P(ShippedPresets, OfferWhatThePlayerPlays) {
  const auto loaded = Load(GetParam());
  const TProFileList& list = *loaded;
  const auto settings = list.Settings();
  EXPECT_EQ(settings->OutType(), 0);
  // Searching backwards from position 0 can match only at the start: ".mp4" gives 0, "mp4" gives
  // npos.
  EXPECT_EQ(settings->FileExt().rfind('.', 0), 0u) << settings->FileExt();
  EXPECT_FALSE(settings->FileFormat().empty());
  EXPECT_EQ(settings->OutputFormats(), (TextList{settings->FileFormat()}));

  // An empty list passes these loops, but the presets below then fail, as their values must be
  // found in it.
  for (const std::string& codec : settings->VideoFormats()) EXPECT_TRUE(kEngineVideoCodecs.count(codec)) << codec;
  for (const std::string& codec : settings->AudioFormats()) EXPECT_TRUE(kEngineAudioCodecs.count(codec)) << codec;
  for (const std::string& rate : settings->AudioSampleRates()) EXPECT_TRUE(kSampleRates.count(rate)) << rate;
  const bool offersH263 = Has(settings->VideoFormats(), "h263");
  for (const std::string& size : settings->VideoSizes()) {
    SCOPED_TRACE(size);
    if (size == kSameAsSource) {
      EXPECT_FALSE(settings->FixedFrameSizes()) << "a type of fixed sizes cannot keep the source's";
      continue;
    }
    const auto x = size.find('x');
    // Ends the whole test for this type, because without an "x" the substr calls below would read
    // the full text as both numbers.
    ASSERT_NE(x, std::string::npos);
    // "352x288" has its x at 3, giving 352 from the first three characters and 288 from position 4
    // on.
    const auto width = ParseInt32(size.substr(0, x));
    const auto height = ParseInt32(size.substr(x + 1));
    ASSERT_TRUE(width && height);
    EXPECT_TRUE(*width > 0 && *height > 0 && *width % 2 == 0 && *height % 2 == 0);
    // Any codec may be chosen with any size, so a list with H.263 holds only its sizes.
    if (offersH263) {
      EXPECT_TRUE(kH263Sizes.count(size));
    }
  }
  for (const std::string& rate : settings->VideoFrameRates()) {
    // Text that does not parse counts as 0 and so fails like a rate of zero.
    EXPECT_TRUE(rate == kSameAsSource || ParseDouble(rate).value_or(0) > 0) << rate;
  }
  for (const TextList& numbers : {settings->VideoBitrates(), settings->AudioBitrates()}) {
    for (const std::string& number : numbers) EXPECT_TRUE(ParseDouble(number).value_or(0) > 0) << number;
  }

  ASSERT_GE(list.Count(), 5);
  for (int i = 0; i < list.Count(); ++i) {
    const auto preset = list.Item(i);
    SCOPED_TRACE(preset->FProfileName);
    EXPECT_FALSE(preset->FProfileName.empty());
    EXPECT_FALSE(preset->FCanDel);
    EXPECT_TRUE(Has(settings->VideoFormats(), preset->FVideoFormat));
    EXPECT_TRUE(Has(settings->VideoSizes(), preset->FVideoSize));
    EXPECT_TRUE(Has(settings->VideoFrameRates(), preset->FVideoFR));
    // The video bitrate is a number here, so the list must spell it plainly: 1500 matches "1500"
    // but not "1500.0", which the parsing check above lets through. The audio bitrate is already
    // text and is compared as it stands.
    EXPECT_TRUE(Has(settings->VideoBitrates(), std::to_string(preset->FVideoQ)));
    EXPECT_TRUE(Has(settings->AudioFormats(), preset->FAudioFormat));
    EXPECT_TRUE(Has(settings->AudioSampleRates(), preset->FAudioFR));
    EXPECT_TRUE(Has(settings->AudioBitrates(), preset->FAudioQ));
    EXPECT_TRUE(preset->FChannel == 1 || preset->FChannel == 2);
  }
}

// With no types found there are no cases to run; the check for an empty list in
// EachNamesItsPlayerAndFolder is what fails then.
INSTANTIATE_TEST_SUITE_P(AllTypes, ShippedPresets, ::testing::ValuesIn(ShippedTypes()),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace
}  // namespace vela
