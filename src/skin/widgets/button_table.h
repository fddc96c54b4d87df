#pragma once
// The button table of a skinned window: one slot per skin button, in painting and hit order.

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "skin/glass_button.h"

class QPainter;

namespace vela {

struct TButtonSlot {
  std::unique_ptr<TCustomGlassButton> Button;
  // Where the button is at the skin's size; a larger nine-part window moves or stretches it.
  QRect Design;
  QImage ImageNormal;
  QImage ImageHover;
  QImage ImagePressed;
  QImage ImageDisabled;

  // What the button looks like now: the disabled image, or the image of its state.
  const QImage& CurrentImage() const;
};

using TButtonTable = std::vector<TButtonSlot>;

// Decodes the four state images that the package unpacked for `slot`'s button of the form
// named `formName`; a missing file gives an empty image.
void LoadButtonImages(TButtonSlot& slot, const std::string& unpackFolder, const std::string& formName);

// Draws every visible button in table order at its place and size; a button stretched beyond
// its image keeps the image's corners.
void PaintButtons(QPainter& painter, const TButtonTable& table);

// Index of the first slot named `name` ignoring letter case, or -1.
int FindButton(const TButtonTable& table, const std::string& name);

}  // namespace vela
