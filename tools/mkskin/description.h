#pragma once
// The readable description of a skin: forms with their geometry, the buttons with their place,
// look and hint, named images and variables. The art itself is drawn from the looks named here.

#include <optional>
#include <string>
#include <vector>

#include <QPolygon>
#include <QRect>
#include <QString>

#include "core/result.h"

namespace vela::mkskin {

struct ButtonDesc {
  std::string name;
  QRect rect;
  QString style;  // how the art draws it (see art.cpp)
  QString icon;
  QString text;
  std::string hint;
  // Hit polygons; empty for decorative buttons, which the pointer never reaches.
  std::vector<QPolygon> polygons;
};

struct ImageDesc {
  std::string name;
  QString style;
  QSize size;
};

struct VariableDesc {
  std::string name;
  std::string value;
  std::string memo;
};

// Where the buttons of the output types go, one pair per type in the order of their numbers:
// a decorative background "OutBg<n>" and the button "OutType<n>" with the type's own icon, text
// and hint. The first pair takes `first`, each next one `step` pixels lower, all within `room`.
struct TypeButtonsDesc {
  std::size_t position = 0;  // index in the form's buttons where the pairs go
  QRect first;
  int step = 0;
  QRect room;
  QString style;
  QString backgroundStyle;
};

struct PanelDesc {
  QRect rect;
  QString style;
};

struct FormDesc {
  std::string name;
  QSize size;
  int bgType = 0;
  // The slice lines of a resizable ("bgType" 1) form: left, right, top, bottom.
  int sliceLeft = 0, sliceRight = 0, sliceTop = 0, sliceBottom = 0;
  QRect content;
  int contentType = 0;
  int contentColor = 0xFFFFFF;
  int contentDrawType = 1;
  // Background art.
  QRect frame;
  int radius = 0;
  int header = 0;  // height of the coloured header from the frame's top
  QString title;
  QString subtitle;
  QRect logo;  // drawn into the background; empty when a button carries the logo
  std::vector<PanelDesc> panels;
  std::vector<ButtonDesc> buttons;
  std::optional<TypeButtonsDesc> typeButtons;
  std::vector<ImageDesc> images;
  std::vector<VariableDesc> variables;
};

struct SkinDesc {
  std::vector<FormDesc> forms;
};

// The hit polygon of a button that takes the pointer over its whole rectangle.
QPolygon HitPolygon(const QRect& rect);

// Reads and checks a description file; the message names the file and what is wrong.
Result<SkinDesc> ReadDescription(const QString& path);

}  // namespace vela::mkskin
