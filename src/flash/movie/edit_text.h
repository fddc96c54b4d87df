#pragma once
// Text fields (DefineEditText): the box, the flags and the text format a field starts with.

#include <cstdint>
#include <optional>
#include <string>

#include "flash/format/field_reader.h"
#include "flash/movie/shape_geometry.h"

namespace vela {

enum class TextAlign : std::uint8_t { Left, Right, Center, Justify };

struct EditTextDefinition {
  SwfBounds bounds;  // twips, in the field's own space
  bool wordWrap = false;
  bool multiline = false;
  bool password = false;
  bool readOnly = false;
  bool autoSize = false;
  bool border = false;
  bool html = false;
  bool useOutlines = false;  // embedded glyphs; otherwise the font's name picks a device font
  bool noSelect = false;
  bool wasStatic = false;  // made from static text by the authoring tool
  bool hasText = false;    // the tag gives initial text, even an empty one
  std::optional<std::uint16_t> fontId;
  std::string fontClass;    // a font named by its class instead of its id
  double fontHeight = 240;  // twips
  SwfRgba colour{0, 0, 0, 255};
  std::optional<std::uint16_t> maxLength;
  TextAlign align = TextAlign::Left;
  double leftMargin = 0;  // twips
  double rightMargin = 0;
  double indent = 0;
  double leading = 0;
  std::string variableName;  // UTF-8
  std::string initialText;   // UTF-8
  // CSMTextSettings: how the field's text is drawn.
  bool advancedAntiAlias = false;
  std::uint8_t gridFit = 1;  // 0 none, 1 pixel, 2 subpixel
  double thickness = 0;
  double sharpness = 0;
};

// The body after the character id.
EditTextDefinition ReadDefineEditText(FieldReader& in);

}  // namespace vela
