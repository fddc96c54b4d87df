// What becomes of the source's pictures, judged by ffprobe and by the pictures themselves: a
// circle that must stay round, fields that must not comb, colours that must read as they did.

#include <algorithm>
#include <numeric>

#include "conversion_fixture.h"
#include "engine/file_convert_thread.h"
#include "preset_line.h"

namespace vela::test {
namespace {

using Pictures = ConversionTest;

// Types and rows of the shipped presets the tests use.
constexpr int kIpod = 1, kIpod43Standard = 1, kIpodTv43 = 4, kIpodSmall = 0;
constexpr int kMp4 = 5, kMp4Wide = 1, kMp4Hd = 4;
constexpr int k3gp = 6, k3gpStandard = 1;

// A white disc on grey, drawn round on a `shown` canvas and stored squeezed or stretched to
// `stored` with pixels of `aspect`, as a camera or a DVD keeps it.
std::string DiscArguments(const std::string& shown, const std::string& stored, const std::string& aspect) {
  return "-f lavfi -i color=white:size=" + shown +
         ":rate=25 -t 1 -vf \"geq=lum='if(lt(hypot(X-W/2\\,Y-H/2)\\,H/4)\\,235\\,128)':cb=128:cr=128,scale=" + stored +
         ",setsar=" + aspect + "\" -c:v libx264 -preset ultrafast -crf 10";
}

TEST_F(Pictures, AnamorphicSourcesComeOutRound) {
  const struct {
    const char* name;
    std::string source;
    int shownWidth, shownHeight;  // as the report must give the source
    int type, row;
    double pixelWidth;  // of the output's pixels
  } cases[] = {
      {"PAL 16:9", Made("pal169.mkv", DiscArguments("1024x576", "720:576", "64/45")), 1024, 576, kMp4, kMp4Wide, 1},
      {"NTSC 4:3", Made("ntsc43.mkv", DiscArguments("640x480", "720:480", "8/9")), 640, 480, kIpod, kIpodTv43, 1},
      {"HDV", Made("hdv.mkv", DiscArguments("1920x1080", "1440:1080", "4/3")), 1920, 1080, kMp4, kMp4Hd, 1},
      {"PAL 16:9 into H.263's 12:11 pixels", Made("pal169.mkv", ""), 1024, 576, k3gp, k3gpStandard, 12.0 / 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder_.File("round.mp4");
    const PresetLine line = LineFor(c.source, c.type, c.row, target, 0, 1);
    EXPECT_EQ(line.source->FVideoWidth, c.shownWidth);
    EXPECT_EQ(line.source->FVideoHeight, c.shownHeight);
    TFileConvertExThread worker(AppFolder(), line.commandLine);
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    const auto video = ProbeStream(target, "v:0");
    EXPECT_EQ(video.at("sample_aspect_ratio"), c.pixelWidth == 1 ? "1:1" : "12:11");
    const int width = std::stoi(video.at("width"));
    const int height = std::stoi(video.at("height"));
    const PixelArea disc = BrightArea(GreyFrame(target, width, height, 0.5), width, 200);
    ASSERT_GT(disc.Height(), 20);
    EXPECT_NEAR(disc.Width() * c.pixelWidth / disc.Height(), 1.0, 0.05) << disc.Width() << "x" << disc.Height();
  }
  // The H.263 bitstream says 12:11 too.
  const std::string target = folder_.File("round.mp4");
  const std::string raw = folder_.File("round.h263");
  ASSERT_TRUE(MakeMedia("-i '" + target + "' -c copy -f h263 '" + raw + "'"));
  EXPECT_EQ(ProbeStream(raw, "v:0").at("sample_aspect_ratio"), "12:11");
}

// Pictures moving fast enough that two fields of one frame differ.
std::string MovingBox(const std::string& size, const std::string& rate) {
  return "-f lavfi -i \"color=c=0x404040:s=" + size + ":r=" + rate + "[bg];color=c=white:s=96x240:r=" + rate +
         "[box];[bg][box]overlay=x='mod(t*400\\," + "600)':y=60\"";
}

TEST_F(Pictures, InterlacedAndTelecinedSourcesComeOutWithoutCombing) {
  const struct {
    const char* name;
    std::string source;
    int type, row;
    const char* rate;
    const char* note;  // in the engine's notes; null for none about the fields
  } cases[] = {
      {"1080i, top field first",
       Made("i1080.mp4", MovingBox("1920x1080", "50") + " -t 2 -vf tinterlace=interleave_top,fieldorder=tff "
                                                        "-c:v libx264 -preset ultrafast -crf 14 -flags +ildct+ilme "
                                                        "-x264opts tff=1"),
       kMp4, kMp4Hd, "25/1", "deinterlaced with bwdif"},
      {"telecined film",
       Made("telecined.mp4", MovingBox("720x480", "24000/1001") +
                                 " -t 3 -vf telecine=pattern=23 -c:v libx264 -preset ultrafast -crf 10"),
       kIpod, kIpodTv43, "24000/1001", "inverse telecine"},
      {"progressive", Made("progressive.mp4", MovingBox("640x480", "25") + " -t 2 -c:v libx264 -preset ultrafast"),
       kIpod, kIpodTv43, "25/1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder_.File("fields.mp4");
    TFileConvertExThread worker(AppFolder(), LineFor(c.source, c.type, c.row, target, 0, 2).commandLine);
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    const auto video = ProbeStream(target, "v:0");
    EXPECT_EQ(video.at("r_frame_rate"), c.rate);
    const FieldVerdicts fields = DetectFields(target);
    EXPECT_GT(fields.progressive, 40);
    EXPECT_LE(fields.interlaced, 2) << "combed pictures";
    // Film put back together has each of its pictures once.
    EXPECT_GE(DistinctPictures(target), std::stoi(video.at("nb_frames")) - 2);
    if (c.note) {
      EXPECT_NE(worker.DamageNote().find(c.note), std::string::npos) << worker.DamageNote();
    } else {
      EXPECT_EQ(worker.DamageNote().find("field"), std::string::npos) << worker.DamageNote();
      EXPECT_EQ(worker.DamageNote().find("telecine"), std::string::npos) << worker.DamageNote();
    }
  }
}

// Red as a player decodes it: by the tags, or, untagged, by the picture's size.
TEST_F(Pictures, ColoursAreKeptOrConvertedAndAlwaysSaid) {
  const std::string red =
      "-f lavfi -i color=c=0xFA0000:s=1280x720:rate=25 -t 1 -vf "
      "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p -c:v libx264 -preset ultrafast "
      "-qp 0";
  const struct {
    const char* name;
    std::string source;
    int type, row;
    const char* space;
  } cases[] = {
      {"BT.709 kept for an MP4 player",
       Made("red709.mp4", red + " -color_primaries bt709 -color_trc bt709 -colorspace bt709"), kMp4, kMp4Wide, "bt709"},
      {"BT.709 made BT.601 for the iPod", Made("red709.mp4", ""), kIpod, kIpod43Standard, "smpte170m"},
      {"untagged HD taken as BT.709", Made("red-untagged.mp4", red), kMp4, kMp4Wide, "bt709"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder_.File("colours.mp4");
    TFileConvertExThread worker(AppFolder(), LineFor(c.source, c.type, c.row, target, 0, 1).commandLine);
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    const auto video = ProbeStream(target, "v:0");
    EXPECT_EQ(video.at("color_space"), c.space);
    const int width = std::stoi(video.at("width"));
    const int height = std::stoi(video.at("height"));
    const auto rgb = DecodedFrame(target, width, height, 0.5, "rgb24", 3);
    ASSERT_FALSE(rgb.empty());
    const std::size_t middle = (static_cast<std::size_t>(height / 2) * width + width / 2) * 3;
    EXPECT_NEAR(rgb[middle], 247, 5) << "red as the source shows it";
    EXPECT_LT(rgb[middle + 1], 12);
    EXPECT_LT(rgb[middle + 2], 12);
  }
}

TEST_F(Pictures, BlackBordersAreCutAwayOnRequest) {
  // A wide film with its bars in the picture, 640x272 inside 640x480.
  const std::string source = Made("barred.mp4",
                                  "-f lavfi -i color=c=0xC0C0C0:size=640x272:rate=25 -t 1 -vf pad=640:480:0:104 "
                                  "-c:v libx264 -preset ultrafast");
  for (const bool crop : {false, true}) {
    SCOPED_TRACE(crop ? "cropped" : "as it is");
    const std::string target = folder_.File("cropped.mp4");
    TFileConvertExThread worker(AppFolder(), LineFor(source, kMp4, kMp4Wide, target, 0, 1, [&](TProfileOout& out) {
                                               out.FAutoCrop = crop;
                                             }).commandLine);
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    const auto grey = GreyFrame(target, 640, 360, 0.5);
    ASSERT_FALSE(grey.empty());
    // The film fills the width of the 640x360 frame once its bars are gone; with them, the 4:3
    // frame is shown whole, narrower, its bars shrunk with it.
    const auto brightAt = [&](int x, int y) { return grey[static_cast<std::size_t>(y) * 640 + x] > 150; };
    EXPECT_EQ(brightAt(4, 180), crop);
    EXPECT_EQ(brightAt(320, 60), crop);
    EXPECT_FALSE(brightAt(320, 20)) << "bars above the film either way";
    EXPECT_EQ(worker.DamageNote().find("640x272 of 640x480") != std::string::npos, crop) << worker.DamageNote();
  }
}

// A source at a rate the player takes keeps it, up to the preset's: no picture is shown twice.
TEST_F(Pictures, SourceKeepsItsRateWhereThePlayerTakesIt) {
  const struct {
    const char* name;
    const char* rate;
    int type, row;
    const char* written;
  } cases[] = {
      {"25 on a 29.97 preset", "25", kIpod, kIpod43Standard, "25/1"},
      {"23.976 on a 29.97 preset", "24000/1001", kIpod, kIpod43Standard, "24000/1001"},
      {"29.97 on a 15 preset", "30000/1001", kIpod, kIpodSmall, "15/1"},
      {"50, which the player does not list", "50", kMp4, kMp4Wide, "2997/100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = folder_.File("rate.mp4");
    ASSERT_TRUE(MakeMedia(std::string("-f lavfi -i testsrc2=size=320x240:rate=") + c.rate +
                          " -t 2 -c:v libx264 -preset ultrafast '" + source + "'"));
    const std::string target = folder_.File("rated.mp4");
    TFileConvertExThread worker(AppFolder(), LineFor(source, c.type, c.row, target, 0, 2).commandLine);
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    const auto video = ProbeStream(target, "v:0");
    EXPECT_EQ(video.at("r_frame_rate"), c.written);
    EXPECT_GE(DistinctPictures(target), std::stoi(video.at("nb_frames")) - 1) << "repeated pictures";
  }
}

}  // namespace
}  // namespace vela::test
