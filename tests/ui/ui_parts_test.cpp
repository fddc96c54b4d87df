// The pieces of the pages that compute what they show: the add dialog's filters, the source's
// texts, the range bar and the button table.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/button_refresh.h"
#include "ui/qt_dialogs.h"
#include "ui/range_track_bar.h"
#include "ui/source_details.h"

namespace vela {
namespace {

// The input is a flat list of label and pattern fields separated by bars. Semicolons between
// patterns become spaces. A label that already ends in its patterns gets them once, in the new
// form, while "Flash movie" has them appended. A pair with empty patterns is dropped, and the
// pairs after it must still line up.
TEST(AddDialogFilters, WindowsPairsBecomeQtFilters) {
  const QStringList filters = QtFileFilters(
      "MPEG-4 video (*.mp4;*.m4v)|*.mp4;*.m4v|Flash movie|*.swf|Broken pair without patterns||All files (*.*)|*.*");
  EXPECT_EQ(filters, QStringList({"MPEG-4 video (*.mp4 *.m4v)", "Flash movie (*.swf)", "All files (*.*)"}));
  EXPECT_TRUE(QtFileFilters("").isEmpty());
}

// Times are in microseconds. The duration carries 999999 on top of the whole seconds, so a text
// that rounded would show one second too many. The end point stays on the whole second, and the
// start is fixed at 15 s, so pass more than 15 seconds to keep the cut in order.
void FillSource(TFileItem& item, std::int64_t seconds) {
  item.FFileName = "clip.avi";
  item.FFileLocation = "/videos/clip.avi";
  item.FFileDuration = seconds * 1000000 + 999999;
  item.FFileBitrate = 1536000;
  item.FVideoFormat = "mpeg4";
  item.FVideoWidth = 640;
  item.FVideoHeight = 480;
  item.FVideoFrameRate = 29.97;
  // In bits per second, like the file's bitrate; the text divides by 1000 and drops the remaining
  // 291.
  item.FVideoBitrate = 1258291;
  item.FAudioFormat = "aac";
  // Already in kbps, unlike the two bitrates above, and cut to 127 rather than rounded to 128.
  item.FAudioBitrate = 127.9;
  item.FAudio_AudioChannel = 2;
  item.FAudio_KHZ = 44100;
  item.FStartPoint = 15 * 1000000;
  item.FEndPoint = seconds * 1000000;
}

TEST(SourceTexts, DetailsAndCellsOfARecord) {
  TFileItem item;
  FillSource(item, 3725);
  const SourceDetails details = DetailsOf(item);
  // 3725 s is 1 h, 2 min and 5 s; the extra 999999 microseconds must not turn it into 01:02:06.
  EXPECT_EQ(details.duration, "01:02:05");
  EXPECT_EQ(details.fileBitrate, "1 536 kbps");
  EXPECT_EQ(details.videoSize, "640x480");
  EXPECT_EQ(details.videoFrameRate, "29.97 fps");
  EXPECT_EQ(details.videoBitrate, "1 258 kbps");
  EXPECT_EQ(details.audioChannel, "Stereo");
  EXPECT_EQ(details.audioBitrate, "127 kbps");
  item.FFileBitrate = 1658000000;
  EXPECT_EQ(DetailsOf(item).fileBitrate, "1 658 000 kbps");
  EXPECT_EQ(details.audioSample, "44100 Hz");
  // The row index counts from zero and the shown number from one, so row 6 reads "7".
  EXPECT_EQ(FileListCellText(item, 6, kColumnNumber), "7");
  EXPECT_EQ(FileListCellText(item, 6, kColumnDuration), "01:02:05");
  // The cut's points to the millisecond (the rest dropped).
  item.FStartPoint = 15'300'999;
  // Rounding the 999 microseconds up would give 15.301.
  EXPECT_EQ(FileListCellText(item, 6, kColumnStart), "00:00:15.300");
  EXPECT_EQ(FileListCellText(item, 6, kColumnEnd), "01:02:05.000");
  EXPECT_EQ(TimesOf(item).begin, "00:00:15.300");
  EXPECT_EQ(FileListCellText(item, 6, kColumnStatus), "");
  EXPECT_EQ(TimesOf(item).total, "01:02:05");

  item.FAudio_AudioChannel = 1;
  EXPECT_EQ(DetailsOf(item).audioChannel, "Mono");
  // A record without streams shows zeros and empty texts.
  const TFileItem bare;
  const SourceDetails empty = DetailsOf(bare);
  EXPECT_EQ(empty.duration, "00:00:00");
  EXPECT_EQ(empty.videoFormat, "");
  EXPECT_EQ(empty.audioChannel, "");
  EXPECT_EQ(empty.fileBitrate, "0 kbps");
  // No picture (a sound file): no size or rate; silence: no sample rate.
  EXPECT_EQ(empty.videoSize, "");
  EXPECT_EQ(empty.videoFrameRate, "");
  EXPECT_EQ(empty.audioSample, "");
}

// A phone's turned picture, a DVD's wide pixels, fields, tracks and what else the file holds.
TEST(SourceTexts, DetailsTellHowThePictureIsStoredAndWhatTheFileHolds) {
  TFileItem item;
  FillSource(item, 60);
  item.FVideoWidth = 1080;
  item.FVideoHeight = 1920;
  item.FVideoCodedSize = "1920x1080";
  item.FVideoRotation = 90;
  item.FVideoPixelAspect = "1:1";
  // The shown size comes first and the stored one in brackets. Square pixels ("1:1") add nothing
  // to the text.
  EXPECT_EQ(DetailsOf(item).videoSize, "1080x1920 (1920x1080 turned 90\u00b0)");
  item.FVideoWidth = 1024;
  item.FVideoHeight = 576;
  item.FVideoCodedSize = "720x576";
  // The record is reused, so the turn has to be cleared before the wide pixels are tested.
  item.FVideoRotation = 0;
  item.FVideoPixelAspect = "64:45";
  item.FVideoFieldOrder = "tt";
  item.FVideoFormat = "mpeg2video";
  const SourceDetails dvd = DetailsOf(item);
  // 720 stored columns times 64/45 make the 1024 shown; the height stays 576.
  EXPECT_EQ(dvd.videoSize, "1024x576 (720x576 64:45 pixels)");
  EXPECT_EQ(dvd.videoFormat, "mpeg2video, interlaced, top field first");
  item.FAudioFormat = "aac";
  item.FAudioTracks = "aac 2ch";
  EXPECT_EQ(DetailsOf(item).audioFormat, "aac") << "one untagged track says no more than its codec";
  item.FAudioTracks = "eng aac 2ch, fre ac3 6ch";
  item.FSubtitleTracks = "ger subrip";
  item.FTitle = "A film";
  item.FChapterCount = 12;
  item.FHasCover = true;
  const SourceDetails film = DetailsOf(item);
  // With two tracks the track list replaces the plain codec name, although FAudioFormat still says
  // "aac".
  EXPECT_EQ(film.audioFormat, "eng aac 2ch, fre ac3 6ch");
  // The extras follow the name in one bracket, joined by semicolons; the item's other fields do
  // not show up here.
  EXPECT_EQ(film.fileName, item.FFileName + "  (title \"A film\"; subtitles ger subrip; 12 chapters; cover picture)");
}

// One flat colour per image lets a single pixel tell which image was drawn there.
QImage Filled(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

TEST(RangeBar, UsedPartFollowsBeginAndEnd) {
  // In order: left end, right end, unused part, used part. The bar takes its height of 6 from
  // them.
  const RangeBarImages images{Filled(4, 6, Qt::red), Filled(4, 6, Qt::green), Filled(2, 6, Qt::gray),
                              Filled(2, 6, Qt::blue)};
  // 25 and 75 of 100 on 200 pixels give 50 and 150. The used part includes its first pixel and
  // excludes its last, hence the checks at 49/50 and 149/150.
  const QImage bar = RangeBarImage(200, images, 25, 75, 100);
  ASSERT_EQ(bar.size(), QSize(200, 6));
  EXPECT_EQ(bar.pixelColor(1, 3), QColor(Qt::red));
  EXPECT_EQ(bar.pixelColor(198, 3), QColor(Qt::green));
  EXPECT_EQ(bar.pixelColor(30, 3), QColor(Qt::gray));
  EXPECT_EQ(bar.pixelColor(49, 3), QColor(Qt::gray));
  EXPECT_EQ(bar.pixelColor(50, 3), QColor(Qt::blue));
  EXPECT_EQ(bar.pixelColor(149, 3), QColor(Qt::blue));
  EXPECT_EQ(bar.pixelColor(150, 3), QColor(Qt::gray));
  // Without a duration nothing is marked.
  const QImage none = RangeBarImage(200, images, 25, 75, 0);
  EXPECT_EQ(none.pixelColor(100, 3), QColor(Qt::gray));
  // A long source: the products need 64 bits.
  const std::int64_t hour = 3600LL * 1000000;
  // 90 of 100 hours on 1000 pixels starts the used part at 900, so 899 is still unused.
  const QImage late = RangeBarImage(1000, images, 90 * hour, 100 * hour, 100 * hour);
  EXPECT_EQ(late.pixelColor(899, 3), QColor(Qt::gray));
  EXPECT_EQ(late.pixelColor(950, 3), QColor(Qt::blue));
}

// A missing name fails the test but yields a hidden, disabled look instead of dereferencing the
// end iterator, so the remaining cases still run.
ButtonLook Look(const std::vector<ButtonLook>& looks, const std::string& name) {
  const auto found =
      std::find_if(looks.begin(), looks.end(), [&](const ButtonLook& look) { return look.name == name; });
  EXPECT_NE(found, looks.end()) << name;
  return found == looks.end() ? ButtonLook{name, false, false} : *found;
}

TEST(ButtonTable, PreviewStateAndRunChooseTheButtons) {
  struct Case {
    const char* name;
    MainWindowState state;
    const char* button;
    bool visible;
    bool enabled;
  };
  MainWindowState page1;
  page1.sourceCount = 2;
  MainWindowState playing = page1;
  playing.previewState = PlaybackState::Playing;
  MainWindowState paused = page1;
  paused.previewState = PlaybackState::Paused;
  MainWindowState running;
  running.page = 3;
  running.sourceCount = 2;
  running.runActive = true;
  running.outputTypes = {1, 2, 3, 5};
  // Type 2 is the chosen one: its OutType2 is disabled and OutBg2 shown, while OutBg3 stays
  // hidden.
  MainWindowState settings;
  settings.page = 2;
  settings.outputType = 2;
  settings.outputTypes = {1, 2, 3, 5};
  // Visible and enabled are checked apart, because a hidden button can still be enabled: BtnPlay
  // and BtnPause swap visibility only.
  const Case cases[] = {
      {"nothing played", page1, "BtnPlay", true, true},
      {"nothing played", page1, "BtnPause", false, true},
      {"playing", playing, "BtnPlay", false, true},
      {"playing", playing, "BtnPause", true, true},
      {"paused", paused, "BtnPlay", true, true},
      {"running", running, "BtnStopConvert", true, true},
      {"running", running, "BtnPrev", true, false},
      {"running: the type stays", running, "OutType3", true, false},
      {"running: the folder stays", running, "BtnSetPath", false, false},
      {"running", running, "BtnAdd", false, true},
      {"settings", settings, "OutType2", true, false},
      {"settings", settings, "OutBg2", true, true},
      {"settings", settings, "OutBg3", false, true},
      {"settings", settings, "BtnStartConvert", true, false},
      {"settings", settings, "BtnNext", true, false},
      {"settings: a type there is", settings, "OutType5", true, true},
  };
  for (const Case& c : cases) {
    const ButtonLook look = Look(MainButtonLooks(c.state), c.button);
    EXPECT_EQ(look.visible, c.visible) << c.name << " " << c.button;
    EXPECT_EQ(look.enabled, c.enabled) << c.name << " " << c.button;
  }
  // Only the buttons of types there are are touched.
  for (const ButtonLook& look : MainButtonLooks(page1)) EXPECT_EQ(look.name.rfind("OutType", 0), std::string::npos);
  // The types 1, 2, 3 and 5 leave a gap on purpose: a table that counted up to the list's length
  // of four would name type 4 and miss type 5.
  for (const ButtonLook& look : MainButtonLooks(settings)) {
    EXPECT_TRUE(look.name != "OutType4" && look.name != "OutBg4") << "no type 4";
  }
}

}  // namespace
}  // namespace vela
