#pragma once
// The output types' own part of the skin: each type's table names its button's text, icon and
// tool-tip and its output sub-folder; the skin description only says where the buttons go.

#include <vector>

#include <QStringList>

#include "core/result.h"
#include "description.h"
#include "preset_table.h"

namespace vela::mkskin {

struct OutputTypeDesc {
  int number;
  PresetTable table;
};

// Reads the tables, each named "type<n>.txt", in the order of their numbers; the message names
// the file and what is wrong.
Result<std::vector<OutputTypeDesc>> ReadOutputTypes(const QStringList& paths);

// Puts the buttons of `types` where `form` places them, and the variables the programs read of
// them: "OutCount" and the sub-folders "OutPath<n>". A form that places no types is left alone.
Status PlaceOutputTypes(FormDesc& form, const std::vector<OutputTypeDesc>& types);

}  // namespace vela::mkskin
