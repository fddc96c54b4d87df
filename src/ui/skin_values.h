#pragma once
// Values the main window and its pages read from their skin form. A variable the form lacks
// reads as 0 or empty text; the fallback applies only to a value present but not a number.

#include <QImage>
#include <cstdint>
#include <string>

#include "skin/glass_form.h"

namespace vela {

std::string SkinText(TCustomGlassForm& form, const std::string& name);
std::int32_t SkinInteger(TCustomGlassForm& form, const std::string& name, std::int32_t fallback);
// A named image of the form; a null image when it has none or it cannot be decoded.
QImage SkinImage(TCustomGlassForm& form, const std::string& name);

}  // namespace vela
