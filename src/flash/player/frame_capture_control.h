#pragma once
// The hidden frame-capture window: it owns the Flash player that the batch run captures frames
// from. It is never shown, so it is no widget: its
// picture is the player's size and every frame goes to a JPEG file of quality 100.

#include <QImage>

#include <memory>
#include <string>

#include "flash/player/flash_player.h"
#include "flash/player/jpeg_writer_pool.h"
#include "flash/player/swf_player.h"

namespace vela {

class Tfrm09_SwfCtl final : public FlashPlayer {
 public:
  static constexpr int kDesignWidth = 696;
  static constexpr int kDesignHeight = 480;
  static constexpr int kJpegQuality = 100;

  Tfrm09_SwfCtl() = default;
  ~Tfrm09_SwfCtl() override { FormDestroy(); }

  // A fresh player filling the window; the old one and its movie are released.
  bool CreateFlashControl() override;
  // The movie loaded, shown whole (scale mode 0) and stopped at its first frame.
  Status LoadMovie(const std::string& path, const std::string& origin) override;
  int TotalFrames() const override;
  void SetPlayerSize(int width, int height) override;
  Status CaptureFrame(const std::string& folder, int frame, int fileIndex) override;
  std::vector<std::string> LeftOutContent() const override;
  std::vector<std::string> MovieDamage() const override;
  Status QueueFrame(const std::string& folder, int frame, int fileIndex) override;
  Status FinishFrames() override;
  std::vector<std::string> TakeScriptNotes() override { return std::move(scriptNotes_); }

  // The player and whether its last creation succeeded; the capture canvas.
  std::unique_ptr<TSwfPlayer> FlashCtl;
  bool FlashReady = false;
  QImage ctlImg;

 private:
  void FormDestroy() { FlashCtl.reset(); }
  // The player's picture of the frame, in ctlImg.
  Status Render(int frame);

  std::vector<std::string> scriptNotes_;
  int width_ = kDesignWidth;
  int height_ = kDesignHeight;
  std::unique_ptr<JpegWriterPool> writers_;  // made by the first queued frame
};

}  // namespace vela
