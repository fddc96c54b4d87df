// Device thumbnails: a 160x120 JPEG named like the video with ".THM".

#include <filesystem>

#include "conversion_fixture.h"
#include "engine/device_thumbnail.h"

namespace vela::test {
namespace {

using Thumbnails = ConversionTest;

// Only a dot after the last slash starts an extension, so the folder v1.2 keeps its name and clip
// simply gains .THM. Of several dots only the last one counts: a.b.mp4 gives a.b.THM.
TEST(ThumbnailPathTest, ReplacesOrAddsTheExtension) {
  EXPECT_EQ(ThumbnailPathFor("/out/psp/clip.mp4"), "/out/psp/clip.THM");
  EXPECT_EQ(ThumbnailPathFor("/out/psp/clip"), "/out/psp/clip.THM");
  EXPECT_EQ(ThumbnailPathFor("/out/v1.2/clip"), "/out/v1.2/clip.THM");
  EXPECT_EQ(ThumbnailPathFor("/out/a.b.mp4"), "/out/a.b.THM");
}

TEST_F(Thumbnails, FirstFrameAt160x120BesideTheVideo) {
  const std::string video = folder_.File("clip.mp4");
  std::filesystem::copy_file(WideClip(), video);
  // A copy without an extension makes the loop's second pass take the appending case, giving
  // film.THM instead of a replaced ending.
  const std::string bare = folder_.File("film");
  std::filesystem::copy_file(WideClip(), bare);
  for (const std::string& path : {video, bare}) {
    ASSERT_TRUE(MakeDeviceThumbnail(AppFolder(), path)) << path;
    const auto picture = ProbeStream(ThumbnailPathFor(path), "v:0");
    EXPECT_EQ(picture.at("codec_name"), "mjpeg") << path;
    EXPECT_EQ(picture.at("width"), "160") << path;
    EXPECT_EQ(picture.at("height"), "120") << path;
  }
  EXPECT_TRUE(std::filesystem::exists(folder_.File("clip.THM")));
  EXPECT_TRUE(std::filesystem::exists(folder_.File("film.THM")));
}

TEST_F(Thumbnails, NothingWithoutTheEngineInTheProgramsFolder) {
  const std::string video = folder_.File("clip.mp4");
  std::filesystem::copy_file(WideClip(), video);
  // A fresh temporary folder is passed as the program's folder while the video itself is a good
  // copy, so the refusal can only come from the engine not being there.
  TempDir noEngine;
  EXPECT_FALSE(MakeDeviceThumbnail(noEngine.path().string(), video));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("clip.THM")));
}

// A quote in a name would let the rest of the name act as options of the engine's command line.
TEST_F(Thumbnails, RefusesANameWithAQuote) {
  const std::string video = folder_.File("a\" -f image2 \"b.mp4");
  std::filesystem::copy_file(WideClip(), video);
  EXPECT_FALSE(MakeDeviceThumbnail(AppFolder(), video));
  // The whole folder is searched, not one expected path, because options inside the name could
  // have sent the output to a different file name.
  for (const auto& name : EntriesOf(folder_)) EXPECT_EQ(name.find(".THM"), std::string::npos) << name;
}

}  // namespace
}  // namespace vela::test
