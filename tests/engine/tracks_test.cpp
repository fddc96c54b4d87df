// The tracks and extras of a source: the sound track of the preferred language, subtitles as a
// track or burned in, and the file's tags, chapters and cover, judged by ffprobe and ffmpeg.

#include <filesystem>

#include "conversion_fixture.h"
#include "engine/file_convert_thread.h"

namespace vela::test {
namespace {

class Tracks : public ConversionTest {
 protected:
  // 4 s of picture; an English track at a tenth of the French one's level; English
  // subtitles at 0.5-1.5 s and 2.0-3.0 s; a title, artist and date, two chapters, a cover.
  std::string RichClip() {
    const std::string subtitles = folder_.File("rich-subtitles.srt");
    const std::string tags = folder_.File("rich-tags.txt");
    const std::string cover = folder_.File("cover.jpg");
    if (!std::filesystem::exists(tags)) {
      WriteFile(subtitles, kSubtitles);
      WriteFile(tags,
                ";FFMETADATA1\ntitle=Film Title\nartist=Some Artist\ndate=2021\n"
                "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=One\n"
                "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4000\ntitle=Two\n");
      EXPECT_TRUE(MakeMedia("-f lavfi -i color=red:s=200x200 -frames:v 1 '" + cover + "'"));
    }
    return Made("rich.mp4",
                "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=sample_rate=48000 -f lavfi -i "
                "sine=frequency=880:sample_rate=48000 -i '" +
                    subtitles + "' -i '" + tags + "' -i '" + cover +
                    "' -t 4 -map 0 -map 1 -map 2 -map 3 -map 5 -map_metadata 4 -map_chapters 4 -c:v libx264 -preset "
                    "ultrafast -c:a aac -filter:a:0 volume=0.1 -c:s mov_text -c:v:1 mjpeg -disposition:v:1 "
                    "attached_pic -metadata:s:a:0 language=eng -metadata:s:a:1 language=fre "
                    "-metadata:s:s:0 language=eng");
  }
  std::string Line(const std::string& source, const std::string& extra, const std::string& format,
                   const std::string& target) {
    return "ffmpeg.exe -i " + Q(source) +
           " -ss 1.00 -t 3.00 -vcodec h264 -s 320x240 -b 500000 -r 25 -acodec aac "
           "-ac 2 -ar 48000 -ab 128 -vol 255 " +
           extra + " -f " + format + " " + Q(target);
  }

  static constexpr const char* kSubtitles =
      "1\n00:00:00,500 --> 00:00:01,500\nHello there\n\n2\n00:00:02,000 --> 00:00:03,000\nSecond line\n";
};

TEST_F(Tracks, TheSoundTrackOfThePreferredLanguageKeepsItsLanguage) {
  const std::string source = RichClip();
  const struct {
    const char* name;
    const char* option;
    const char* language;
    bool loud;
  } cases[] = {
      {"French asked for", "-alang fre", "fre", true},
      {"a language the file lacks", "-alang ger", "eng", false},
      {"none asked for: the default track", "", "eng", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder_.File("sound.mp4");
    TFileConvertExThread worker(AppFolder(), Line(source, c.option, "mp4", target));
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    EXPECT_EQ(CountStreams(target, "a"), 1);
    EXPECT_EQ(ProbeStream(target, "a:0").at("TAG:language"), c.language);
    const auto peak = PeakLevelDb(target);
    ASSERT_TRUE(peak);
    EXPECT_EQ(*peak > -30, c.loud) << *peak << " dB";  // the sine is at -18 dB, the English track 20 dB lower
  }
}

TEST_F(Tracks, SubtitlesComeAsATrackOrBurnedIntoThePicture) {
  // The same cues, in the source or in a ".srt" file of its name beside it.
  const std::string embedded = RichClip();
  const std::string plain = Made("plain.mp4",
                                 "-f lavfi -i color=c=0x202020:s=320x240:rate=25 -f lavfi -i "
                                 "sine=sample_rate=48000 -t 4 -c:v libx264 -preset ultrafast -c:a aac");
  WriteFile(folder_.File("plain.srt"), kSubtitles);
  for (const std::string& source : {embedded, plain}) {
    SCOPED_TRACE(source);
    const std::string soft = folder_.File("soft.mp4");
    TFileConvertExThread track(AppFolder(), Line(source, "-subtitles soft", "mp4", soft));
    ASSERT_TRUE(track.Run()) << track.ErrorText();
    // Timed from the part's start at 1 s: the first cue is cut to what is left of it.
    EXPECT_EQ(SubtitleText(soft),
              "1\n00:00:00,000 --> 00:00:00,500\nHello there\n\n2\n00:00:01,000 --> 00:00:02,000\nSecond line\n\n");
    EXPECT_EQ(ProbeStream(soft, "s:0").at("TAG:language"), source == embedded ? "eng" : "und");
    EXPECT_NE(track.DamageNote().find("as a track of their own"), std::string::npos) << track.DamageNote();
  }
  // Burned into a dark picture: light text low in the frame while a cue shows, none between.
  const std::string burned = folder_.File("burned.m4v");
  TFileConvertExThread burn(AppFolder(), Line(plain, "-subtitles burn", "ipod", burned));
  ASSERT_TRUE(burn.Run()) << burn.ErrorText();
  EXPECT_EQ(CountStreams(burned, "s"), 0);
  const auto lightPixels = [&](double at) {
    const auto grey = GreyFrame(burned, 320, 240, at);
    return std::count_if(grey.begin() + 160 * 320, grey.end(), [](std::uint8_t value) { return value > 150; });
  };
  EXPECT_GT(lightPixels(0.2), 50) << "the first cue";
  EXPECT_EQ(lightPixels(0.7), 0) << "between the cues";
  EXPECT_GT(lightPixels(1.5), 50) << "the second cue";
}

TEST_F(Tracks, TagsChaptersAndCoverReachTheMp4) {
  const std::string target = folder_.File("tagged.mp4");
  TFileConvertExThread worker(AppFolder(), Line(RichClip(), "", "mp4", target));
  ASSERT_TRUE(worker.Run()) << worker.ErrorText();
  const auto tags = ProbeFormat(target);
  EXPECT_EQ(tags.at("TAG:title"), "Film Title");
  EXPECT_EQ(tags.at("TAG:artist"), "Some Artist");
  EXPECT_EQ(tags.at("TAG:date"), "2021");
  // Chapters of the part from 1 s to 4 s, timed from its start.
  const auto chapters = ProbeChapters(target);
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters[0].title, "One");
  EXPECT_NEAR(chapters[0].start, 0, 0.01);
  EXPECT_NEAR(chapters[0].end, 1, 0.01);
  EXPECT_EQ(chapters[1].title, "Two");
  EXPECT_NEAR(chapters[1].end, 3, 0.01);
  // The cover as an attached picture beside the video.
  EXPECT_EQ(CountStreams(target, "v"), 2);
  EXPECT_EQ(ProbeStream(target, "v:1").at("codec_name"), "mjpeg");
}

}  // namespace
}  // namespace vela::test
