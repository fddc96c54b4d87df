/*
 * Turns the preset tables of the output types into parts of a form. ReadOutputTypes parses the
 * files into a list sorted by number, and PlaceOutputTypes turns that list into a column of
 * background and button pairs plus the variables that go with them. The second relies on the order
 * the first gives: an entry's place in the list sets its place on the form, and the last entry
 * must hold the highest number.
 */
#include "output_types.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <QFileInfo>

#include "icons.h"
#include "model/output_types.h"

namespace vela::mkskin {
namespace {

constexpr const char* kTableExtension = ".txt";

bool HasVariable(const FormDesc& form, const std::string& name) {
  return std::any_of(form.variables.begin(), form.variables.end(),
                     [&](const VariableDesc& variable) { return variable.name == name; });
}

}  // namespace

Result<std::vector<OutputTypeDesc>> ReadOutputTypes(const QStringList& paths) {
  std::vector<OutputTypeDesc> types;
  for (const QString& path : paths) {
    const std::string where = path.toStdString();
    // The number comes from the file name alone, with the folders cut off first, so renaming a
    // table renumbers its type.
    const auto number = OutputTypeOfFileName(QFileInfo(path).fileName().toStdString(), kTableExtension);
    if (!number) {
      return Result<std::vector<OutputTypeDesc>>::Error(where + ": an output type's table is named type<n>" +
                                                        kTableExtension);
    }
    std::ifstream in(where, std::ios::binary);
    if (!in) return Result<std::vector<OutputTypeDesc>>::Error(where + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    auto table = ParsePresetTable(text.str());
    if (!table) return Result<std::vector<OutputTypeDesc>>::Error(where + ": " + table.message());
    // Tables from two folders can both be type1.txt. The number goes into the names of buttons and
    // variables, so it must be unique.
    for (const OutputTypeDesc& type : types) {
      if (type.number == *number) {
        return Result<std::vector<OutputTypeDesc>>::Error(where + ": output type " + std::to_string(*number) +
                                                          " is given twice");
      }
    }
    types.push_back({*number, std::move(table.value())});
  }
  std::sort(types.begin(), types.end(),
            [](const OutputTypeDesc& a, const OutputTypeDesc& b) { return a.number < b.number; });
  return types;
}

// The checks in the first loop run before the form is touched. The name checks further down run
// after the buttons are inserted, so an error from them leaves the form already changed.
Status PlaceOutputTypes(FormDesc& form, const std::vector<OutputTypeDesc>& types) {
  if (!form.typeButtons) return Status::Ok();
  const TypeButtonsDesc& place = *form.typeButtons;
  if (types.empty()) return Status::Error("the form places output types, but no type's table was given");
  std::vector<ButtonDesc> backgrounds;
  std::vector<ButtonDesc> buttons;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const OutputTypeDesc& type = types[i];
    const std::string number = std::to_string(type.number);
    // The slot follows the place in the list, not the number: types 1 and 4 take slots 0 and 1.
    // With a step of 30, slot 2 lies 60 below the first.
    const QRect rect = place.first.translated(0, static_cast<int>(i) * place.step);
    if (!place.room.contains(rect)) {
      // Slots 0 to i - 1 did fit, so i is also the count the message needs.
      return Status::Error("output type " + number + " (" + type.table.player + ") finds no room: there is room for " +
                           std::to_string(i) + (i == 1 ? " type" : " types"));
    }
    if (!HasIcon(QString::fromStdString(type.table.icon))) {
      return Status::Error("output type " + number + ": there is no icon \"" + type.table.icon + "\"");
    }
    backgrounds.push_back({TypeBackgroundName(type.number), rect, place.backgroundStyle, {}, {}, {}, {}});
    buttons.push_back({TypeButtonName(type.number),
                       rect,
                       place.style,
                       QString::fromStdString(type.table.icon),
                       QString::fromStdString(type.table.player),
                       type.table.hint,
                       {HitPolygon(rect)}});
  }
  // Every background before every button, so no background covers a button.
  backgrounds.insert(backgrounds.end(), buttons.begin(), buttons.end());
  form.buttons.insert(form.buttons.begin() + static_cast<std::ptrdiff_t>(place.position), backgrounds.begin(),
                      backgrounds.end());
  for (const ButtonDesc& added : backgrounds) {
    // The added button counts itself, so one match is the normal result.
    const auto same = std::count_if(form.buttons.begin(), form.buttons.end(),
                                    [&](const ButtonDesc& button) { return button.name == added.name; });
    if (same > 1) return Status::Error("button " + added.name + " is listed besides the output types");
  }

  // OutCount takes the highest number, not the length of the list: types 1, 2 and 5 give 5.
  std::vector<VariableDesc> variables = {
      {"OutCount", std::to_string(types.back().number), "number of output-type buttons"}};
  for (const OutputTypeDesc& type : types) {
    variables.push_back({"OutPath" + std::to_string(type.number), type.table.outputFolder,
                         "output sub-folder for " + type.table.player});
  }
  for (const VariableDesc& variable : variables) {
    if (HasVariable(form, variable.name)) return Status::Error("variable " + variable.name + " comes from the types");
    form.variables.push_back(variable);
  }
  return Status::Ok();
}

}  // namespace vela::mkskin
