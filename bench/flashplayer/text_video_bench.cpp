// vela-bench-text-video VIDEO_MOVIE [FRAMES]
// Render + JPEG write (quality 100) at 640x480, frames per second, of three movies in one run:
// the vector animation of the capture benchmark (the peer), a movie whose text field gets new
// text every frame (set through the field's API, as scripts set it), and VIDEO_MOVIE, a movie
// with embedded video (run.sh makes one with the ffmpeg program).

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/number_text.h"
#include "feature_movies.h"
#include "flash/movie/display_list.h"
#include "flash/player/flash_player.h"
#include "flash/player/jpeg_file.h"
#include "flash/player/qpainter_backend.h"
#include "movie_writer.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Every movie is drawn into a picture of this size, so the three rates differ by content and not
// by pixel count.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRounds = 3;  // the fastest round counts

// Builds a movie of one frame whose only placed object is an empty text field. The text arrives
// later, from the callback main passes to Movie.
vela::Bytes TextMovie() {
  using namespace vela::test;
  // SWF coordinates are twips, 20 to the pixel, so the stage is 12800 by 9600.
  MovieWriter movie(kWidth * 20, kHeight * 20, 25);
  movie.Background(kWhite);
  movie.Tag(vela::SwfTag::DefineFont2, DeviceFontBody(1, "_sans"));
  EditTextSpec field;
  // 400 twips leave a margin of 20 pixels on every side; the right edge is 12800 - 400 = 12400.
  field.left = 400;
  field.top = 400;
  field.right = kWidth * 20 - 400;
  field.bottom = kHeight * 20 - 400;
  field.fontId = 1;
  field.fontHeight = 480;
  field.wordWrap = true;
  field.multiline = true;
  field.border = true;
  field.html = true;
  field.variable = "caption";
  field.text = "";
  movie.Tag(vela::SwfTag::DefineEditText, EditTextBody(2, field));
  // Places character 2, the field defined above, at depth 1. The callback in main finds the field
  // under that 1, so the two must change together.
  movie.Place(PlaceSpec(1).Character(2));
  movie.ShowFrame();
  return movie.Build();
}

// Every paragraph carries a number taken from the frame, so no two frames share a text and the
// layout of one cannot serve the next. Frame 3, for example, begins with "Score 111".
std::string TextOfFrame(int frame) {
  std::string html =
      "<p align='center'><font size='32' color='#203080'><b>Score " + std::to_string(frame * 37) + "</b></font></p>";
  for (int line = 0; line < 8; ++line) {
    html += "<p>Line " + std::to_string(line) + " of frame " + std::to_string(frame) +
            ": the quick brown fox jumps over the lazy dog, <i>again</i> and <u>again</u>.</p>";
  }
  return html;
}

// Seconds for every frame rendered and written, the fastest of the rounds.
template <typename Step>
double Time(int frames, const fs::path& folder, Step&& step) {
  // A failed write returns -1 at once; real times are never negative, so callers can tell the two
  // apart by the sign.
  double best = 1e9;
  // One picture serves all frames and rounds, which keeps its allocation out of the timed part.
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
      step(frame, picture);
      // The slash is needed because the folder is handed over as a plain string prefix. Later
      // rounds and movies pass the same folder and frame numbers, so the files do not pile up.
      if (!vela::WriteJpegFile(picture, vela::FrameFileName(folder.string() + "/", frame), 100)) return -1;
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Loads the movie once, then lets Time call back for each picture. Loading is not timed, and -1
// stands for a movie that does not load.
double Movie(const vela::Bytes& bytes, int frames, const fs::path& folder,
             void (*everyFrame)(vela::SwfStage&, int) = nullptr) {
  vela::SwfMovie movie;
  if (!movie.LoadFromMemory(bytes)) return -1;
  vela::SwfStage stage(movie);
  // Stage and cache outlive the rounds, so whatever the first round leaves in them is there for
  // the later ones.
  vela::PaintCache cache;
  return Time(frames, folder, [&](int frame, QImage& picture) {
    // Wraps around when more frames are asked for than the movie has: with 30 frames, frame 30
    // shows 0 again. The text movie stays on frame 0.
    stage.GotoFrame(frame % stage.FrameCount());
    // Runs between the seek and the painting, so the change is made on the frame in place and
    // shows in its picture.
    if (everyFrame != nullptr) everyFrame(stage, frame);
    vela::PaintStage(stage, picture, vela::ScaleMode::ShowAll, cache);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: vela-bench-text-video VIDEO_MOVIE [FRAMES]\n");
    return 2;
  }
  const int frames = argc > 2 ? vela::ParseInt32(argv[2]).value_or(100) : 100;
  const fs::path work = fs::temp_directory_path() / "vela-bench-text-video";
  fs::remove_all(work);
  fs::create_directories(work);

  const double vector = Movie(vela::test::VectorAnimation(frames, kWidth, kHeight), frames, work);
  // The lambda must stay free of captures, because Movie takes a plain function pointer.
  const double text = Movie(TextMovie(), frames, work, [](vela::SwfStage& stage, int frame) {
    stage.Root().objects.at(1)->textField->SetHtmlText(TextOfFrame(frame));
  });
  vela::Bytes video;
  {
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
      std::fprintf(stderr, "vela-bench-text-video: cannot read %s\n", argv[1]);
      return 1;
    }
    // The int keeps EOF apart from a data byte of 0xFF.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) video.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
  }
  const double embedded = Movie(video, frames, work);
  fs::remove_all(work);
  // Checked before the divisions below, which would turn a -1 into a believable negative rate.
  if (vector < 0 || text < 0 || embedded < 0) {
    std::fprintf(stderr, "vela-bench-text-video: a movie could not be rendered or written\n");
    return 1;
  }
  std::printf("render + JPEG write, %d frames at %dx%d:\n", frames, kWidth, kHeight);
  std::printf("vector animation:        %6.1f frames/s\n", frames / vector);
  // Both runs draw the same number of frames, so the ratio of times is the ratio of speeds: 2 s
  // for the vector animation and 4 s here give 0.50.
  std::printf("text field every frame:  %6.1f frames/s (%.2f of the vector animation)\n", frames / text, vector / text);
  std::printf("embedded video (flv1):   %6.1f frames/s (%.2f of the vector animation)\n", frames / embedded,
              vector / embedded);
  return 0;
}
