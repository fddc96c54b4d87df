// vela-swfrender FILE --frame N [--width W] [--height H] [--scale-mode 0|3] -o OUT.png
// Renders one frame of a Flash movie (counted from 0) to a PNG file. Without a size the picture
// has the movie's size, made smaller when it is larger than a Flash player draws; with one side
// only, the other keeps the movie's shape.

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "flash/player/swf_player.h"

namespace {

// A wrong command line ends with 2; a movie, frame or picture that fails ends with 1.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Bounds the sizes accepted on the command line, and also a side worked out from the other one.
constexpr int kLargestSide = 16384;
// The largest picture a Flash player draws: the stage of a movie is cut down to it.
constexpr int kLargestStageSide = 8191;
constexpr long long kLargestStagePixels = 16777215;

constexpr const char* kUsage =
    "usage: vela-swfrender FILE --frame N [--width W] [--height H] [--scale-mode 0|3] -o OUT.png\n"
    "Renders frame N (from 0) of a Flash movie as a PNG picture.\n";

// An empty movie or output means it was not given. Frame 0 is a valid request, so Parse tracks
// that option with a flag of its own.
struct Options {
  std::string movie;
  std::string output;
  int frame = 0;
  std::optional<int> width;
  std::optional<int> height;
  int scaleMode = 0;
};

// Returns nothing and fills `error` on the first bad argument; the comma in those returns sets the
// message, then yields nullopt. Options may come in any order, and a repeated one overrides the
// earlier value.
std::optional<Options> Parse(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  bool frameGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next argument whatever it looks like and moves the loop past it, so a value may
    // begin with a dash.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    // A missing, unreadable or out-of-range value all give nullopt, so each caller needs just one
    // message.
    auto number = [&](int minimum, int maximum) -> std::optional<int> {
      const auto text = value();
      if (!text) return std::nullopt;
      const auto parsed = vela::ParseInt32(*text);
      if (!parsed || *parsed < minimum || *parsed > maximum) return std::nullopt;
      return *parsed;
    };
    if (argument == "--frame") {
      const auto frame = number(0, 1 << 30);
      if (!frame) return error = "--frame needs a frame number from 0", std::nullopt;
      options.frame = *frame;
      frameGiven = true;
    } else if (argument == "--width" || argument == "--height") {
      const auto size = number(1, kLargestSide);
      if (!size) return error = argument + " needs a size from 1 to " + std::to_string(kLargestSide), std::nullopt;
      (argument == "--width" ? options.width : options.height) = *size;
    } else if (argument == "--scale-mode") {
      // The range still lets 1 and 2 through, hence the second test.
      const auto mode = number(0, 3);
      if (!mode || (*mode != 0 && *mode != 3)) return error = "--scale-mode is 0 or 3", std::nullopt;
      options.scaleMode = *mode;
    } else if (argument == "-o") {
      const auto output = value();
      if (!output) return error = "-o needs a file name", std::nullopt;
      options.output = *output;
    } else if (!argument.empty() && argument[0] == '-') {
      return error = "unknown option " + argument, std::nullopt;
    } else if (options.movie.empty()) {
      options.movie = argument;
    } else {
      return error = "more than one movie given", std::nullopt;
    }
  }
  if (options.movie.empty() || options.output.empty() || !frameGiven) {
    return error = "a movie, --frame and -o are needed", std::nullopt;
  }
  return options;
}

// The movie's own size, kept within what a player draws and of the same shape.
QSize StageSize(QSize movie) {
  // Starting from 1.0 means a movie is never enlarged. A 10000 x 5000 movie gets 0.8191 here, from
  // its width.
  double scale = std::min({1.0, static_cast<double>(kLargestStageSide) / movie.width(),
                           static_cast<double>(kLargestStageSide) / movie.height()});
  const double pixels = static_cast<double>(movie.width()) * movie.height() * scale * scale;
  // Area grows with the square of the scale, hence the root. The 10000 x 5000 movie still has
  // about 33.5 million pixels at 0.8191, so it ends as 5792 x 2896.
  if (pixels > kLargestStagePixels) scale *= std::sqrt(kLargestStagePixels / pixels);
  return {std::max(1, static_cast<int>(movie.width() * scale)), std::max(1, static_cast<int>(movie.height() * scale))};
}

// Zero can stand for "not given" because Parse accepts sizes from 1 only. When both sides are
// given they are used as they are, even if the shape differs from the movie's.
QSize PictureSize(const Options& options, QSize movie) {
  // This also keeps the divisions below from dividing by zero.
  if (movie.isEmpty()) movie = QSize(550, 400);  // a movie without an area still gets a picture
  int width = options.width.value_or(0);
  int height = options.height.value_or(0);
  if (width == 0 && height == 0) return StageSize(movie);
  // For a 550 x 400 movie, a height of 200 gives a width of 275. The product is taken in long long
  // because it can outgrow an int.
  if (width == 0)
    width = std::max(1, static_cast<int>(static_cast<long long>(height) * movie.width() / movie.height()));
  if (height == 0)
    height = std::max(1, static_cast<int>(static_cast<long long>(width) * movie.height() / movie.width()));
  // A derived side can pass the limit: width 1000 for a 10 x 400 movie gives height 40000, which
  // is cut to 16384 and so loses the movie's shape.
  return {std::min(width, kLargestSide), std::min(height, kLargestSide)};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::string error;
  const auto options = Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "vela-swfrender: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  vela::TSwfPlayer player;
  if (const vela::Status loaded = player.LoadMovie(options->movie); !loaded) {
    std::fprintf(stderr, "vela-swfrender: %s: %s\n", options->movie.c_str(), loaded.message().c_str());
    return kExitFailed;
  }
  // The frame count is known only once the movie is loaded, so Parse cannot check this. Frames
  // count from 0, so a movie of 10 frames ends at 9.
  if (options->frame >= player.TotalFrames()) {
    std::fprintf(stderr, "vela-swfrender: the movie has %d frames (0 to %d)\n", player.TotalFrames(),
                 player.TotalFrames() - 1);
    return kExitFailed;
  }
  player.SetScaleMode(options->scaleMode);
  player.GotoFrame(options->frame);
  const QSize size = PictureSize(*options, player.MovieSize());
  const QImage picture = player.Render(size);
  if (picture.isNull()) {
    std::fprintf(stderr, "vela-swfrender: a picture of %d x %d cannot be made: not enough memory\n", size.width(),
                 size.height());
    return kExitFailed;
  }
  // Naming the format makes the file a PNG whatever its extension says.
  if (!picture.save(QString::fromStdString(options->output), "PNG")) {
    std::fprintf(stderr, "vela-swfrender: cannot write %s\n", options->output.c_str());
    return kExitFailed;
  }
  return kExitDone;
}
