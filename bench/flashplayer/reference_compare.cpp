// vela-swfcompare MOVIE EXPECTED.png FRAMES TOLERANCE QUALITY [DIFF.png]
// Plays MOVIE for FRAMES frames (looping as a player does), renders the last one at the size of
// the reference picture, anti-aliased when QUALITY is "high", and compares them pixel by pixel. Prints one line:
//   <pixels> <outliers over TOLERANCE> <pixels differing by more than 16> <mean difference>
// A pixel's difference is the largest of its four channel differences. With DIFF.png the
// differences are written as a picture (brighter = larger).

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flash/player/swf_player.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc < 6) {
    std::fprintf(stderr, "usage: vela-swfcompare MOVIE EXPECTED.png FRAMES TOLERANCE QUALITY [DIFF.png]\n");
    return 2;
  }
  const QImage expected = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
  if (expected.isNull()) {
    std::fprintf(stderr, "vela-swfcompare: cannot read %s\n", argv[2]);
    return 1;
  }
  vela::TSwfPlayer player;
  if (const vela::Status loaded = player.LoadMovie(argv[1]); !loaded) {
    std::fprintf(stderr, "vela-swfcompare: %s\n", loaded.message().c_str());
    return 1;
  }
  for (int frame = 1; frame < std::atoi(argv[3]); ++frame) player.AdvanceFrame();
  player.SetHighQuality(std::string(argv[5]) == "high");
  const QImage actual = player.Render(expected.size()).convertToFormat(QImage::Format_ARGB32);
  const int tolerance = std::atoi(argv[4]);
  long outliers = 0;
  long large = 0;
  double total = 0;
  QImage diff(expected.size(), QImage::Format_RGB32);
  for (int y = 0; y < expected.height(); ++y) {
    const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
    const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    auto* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
    for (int x = 0; x < expected.width(); ++x) {
      const int difference = std::max({std::abs(qRed(e[x]) - qRed(a[x])), std::abs(qGreen(e[x]) - qGreen(a[x])),
                                       std::abs(qBlue(e[x]) - qBlue(a[x])), std::abs(qAlpha(e[x]) - qAlpha(a[x]))});
      outliers += difference > tolerance;
      large += difference > 16;
      total += difference;
      const int shade = std::min(255, difference * 4);
      d[x] = qRgb(shade, shade, shade);
    }
  }
  const long pixels = static_cast<long>(expected.width()) * expected.height();
  std::printf("%ld %ld %ld %.3f\n", pixels, outliers, large, pixels > 0 ? total / pixels : 0.0);
  if (argc > 6) {
    actual.save(QString::fromLocal8Bit(argv[6]) + ".actual.png");
    diff.save(QString::fromLocal8Bit(argv[6]));
  }
  return 0;
}
