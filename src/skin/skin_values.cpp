/*
 * Reads variables and images by name from a form, opening the list anew for each call and
 * returning results by value.
 */
#include "skin/skin_values.h"

namespace vela {

std::string SkinText(TCustomGlassForm& form, const std::string& name) {
  return form.VariableList()->VariableByName(name).AsText();
}

std::int32_t SkinInteger(TCustomGlassForm& form, const std::string& name, std::int32_t fallback) {
  return form.VariableList()->VariableByName(name).AsInteger(fallback);
}

std::int32_t SkinIntegerOr(TCustomGlassForm& form, const std::string& name, std::int32_t fallback) {
  auto variables = form.VariableList();
  const TCustomVarItem& item = variables->VariableByName(name);
  // A miss leaves VarName empty, so it differs from the name asked for and the fallback is
  // returned.
  return item.VarName == name ? item.AsInteger(fallback) : fallback;
}

QImage SkinImage(TCustomGlassForm& form, const std::string& name) {
  // Kept in a variable because the bytes belong to an item the list owns.
  auto images = form.ImageList();
  const Bytes& bytes = images->ImageByName(name).ImageBytes();
  if (bytes.empty()) return QImage();
  return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace vela
