#pragma once
// TextFormat objects (text_format.cpp): a format whose members are set or null, as fields give
// and take them (text_field.cpp) and style sheets make them (style_sheet.cpp).

#include "flash/avm1/builtin_class.h"
#include "flash/movie/text_format.h"

namespace vela::avm1 {

class TextFormatObject : public Object {
 public:
  TextFormatSetting format;
};

// A new TextFormat object holding `format`.
Value MakeTextFormat(Vm& vm, const TextFormatSetting& format);
// The format a TextFormat object holds; none for any other value.
const TextFormatSetting* FormatOfValue(const Value& value);

}  // namespace vela::avm1
