#pragma once
// The flash.filters classes and MovieClip.filters (filters.cpp), and what BitmapData's
// applyFilter takes from them.

#include <optional>
#include <vector>

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// The filters an array of filter objects asks for, leaving out what is no filter; none when the
// value is no array.
std::optional<std::vector<Filter>> FiltersOfValue(Vm& vm, const Value& value);
// The filters member of clips and text fields.
Value GetFilters(Vm& vm, const Value& self, Args& args);
Value SetFilters(Vm& vm, const Value& self, Args& args);
// What one filter object asks for; none when the value is no filter object.
std::optional<Filter> FilterOfValue(Vm& vm, const Value& value);

}  // namespace vela::avm1
