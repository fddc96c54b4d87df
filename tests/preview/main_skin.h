#pragma once
// The main window's skinned background from the default skin, with a plain content window:
// the owner the preview window sits on until the main window exists.

#include <QRect>
#include <QTemporaryDir>
#include <memory>

#include "skin/glass_package.h"
#include "skin/widgets/trans_bg.h"

namespace vela::test {

class MainSkin {
 public:
  // Loads the default skin from the application folder and unpacks its images.
  bool Load();
  // A background window of "frmMain" with its content window attached.
  std::unique_ptr<Tfrm89_TransBg> MakeWindow() const;
  // Where the preview window goes: "RangeLeft", "RangeTop" and the preview panel's size.
  QRect PreviewRect() const;

 private:
  TCustomGlassPackage package_;
  QTemporaryDir unpack_;
};

}  // namespace vela::test
