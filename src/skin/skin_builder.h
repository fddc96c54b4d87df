#pragma once
// Writing skin packages: the skin compiler builds the shipped skin with these, tests build small
// ones.

#include <string>
#include <utility>
#include <vector>

#include "skin/glass_package.h"

class QImage;

namespace vela {

using SkinPolygon = std::vector<std::pair<int, int>>;

struct SkinButtonSpec {
  std::string Name;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Hint;
  Bytes Normal;
  Bytes Hover;
  Bytes Pressed;
  Bytes Disabled;
  std::vector<SkinPolygon> Polygons;  // none: the button is never hovered or clicked
};

// The image as the bytes of a PNG file, the format skin images are stored in.
Bytes EncodePng(const QImage& image);

// Appends `form` (its fields written first) to the package; `form` stays bound to it.
void AddForm(TCustomGlassPackage& package, TCustomGlassForm& form);
void AddButton(TCustomGlassForm& form, const SkinButtonSpec& spec);
void AddImage(TCustomGlassForm& form, const std::string& name, const Bytes& bytes);
void AddVariable(TCustomGlassForm& form, const std::string& name, const std::string& value,
                 const std::string& memo = {});

}  // namespace vela
