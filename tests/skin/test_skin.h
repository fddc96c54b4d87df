#pragma once
// A small skin made at test time: solid-colour PNG images whose colours tell which image of
// which button is on screen.

#include <memory>
#include <string>

#include <QColor>
#include <QImage>

#include "skin/glass_package.h"
#include "skin/skin_builder.h"

namespace vela::test {

QImage Solid(int width, int height, QColor color);

// Colour of state image `state` (0 normal, 1 hover, 2 pressed, 3 disabled) of button `index`.
QColor StateColor(int index, int state);

// A button of the test form with its four solid state images and, unless `decorative`, a
// rectangle polygon over its place.
SkinButtonSpec TestButton(int index, const std::string& name, int left, int top, int width, int height,
                          bool decorative = false);

// The form "frmTest": a 200 x 120 fixed background, content at (20, 50) 120 x 60, and buttons:
//   0 BtnA (10,10) 30x20 hint "Alpha"     1 BtnB (30,10) 30x20, overlapping BtnA
//   2 SysFormMin (150,5) 20x15            3 SysFormClose (175,5) 20x15
//   4 FocMin, 5 FocClose: decorative over 2 and 3      6 BtnFormMax (100,5) 20x15
//   7 BtnUnder (40,70) 20x20, under the content window  8 SysFormHelp (125,5) 20x15
void AddTestForm(TCustomGlassPackage& package);
inline constexpr QRgb kTestBackground = 0xFF405060;

}  // namespace vela::test
