// vela-mkskin: draws the skin's art and writes the skin package.
//   vela-mkskin DESCRIPTION.json OUTPUT.gskin [TYPE_TABLE ...]   (each table a type<n>.txt)
//   vela-mkskin --icon SIZE OUTPUT.png      (the program's icon for the desktop)
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "art.h"
#include "description.h"
#include "output_types.h"
#include "skin/skin_builder.h"

namespace vela::mkskin {
namespace {

// Copies one described form into the package and draws its images as PNG. An unknown look ends the
// work at once, when the form has already been added and may hold some of its buttons; Run then
// gives up without saving, so the half-filled package is dropped.
Status AddFormTo(TCustomGlassPackage& package, const FormDesc& desc) {
  TCustomGlassForm form;
  form.BGType = desc.bgType;
  form.FFormName = desc.name;
  form.FHasSubForm = true;
  form.FSubFormLeft = desc.content.left();
  form.FSubFormTop = desc.content.top();
  form.FSubFormWidth = desc.content.width();
  form.FSubFormHeight = desc.content.height();
  form.FSubFormBgDrawType = static_cast<std::uint8_t>(desc.contentDrawType);
  form.FSubFormType = static_cast<std::uint8_t>(desc.contentType);
  form.FSubFormBgColor = desc.contentColor;
  // The described size serves as both the initial and the minimum size.
  form.FIniWidth = form.FMinWidth = desc.size.width();
  form.FIniHeight = form.FMinHeight = desc.size.height();
  form.FX1 = desc.sliceLeft;
  form.FX2 = desc.sliceRight;
  form.FY1 = desc.sliceTop;
  form.FY2 = desc.sliceBottom;
  AddForm(package, form);
  form.WriteStream("gPicMainBg", EncodePng(DrawBackground(desc)));

  for (const ButtonDesc& button : desc.buttons) {
    SkinButtonSpec spec;
    spec.Name = button.name;
    spec.Left = button.rect.left();
    spec.Top = button.rect.top();
    spec.Width = button.rect.width();
    spec.Height = button.rect.height();
    spec.Hint = button.hint;
    // The order must match the state numbers of DrawButton: 0 normal, 1 hover, 2 pressed, 3
    // disabled. Swapping two entries would store a picture under the wrong state.
    Bytes* states[] = {&spec.Normal, &spec.Hover, &spec.Pressed, &spec.Disabled};
    for (int state = 0; state < 4; ++state) {
      const QImage image = DrawButton(button, state);
      if (image.isNull()) {
        return Status::Error("button " + button.name + ": unknown look \"" + button.style.toStdString() + "\"");
      }
      *states[state] = EncodePng(image);
    }
    // Decorative buttons have no polygons, so their spec keeps an empty list.
    for (const QPolygon& polygon : button.polygons) {
      SkinPolygon points;
      for (const QPoint& point : polygon) points.emplace_back(point.x(), point.y());
      spec.Polygons.push_back(points);
    }
    AddButton(form, spec);
  }
  for (const ImageDesc& image : desc.images) {
    const QImage art = DrawNamedImage(image);
    if (art.isNull())
      return Status::Error("image " + image.name + ": unknown look \"" + image.style.toStdString() + "\"");
    AddImage(form, image.name, EncodePng(art));
  }
  for (const VariableDesc& variable : desc.variables) AddVariable(form, variable.name, variable.value, variable.memo);
  return Status::Ok();
}

// Reads both inputs before drawing anything and saves after every form has succeeded, so a bad
// description, table or look leaves the output path untouched.
int Run(const QString& descriptionPath, const QString& outputPath, const QStringList& typeTables) {
  auto description = ReadDescription(descriptionPath);
  if (!description) {
    std::fprintf(stderr, "vela-mkskin: %s\n", description.message().c_str());
    return EXIT_FAILURE;
  }
  const auto types = ReadOutputTypes(typeTables);
  if (!types) {
    std::fprintf(stderr, "vela-mkskin: %s\n", types.message().c_str());
    return EXIT_FAILURE;
  }
  TCustomGlassPackage package;
  for (FormDesc& form : description->forms) {
    // This has to come before AddFormTo, which writes the entries of `buttons` and does not look
    // at `typeButtons`.
    Status added = PlaceOutputTypes(form, types.value());
    if (added) added = AddFormTo(package, form);
    if (!added) {
      std::fprintf(stderr, "vela-mkskin: form %s: %s\n", form.name.c_str(), added.message().c_str());
      return EXIT_FAILURE;
    }
  }
  if (!package.SaveToFile(outputPath.toStdString())) {
    std::fprintf(stderr, "vela-mkskin: cannot write %s\n", qPrintable(outputPath));
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace vela::mkskin

int main(int argc, char** argv) {
  // Drawing text needs a GUI application, never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt picks its platform plugin when the application object is built, so the variable has to be
  // set before this line. A value already in the environment is kept.
  QGuiApplication application(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() == 4 && arguments[1] == "--icon") {
    const int size = arguments[2].toInt();
    // toInt() gives 0 for text that is no number, so "abc" fails the first test and nothing is
    // drawn. A failed save ends in the same message.
    if (size > 0 && vela::mkskin::DrawAppIcon(size).save(arguments[3], "PNG")) return EXIT_SUCCESS;
    std::fprintf(stderr, "vela-mkskin: cannot write the %s pixel icon %s\n", qPrintable(arguments[2]),
                 qPrintable(arguments[3]));
    return EXIT_FAILURE;
  }
  // Also catches "--icon" with the wrong number of arguments, which the exact count of 4 above
  // lets through, and any other first argument that starts with two dashes.
  if (arguments.size() < 3 || arguments[1].startsWith("--")) {
    std::fprintf(stderr,
                 "usage: vela-mkskin DESCRIPTION.json OUTPUT.gskin [TYPE_TABLE ...]\n"
                 "       vela-mkskin --icon SIZE OUTPUT.png\n");
    return EXIT_FAILURE;
  }
  // Index 0 is the program itself, so the tables start at 3; with just two paths given, the list
  // is empty.
  return vela::mkskin::Run(arguments[1], arguments[2], arguments.mid(3));
}
