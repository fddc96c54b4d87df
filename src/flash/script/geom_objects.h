#pragma once
// What the flash.geom classes share (geom_objects.cpp, transform_objects.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "flash/script/vm.h"

namespace vela::script {

// A class of the flash.geom package: `initialise` sets up the object `new` made. Its
// constructor is kept as the built-in "flash.geom.<name>".
FunctionObject* DefineGeomClass(Vm& vm, Object* package, const std::string& name, NativeFunction initialise);
void DefineMethod(Vm& vm, Object* on, const std::string& name, NativeFunction function,
                  std::uint16_t flags = kDontEnum);
// A property of `on` read and written through native functions; no setter makes it read-only.
void DefineAccessor(Vm& vm, Object* on, const std::string& name, NativeFunction getter, NativeFunction setter = {},
                    std::uint16_t flags = kDontEnum);
Object* PrototypeOf(Vm& vm, FunctionObject* constructor);

// ColorTransform and Transform, and MovieClip.transform (transform_objects.cpp).
void InstallTransforms(Vm& vm, Object* geom);

}  // namespace vela::script
