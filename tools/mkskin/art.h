#pragma once
// The skin's art, drawn with QPainter from the looks the description names.

#include <QImage>

#include "description.h"

namespace vela::mkskin {

// The window background: shadow, translucent rounded frame, header with title, panels and the
// resting look of the wizard steps.
QImage DrawBackground(const FormDesc& form);

// State image of a button: 0 normal, 1 pointer over it, 2 pressed, 3 disabled. A null image
// means the look is unknown.
QImage DrawButton(const ButtonDesc& button, int state);

QImage DrawNamedImage(const ImageDesc& image);

// The program's icon for the desktop, `size` pixels square.
QImage DrawAppIcon(int size);

}  // namespace vela::mkskin
