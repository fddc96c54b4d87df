#pragma once
// TextField.StyleSheet (style_sheet.cpp): the styles a field's markup is read with.

#include "flash/avm1/builtin_class.h"
#include "flash/movie/formatted_text.h"

namespace vela::avm1 {

// The styles of a StyleSheet object, as they are when markup is read; none for other values.
StyleLookup StylesOf(Vm& vm, const Value& value);

}  // namespace vela::avm1
