// The engine's media report, read back by the program's parser.

#include <cstring>
#include <vector>

#include "conversion_fixture.h"
#include "engine/engine_api.h"
#include "engine/engine_library.h"
#include "engine/media_report_parser.h"
#include "engine/media_report_request.h"

namespace vela::test {
namespace {

using MediaReport = ConversionTest;

TEST_F(MediaReport, DescribesAFilmThatTheParserReads) {
  const auto report = ReadMediaReport(AppFolder(), WideClip());
  ASSERT_TRUE(report.ok()) << report.message();
  TFileInfo info;
  const auto parsed = info.Parse(report.value());
  // ok() alone would also accept a report that breaks off after a stream line, so the value is
  // checked too.
  ASSERT_TRUE(parsed.ok() && parsed.value()) << report.value();
  // 4 s, give or take 0.05 s, since sound frames need not end exactly with the picture.
  EXPECT_NEAR(static_cast<double>(info.Duration), 4'000'000, 50'000) << "microseconds";
  EXPECT_GT(info.BitRate, 0);
  ASSERT_EQ(info.StreamCount(), 2) << report.value();
  const TStreamInfo video = info.Stream(0);
  EXPECT_EQ(video.Kind, 0);
  EXPECT_EQ(video.Codec, "h264");
  EXPECT_EQ(video.Width, 720);
  EXPECT_EQ(video.Height, 304);
  EXPECT_EQ(video.FrameRate, "25.00");
  const TStreamInfo audio = info.Stream(1);
  EXPECT_EQ(audio.Kind, 1);
  EXPECT_EQ(audio.Codec, "aac");
  EXPECT_EQ(audio.SampleRate, 44100);
  EXPECT_EQ(audio.Channels, 2);
  EXPECT_GT(audio.AudioBitRate, 0);
}

// Matroska and WebM keep no bit rate per stream: the report estimates it from the packets.
TEST_F(MediaReport, StreamsWithoutABitRateGetOneFromTheirPackets) {
  for (const std::string name : {"film.mkv", "film.webm"}) {
    const bool webm = name.ends_with(".webm");
    // WebM takes only a few codecs, so it gets VP8 and Opus, while Matroska also accepts MPEG-4
    // and AAC.
    const std::string film = Made(name, std::string("-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i "
                                                    "sine=sample_rate=48000 -t 3 -b:v 400k -b:a 96k ") +
                                            (webm ? "-c:v libvpx -c:a libopus" : "-c:v mpeg4 -c:a aac"));
    const auto report = ReadMediaReport(AppFolder(), film);
    ASSERT_TRUE(report.ok()) << report.message();
    TFileInfo info;
    ASSERT_TRUE(info.Parse(report.value()).ok());
    ASSERT_EQ(info.StreamCount(), 2) << report.value();
    // The encoder keeps only roughly to its target on three seconds of test picture.
    EXPECT_GT(info.Stream(0).VideoBitRate, 200000) << name << "\n" << report.value();
    EXPECT_LT(info.Stream(0).VideoBitRate, 1000000) << name << "\n" << report.value();
    EXPECT_NEAR(info.Stream(1).AudioBitRate, 96000, 40000) << name << "\n" << report.value();
  }
}

// A song's cover picture is no video: the file is added, and converted, as sound.
TEST_F(MediaReport, CoverPictureIsNotAVideoStream) {
  const std::string cover = Made("cover.jpg", "-f lavfi -i testsrc2=size=200x200 -frames:v 1");
  // The attached_pic disposition is what marks the second stream as a cover; without it the
  // picture would count as ordinary video.
  const std::string song =
      Made("song.mp3", "-f lavfi -i sine=sample_rate=44100 -i '" + cover +
                           "' -t 2 -map 0 -map 1 -c:a libmp3lame -c:v mjpeg -disposition:v attached_pic");
  // If the song had lost its picture while being made, the single stream found below would prove
  // nothing.
  ASSERT_EQ(CountStreams(song, "v"), 1) << "the fixture carries its picture";
  const auto report = ReadMediaReport(AppFolder(), song);
  ASSERT_TRUE(report.ok()) << report.message();
  TFileInfo info;
  ASSERT_TRUE(info.Parse(report.value()).ok());
  ASSERT_EQ(info.StreamCount(), 1) << report.value();
  EXPECT_EQ(info.Stream(0).Kind, 1);
}

TEST_F(MediaReport, FailuresSayWhy) {
  const auto missing = ReadMediaReport(AppFolder(), folder_.File("missing.avi"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("No such file or directory"), std::string::npos) << missing.message();

  // The path has 1 + 300 + 4 = 305 characters, and the message has to name the limit it exceeds.
  const auto tooLong = ReadMediaReport(AppFolder(), "/" + std::string(300, 'x') + ".avi");
  ASSERT_FALSE(tooLong.ok());
  EXPECT_NE(tooLong.message().find("255"), std::string::npos);

  // An empty folder stands in for the program's own. The clip itself is readable, so the failure
  // comes from the engine that cannot be loaded.
  TempDir noEngine;
  EXPECT_FALSE(ReadMediaReport(noEngine.path().string(), WideClip()).ok());
}

// The engine writes no more than the caller's buffer and cuts after a whole line.
TEST_F(MediaReport, NeverWritesPastTheCallersBuffer) {
  auto library = EngineLibrary::Open(AppFolder());
  ASSERT_TRUE(library.ok()) << library.message();
  // The type is taken from the declaration in the engine's header, so the call below is checked
  // against the real signature.
  auto* getFileInfo = library->Find<decltype(::GetFileInfo)>("GetFileInfo");
  ASSERT_NE(getFileInfo, nullptr);
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  // The engine is told of 48 bytes out of 64. The 16 behind them keep their '#' unless it writes
  // too far.
  constexpr int kGiven = 48;
  getFileInfo(buffer, kGiven, WideClip().c_str());
  // strnlen stops at the given size, so a missing terminator yields 48 and fails the next check
  // instead of reading on.
  const std::size_t length = strnlen(buffer, kGiven);
  ASSERT_LT(length, static_cast<std::size_t>(kGiven));
  ASSERT_GT(length, 0u);
  // The length was shown to be above zero, so this index is valid. A newline in last place means
  // that no line was cut in half.
  EXPECT_EQ(buffer[length - 1], '\n');
  EXPECT_EQ(std::string(buffer, length).rfind("duration:", 0), 0u);
  for (std::size_t i = kGiven; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "byte " << i;
}

TEST_F(MediaReport, EngineRefusesWhatExceedsItsContract) {
  auto library = EngineLibrary::Open(AppFolder());
  ASSERT_TRUE(library.ok()) << library.message();
  auto* convert = library->Find<decltype(::ConvertAudioFile)>("ConvertAudioFile");
  auto* convertLine = library->Find<decltype(::ConvertFileEx)>("ConvertFileEx");
  auto* lastError = library->Find<decltype(::GetLastErrorText)>("GetLastErrorText");
  ASSERT_TRUE(convert && convertLine && lastError);

  // All 102 entries point to the same literal, which must not be written to; the cast is there
  // only because the interface takes char*. The number of arguments is what the engine has to
  // refuse, not their content.
  std::vector<char*> arguments(102, const_cast<char*>("-y"));
  char errorText[16];
  std::memset(errorText, '#', sizeof errorText);
  // The buffer has 16 bytes but only 8 are announced: seven characters and the terminator fit, and
  // byte 8 must still hold its '#'.
  EXPECT_EQ(convertLine(102, arguments.data(), nullptr, nullptr, errorText, 8), VELA_RESULT_FAILED);
  EXPECT_EQ(strnlen(errorText, 8), 7u) << "the text is cut to the buffer";
  EXPECT_EQ(errorText[8], '#');

  // The file name alone has 304 characters, so the path is too long wherever the test folder lies.
  const std::string longName = folder_.path().string() + "/" + std::string(300, 'a') + ".mp3";
  EXPECT_EQ(convert(WideClip().c_str(), longName.c_str(), nullptr, nullptr, 64000, 44100, 2, 0, 0, "mp3"),
            VELA_RESULT_FAILED);
  // ConvertAudioFile has no parameter for an error text, so the reason is fetched with a second
  // call. The zeroed buffer reads as an empty string if nothing is written to it.
  char text[1025] = {};
  lastError(text, sizeof text);
  EXPECT_NE(std::string(text).find("longer than 255 characters"), std::string::npos) << text;
}

}  // namespace
}  // namespace vela::test
