/*
 * Loads a button's four state pictures from unpacked files, picks the one that fits its flags, and
 * draws the table. Painting follows table order, so a later slot covers an earlier one.
 */
#include "skin/widgets/button_table.h"

#include "skin/widgets/grown_layout.h"

#include <QPainter>

#include "core/file_utils.h"

namespace vela {

namespace {

// Corners of a stretched button: as large as the skin's rounded cards and their shadows.
constexpr int kStretchMargin = 24;

}  // namespace
namespace {

QImage DecodeFile(const std::string& path) { return QImage(QString::fromStdString(path)); }

}  // namespace

const QImage& TButtonSlot::CurrentImage() const {
  // Disabled wins over the state number, so a disabled button left in state 1 or 2 still shows its
  // disabled picture.
  if (!Button->FBtnEnable) return ImageDisabled;
  switch (Button->FButtonState) {
    case 1:
      return ImageHover;
    case 2:
      return ImagePressed;
    default:
      return ImageNormal;
  }
}

void LoadButtonImages(TButtonSlot& slot, const std::string& unpackFolder, const std::string& formName) {
  const std::string prefix = unpackFolder + formName + slot.Button->FButtonName;
  slot.ImageNormal = DecodeFile(prefix + kPicNormal);
  slot.ImageHover = DecodeFile(prefix + kPicHover);
  slot.ImagePressed = DecodeFile(prefix + kPicPressed);
  slot.ImageDisabled = DecodeFile(prefix + kPicDisabled);
}

void PaintButtons(QPainter& painter, const TButtonTable& table) {
  for (const TButtonSlot& slot : table) {
    const TCustomGlassButton& button = *slot.Button;
    const QImage& image = slot.CurrentImage();
    if (!button.FBtnVisible || image.isNull()) continue;
    // One side exceeding the image is enough to stretch: a 200x30 button with a 120x30 image takes
    // this path.
    if (button.Width > image.width() || button.Height > image.height()) {
      PaintStretched(painter, image, QRect(button.Left, button.Top, button.Width, button.Height), kStretchMargin);
      continue;
    }
    // The source rectangle has the button's size, so a larger image is cropped to its top left
    // part instead of being scaled down.
    painter.drawImage(QRect(button.Left, button.Top, button.Width, button.Height), image,
                      QRect(0, 0, button.Width, button.Height));
  }
}

int FindButton(const TButtonTable& table, const std::string& name) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (EqualsIgnoringCase(table[i].Button->FButtonName, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace vela
