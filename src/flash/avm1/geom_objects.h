#pragma once
// What the flash.geom classes share (geom_objects.cpp, transform_objects.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

// A class of the flash.geom package: `initialise` sets up the object `new` made. Its
// constructor is kept as the built-in "flash.geom.<name>".
FunctionObject* DefineGeomClass(Vm& vm, Object* package, const std::string& name, NativeFunction initialise);
Object* PrototypeOf(Vm& vm, FunctionObject* constructor);

// ColorTransform and Transform, and MovieClip.transform (transform_objects.cpp).
void InstallTransforms(Vm& vm, Object* geom);
// The colours a ColorTransform holds; none for anything else.
const ColorTransform* ColorTransformOf(const Value& value);
// Rectangle (rectangle_object.cpp).
void InstallRectangle(Vm& vm, Object* geom);

}  // namespace vela::avm1
