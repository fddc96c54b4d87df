#pragma once
// What BitmapData shares with the drawing methods (bitmap_data.cpp).

#include <memory>

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// The pixels of a BitmapData; none for anything else or a bitmap never made.
std::shared_ptr<const ScriptBitmap> BitmapOfValue(const Value& value);
// A Matrix in pixels given to beginBitmapFill, as bitmap pixels to twips; none is the identity.
SwfMatrix BitmapFillMatrix(Vm& vm, const Value& matrix);

}  // namespace vela::avm1
