#pragma once
// Values the windows read from their skin form.

#include <QImage>
#include <cstdint>
#include <string>

#include "skin/glass_form.h"

namespace vela {

// By the store's rules: a variable the form lacks reads as empty text or 0, and the fallback
// applies only to a value present but not a number.
std::string SkinText(TCustomGlassForm& form, const std::string& name);
std::int32_t SkinInteger(TCustomGlassForm& form, const std::string& name, std::int32_t fallback);
// `fallback` also when the form lacks the variable.
std::int32_t SkinIntegerOr(TCustomGlassForm& form, const std::string& name, std::int32_t fallback);
// A named image of the form; a null image when it has none or it cannot be decoded.
QImage SkinImage(TCustomGlassForm& form, const std::string& name);

}  // namespace vela
