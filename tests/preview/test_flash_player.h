#pragma once
// A Flash preview player for the window tests, until the real renderer is wired in: it keeps
// the frame arithmetic and timing of a player (frames move on at the movie's rate while
// playing) and draws the frame number. It reads only that the movie file exists.

#include <QPainter>
#include <QTimer>
#include <filesystem>

#include "preview/flash_preview_player.h"

namespace vela::test {

class TestFlashPlayer : public FlashPreviewPlayer {
 public:
  TestFlashPlayer(double rate, int frames) : rate_(rate), frames_(frames) {
    timer_.setInterval(static_cast<int>(1000 / rate));
    QObject::connect(&timer_, &QTimer::timeout, [this] { current_ = (current_ + 1) % frames_; });
  }

  Status LoadMovie(const std::string& path) override {
    Stop();
    if (!std::filesystem::exists(path)) return Status::Error("no movie " + path);
    ++loads;
    return Status::Ok();
  }
  int FrameCount() const override { return frames_; }
  double FrameRate() const override { return rate_; }
  void GotoFrame(int frame) override { current_ = std::min(frame, frames_ - 1); }
  int CurrentFrame() const override { return current_; }
  QImage RenderFrame(QSize size) override {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(current_));
    return picture;
  }
  void Play() override { timer_.start(); }
  void Pause() override { timer_.stop(); }
  void Stop() override {
    timer_.stop();
    current_ = 0;
  }
  bool IsPlaying() const override { return timer_.isActive(); }

  int loads = 0;

 private:
  double rate_;
  int frames_;
  int current_ = 0;
  QTimer timer_;
};

}  // namespace vela::test
