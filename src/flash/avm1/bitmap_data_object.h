#pragma once
// What BitmapData shares with the drawing methods (bitmap_data_object.cpp).

#include <memory>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

// flash.display.BitmapData and MovieClip.attachBitmap, into the `flash` package object.
void InstallBitmapData(Vm& vm, Object* flash);
// The pixels of a BitmapData; none for anything else or a bitmap never made.
std::shared_ptr<const ScriptBitmap> BitmapOfValue(const Value& value);
// A Matrix in pixels given to beginBitmapFill, as bitmap pixels to twips; none is the identity.
SwfMatrix BitmapFillMatrix(Vm& vm, const Value& matrix);

}  // namespace vela::avm1
