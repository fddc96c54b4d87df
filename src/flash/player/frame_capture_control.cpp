/*
 * Drives one TSwfPlayer and turns its ticks into JPEG files. A player must be created first, then
 * a movie loaded, before frames are asked for. Render draws a tick into ctlImg; CaptureFrame
 * writes that picture before returning, while QueueFrame hands it to a writer pool. Queued files
 * are complete only once FinishFrames has returned, and a late write failure shows up there or at
 * a later QueueFrame.
 */
#include "flash/player/frame_capture_control.h"

#include <QCoreApplication>

#include <algorithm>
#include <new>

#include "flash/player/jpeg_file.h"

namespace vela {

namespace {

// No preset asks for more; a larger request is cut rather than exhausting memory.
constexpr int kLargestSide = 16384;

}  // namespace

bool Tfrm09_SwfCtl::CreateFlashControl() {
  // The old player goes before the new one is built, so the two never take memory together; after
  // a failed creation there is none.
  FormDestroy();
  try {
    FlashCtl = std::make_unique<TSwfPlayer>();
    FlashCtl->SetSize({width_, height_});
    scriptNotes_.clear();
    FlashCtl->SetOnScriptNote([this](const std::string& note) { scriptNotes_.push_back(note); });
    FlashReady = true;
  } catch (const std::bad_alloc&) {
    FlashCtl.reset();
    FlashReady = false;
  }
  return FlashReady;
}

Status Tfrm09_SwfCtl::LoadMovie(const std::string& path, const std::string& origin) {
  if (!FlashCtl) return Status::Error("There is no Flash player.");
  if (Status loaded = FlashCtl->LoadMovie(path, origin); !loaded) return loaded;
  if (FlashCtl->ScaleMode() == TSwfPlayer::kNoScale) FlashCtl->SetScaleMode(TSwfPlayer::kShowAll);
  FlashCtl->Stop();
  return Status::Ok();
}

int Tfrm09_SwfCtl::TotalFrames() const { return FlashCtl ? FlashCtl->TotalFrames() : 0; }

void Tfrm09_SwfCtl::SetPlayerSize(int width, int height) {
  // A size of 0 becomes 1 and 20000 becomes 16384, so the canvas never has an empty side.
  width_ = std::clamp(width, 1, kLargestSide);
  height_ = std::clamp(height, 1, kLargestSide);
  if (FlashCtl) FlashCtl->SetSize({width_, height_});
}

std::vector<std::string> Tfrm09_SwfCtl::LeftOutContent() const {
  return FlashCtl ? FlashCtl->LeftOutContent() : std::vector<std::string>();
}

std::vector<std::string> Tfrm09_SwfCtl::MovieDamage() const {
  return FlashCtl ? FlashCtl->MovieDamage() : std::vector<std::string>();
}

Status Tfrm09_SwfCtl::Render(int frame) {
  if (!FlashCtl) return Status::Error("There is no Flash player.");
  if (ctlImg.size() != QSize(width_, height_)) ctlImg = QImage(width_, height_, QImage::Format_RGB32);
  FlashCtl->GotoTick(frame);
  // Checked again after the move and before drawing, so a kNoScale mode found at this tick does
  // not reach the picture.
  if (FlashCtl->ScaleMode() == TSwfPlayer::kNoScale) FlashCtl->SetScaleMode(TSwfPlayer::kShowAll);
  FlashCtl->RenderInto(ctlImg);
  return Status::Ok();
}

Status Tfrm09_SwfCtl::CaptureFrame(const std::string& folder, int frame, int fileIndex) {
  if (Status rendered = Render(frame); !rendered) return rendered;
  Status written = WriteJpegFile(ctlImg, FrameFileName(folder, fileIndex), kJpegQuality);
  QCoreApplication::processEvents();
  return written;
}

Status Tfrm09_SwfCtl::QueueFrame(const std::string& folder, int frame, int fileIndex) {
  if (Status rendered = Render(frame); !rendered) return rendered;
  if (!writers_) writers_ = std::make_unique<JpegWriterPool>();
  // The writers take the picture as it is, and the next frame is drawn on one they are done with.
  Status queued = writers_->Write(ctlImg, FrameFileName(folder, fileIndex), kJpegQuality);
  // This drops our reference to the queued pixels; drawing on a QImage that is still shared would
  // make Qt copy it first.
  ctlImg = writers_->Canvas(ctlImg.size(), ctlImg.format());
  QCoreApplication::processEvents();
  return queued;
}

Status Tfrm09_SwfCtl::FinishFrames() { return writers_ ? writers_->Finish() : Status::Ok(); }

}  // namespace vela
