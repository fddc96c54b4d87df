/*
 * Builds the skin form that the window tests run on, using images made in memory instead of
 * picture files. Each button state is one solid colour computed from the button's index and the
 * state, so a single pixel read from a frame tells which image was drawn there. Specs from
 * TestButton are added to the form after the form has joined the package.
 */
#include "test_skin.h"

namespace vela::test {

QImage Solid(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// Button 2 hovered gives (50, 70, 200). Red reaches 250 at index 12, so a larger index would leave
// the valid colour range.
QColor StateColor(int index, int state) { return QColor(20 * index + 10, 60 * state + 10, 200); }

SkinButtonSpec TestButton(int index, const std::string& name, int left, int top, int width, int height,
                          bool decorative) {
  SkinButtonSpec spec;
  spec.Name = name;
  spec.Left = left;
  spec.Top = top;
  spec.Width = width;
  spec.Height = height;
  // PNG is lossless, so the exact colour comparisons still hold after decoding.
  spec.Normal = EncodePng(Solid(width, height, StateColor(index, 0)));
  spec.Hover = EncodePng(Solid(width, height, StateColor(index, 1)));
  spec.Pressed = EncodePng(Solid(width, height, StateColor(index, 2)));
  spec.Disabled = EncodePng(Solid(width, height, StateColor(index, 3)));
  if (!decorative) {
    // Corners are in form coordinates, not relative to the button. Without a polygon a decorative
    // button is never hit, and the pointer reaches the button under it.
    spec.Polygons = {{{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}}};
  }
  return spec;
}

void AddTestForm(TCustomGlassPackage& package) {
  TCustomGlassForm form;
  form.FFormName = "frmTest";
  form.BGType = 0;
  form.FHasSubForm = true;
  form.FSubFormLeft = 20;
  form.FSubFormTop = 50;
  form.FSubFormWidth = 120;
  form.FSubFormHeight = 60;
  form.FSubFormType = 0;
  // The lowest byte is red: this is the colour (0x12, 0x34, 0x56).
  form.FSubFormBgColor = 0x563412;
  AddForm(package, form);
  form.WriteStream("gPicMainBg", EncodePng(Solid(200, 120, QColor::fromRgba(kTestBackground))));
  SkinButtonSpec a = TestButton(0, "BtnA", 10, 10, 30, 20);
  a.Hint = "Alpha";
  AddButton(form, a);
  AddButton(form, TestButton(1, "BtnB", 30, 10, 30, 20));
  AddButton(form, TestButton(2, "SysFormMin", 150, 5, 20, 15));
  AddButton(form, TestButton(3, "SysFormClose", 175, 5, 20, 15));
  AddButton(form, TestButton(4, "FocMin", 150, 5, 20, 15, true));
  AddButton(form, TestButton(5, "FocClose", 175, 5, 20, 15, true));
  AddButton(form, TestButton(6, "BtnFormMax", 100, 5, 20, 15));
  AddButton(form, TestButton(7, "BtnUnder", 40, 70, 20, 20));
  AddButton(form, TestButton(8, "SysFormHelp", 125, 5, 20, 15));
}

}  // namespace vela::test
