// Runs of the desktop program's batch on sources as people have them, through every type.
#include <gtest/gtest.h>

#include <algorithm>

#include "media_tools.h"
#include "temp_dir.h"
#include "qt_app.h"
#include "run_fixture.h"

namespace vela {
namespace {

class PictureRuns : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { test::Application(); }
};

// A phone held upright films a grey scene with a white square at its top left; the phone stores
// it sideways with the turn that shows it upright, as every phone does.
TEST_P(PictureRuns, PhoneVideosComeOutUpright) {
  const int type = GetParam();
  test::RunFixture f(type, 0);
  const std::string stored = f.media.File("sideways.mp4");
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i \"color=c=0x808080:s=360x640:r=25,drawbox=x=0:y=0:w=90:h=90:color=white:"
                      "t=fill,transpose=cclock\" -f lavfi -i sine=sample_rate=44100 -t 2 -c:v libx264 "
                      "-preset ultrafast -c:a aac '" +
                      stored + "'"));
  const std::string phone = f.media.File("phone.mp4");
  ASSERT_TRUE(test::MakeMedia("-i '" + stored + "' -c copy -metadata:s:v:0 rotate=270 '" + phone + "'"));
  ASSERT_TRUE(f.Add(phone));
  EXPECT_EQ(f.sources.Item(0).FVideoWidth, 360);
  EXPECT_EQ(f.sources.Item(0).FVideoHeight, 640);
  EXPECT_EQ(f.sources.Item(0).FVideoRotation, 90);
  ASSERT_TRUE(f.RunToEnd());
  ASSERT_EQ(f.run->Results().converted, 1) << testing::PrintToString(f.console->log);

  const std::string target = f.sources.Item(0).ReadText(kDestFileAttribute);
  const auto video = test::ProbeStream(target, "v:0");
  EXPECT_EQ(video.count("rotation"), 0u) << "turned in the pictures, not by a tag";
  const int width = std::stoi(video.at("width"));
  const int height = std::stoi(video.at("height"));
  // H.263 pixels are 12:11 wide.
  const double pixel = video.at("sample_aspect_ratio") == "12:11" ? 12.0 / 11 : 1.0;
  const auto grey = test::GreyFrame(target, width, height, 1.0);
  ASSERT_FALSE(grey.empty());
  const test::PixelArea picture = test::BrightArea(grey, width, 60);  // within the black bars
  const test::PixelArea square = test::BrightArea(grey, width, 200);
  EXPECT_NEAR(picture.Width() * pixel / picture.Height(), 360.0 / 640, 0.06) << "upright, not on its side";
  EXPECT_LT(square.MiddleX(), picture.MiddleX()) << "the square stays at the left";
  EXPECT_LT(square.MiddleY(), picture.MiddleY()) << "and at the top";
  EXPECT_NE(std::find_if(f.console->log.begin(), f.console->log.end(),
                         [](const std::string& line) { return line.find("turned upright") != std::string::npos; }),
            f.console->log.end());
}

INSTANTIATE_TEST_SUITE_P(EveryType, PictureRuns, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

// Whether the file holds `text` in UTF-16LE, as the PSP's own atom keeps its title.
bool HoldsWideText(const std::string& path, const std::string& text) {
  std::string wide;
  for (const char c : text) {
    wide.push_back(c);
    wide.push_back('\0');
  }
  return test::ReadFile(path).find(wide) != std::string::npos;
}

// The PSP lists a video by its title: the source's own, else the file's name.
TEST(PspTitles, ComeFromTheSourceElseItsName) {
  test::Application();
  test::RunFixture f(2, 0);
  const std::string titled = f.media.File("holiday.mp4");
  const std::string untitled = f.media.File("untitled clip.mp4");
  for (const auto& [path, tag] : {std::pair{titled, " -metadata title='Our holiday'"}, std::pair{untitled, ""}}) {
    ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine -t 1 -c:v mpeg4 -c:a aac" +
                                std::string(tag) + " '" + path + "'"));
    ASSERT_TRUE(f.Add(path));
  }
  ASSERT_TRUE(f.RunToEnd());
  ASSERT_EQ(f.run->Results().converted, 2);
  EXPECT_TRUE(HoldsWideText(f.sources.Item(0).ReadText(kDestFileAttribute), "Our holiday"));
  EXPECT_TRUE(HoldsWideText(f.sources.Item(1).ReadText(kDestFileAttribute), "untitled clip"));
}

}  // namespace
}  // namespace vela
