/*
 * Loads a movie, runs its scripts, steps it with a Qt timer and paints its current frame. Both
 * ways of loading empty the player first and then meet in Adopt, which keeps the movie, starts its
 * script runtime and borrows the runtime's stage. A non-null stage_ is what tells the other
 * methods that there is something to play. Moving to another frame changes the stage and then
 * reports through FrameChanged, while painting reads the stage at the moment a picture is asked
 * for.
 */
#include "flash/player/swf_player.h"

#include <cmath>

#include "flash/movie/script_runtime.h"
#include "flash/player/movie_services.h"
#include "flash/runtimes/script_runtimes.h"

namespace vela {

namespace {

// What a movie that claims 0 frames per second plays at.
constexpr double kDefaultFrameRate = 12;

}  // namespace

TSwfPlayer::TSwfPlayer() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { AdvanceFrame(); });
}

// Defined here because the header only forward declares ScriptRuntime, and unique_ptr needs the
// complete type to delete it.
TSwfPlayer::~TSwfPlayer() = default;

Status TSwfPlayer::LoadMovie(const std::string& path, const std::string& origin) {
  UnloadMovie();
  auto movie = std::make_unique<SwfMovie>();
  const Status loaded = movie->LoadFromFile(path);
  return Adopt(std::move(movie), loaded, path, origin.empty() ? path : origin);
}

Status TSwfPlayer::LoadMovieFromMemory(std::span<const std::uint8_t> data) {
  UnloadMovie();
  auto movie = std::make_unique<SwfMovie>();
  const Status loaded = movie->LoadFromMemory(data);
  return Adopt(std::move(movie), loaded, std::string(), std::string());
}

Status TSwfPlayer::Adopt(std::unique_ptr<SwfMovie> movie, Status loaded, const std::string& path,
                         const std::string& origin) {
  // A failed load stores nothing, so the player stays empty.
  if (!loaded) return loaded;
  movie_ = std::move(movie);
  ScriptHost host;
  // The callback is looked up when a note arrives, so one set after loading still gets the later
  // notes.
  host.note = [this](const std::string& note) {
    if (onScriptNote_) onScriptNote_(note);
  };
  host.drawIntoBitmap = [this](const SwfStage& stage, ScriptBitmap& into, const BitmapDrawing& drawing) {
    PaintIntoBitmap(stage, into, drawing, cache_);
  };
  ServeMovieScripts(host, *movie_, origin, cache_.texts);
  scripts_ = StartScriptRuntime(*movie_, std::move(host), scriptLimits_);
  stage_ = &scripts_->Stage();
  path_ = path;
  FrameChanged();
  return Status::Ok();
}

void TSwfPlayer::UnloadMovie() {
  timer_.stop();
  // The stage belongs to scripts_, so the pointer goes first, and the runtime goes before the
  // movie it was started on.
  stage_ = nullptr;
  scripts_.reset();
  movie_.reset();
  cache_.Clear();
  path_.clear();
}

int TSwfPlayer::TotalFrames() const { return stage_ ? stage_->FrameCount() : 0; }

double TSwfPlayer::FrameRate() const { return movie_ ? movie_->FrameRate() : 0; }

double TSwfPlayer::PlaybackRate() const {
  const double rate = FrameRate();
  return rate > 0 ? rate : kDefaultFrameRate;
}

QSize TSwfPlayer::MovieSize() const {
  if (!movie_) return {};
  // Twenty twips make a pixel and a fraction is dropped: 11010 twips give 550 pixels.
  return {static_cast<int>(movie_->Width() / 20), static_cast<int>(movie_->Height() / 20)};
}

QColor TSwfPlayer::BackgroundColor() const {
  if (!movie_) return Qt::white;
  const SwfRgba c = movie_->Background();
  return QColor(c.r, c.g, c.b);
}

void TSwfPlayer::GotoFrame(int frame) {
  if (!stage_) return;
  const int before = stage_->Tick();
  stage_->GotoFrame(frame);
  // Ticks are compared because a looping movie can show the same frame number at different ticks.
  if (stage_->Tick() != before) FrameChanged();
}

void TSwfPlayer::GotoTick(int tick) {
  if (!stage_) return;
  const int before = stage_->Tick();
  stage_->GotoTick(tick);
  if (stage_->Tick() != before) FrameChanged();
}

int TSwfPlayer::CurrentFrame() const { return stage_ ? stage_->CurrentFrame() : 0; }

void TSwfPlayer::Play() {
  if (!stage_ || timer_.isActive()) return;
  // The interval is in whole milliseconds, 83 for 12 frames per second. Rates above 2000 would
  // round to 0, which makes a QTimer fire without pause, hence the minimum of 1.
  timer_.start(std::max(1, static_cast<int>(std::lround(1000 / PlaybackRate()))));
}

void TSwfPlayer::StopPlay() { timer_.stop(); }

void TSwfPlayer::Stop() {
  timer_.stop();
  GotoFrame(0);
}

void TSwfPlayer::AdvanceFrame() {
  if (!stage_) return;
  stage_->NextFrame();
  FrameChanged();
}

void TSwfPlayer::FrameChanged() {
  if (onFrameChanged_ && stage_) onFrameChanged_(stage_->CurrentFrame());
}

QImage TSwfPlayer::Render(QSize size) const {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  RenderInto(image);
  return image;
}

void TSwfPlayer::RenderInto(QImage& target) const {
  if (target.isNull()) return;
  if (!stage_) {
    target.fill(Qt::white);
    return;
  }
  PaintStage(*stage_, target, scaleMode_ == kNoScale ? ScaleMode::NoScale : ScaleMode::ShowAll, cache_, highQuality_);
}

std::vector<std::string> TSwfPlayer::LeftOutContent() const {
  std::vector<std::string> lines;
  if (movie_) lines = movie_->LeftOut();
  for (const std::string& line : cache_.videos.LeftOut()) lines.push_back(line);
  return lines;
}

}  // namespace vela
