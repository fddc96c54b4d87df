/*
 * Builds skin elements from plain values: fields are set on an object and written to its element,
 * which is added under its parent. An object stays bound to its element once added, so a polygon
 * can be attached first and filled afterwards. AddForm differs in taking an object the caller has
 * already filled.
 */
#include "skin/skin_builder.h"

#include <QBuffer>
#include <QImage>

namespace vela {

Bytes EncodePng(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes(data.begin(), data.end());
}

void AddForm(TCustomGlassPackage& package, TCustomGlassForm& form) {
  // Fields changed after this need another StoreFields to reach the package.
  form.StoreFields();
  package.AddChild(form);
}

void AddButton(TCustomGlassForm& form, const SkinButtonSpec& spec) {
  TCustomGlassButton button;
  button.Left = spec.Left;
  button.Top = spec.Top;
  // Right and Bottom are one past the last pixel: Left 10 and Width 30 cover columns 10 to 39, and
  // Right is 40.
  button.Right = spec.Left + spec.Width;
  button.Bottom = spec.Top + spec.Height;
  button.Width = spec.Width;
  button.Height = spec.Height;
  button.FButtonName = spec.Name;
  button.FBtnEnable = true;
  button.FBtnVisible = true;
  button.Hint = spec.Hint;
  button.StoreFields();
  button.WriteStream(kPicNormal, spec.Normal);
  button.WriteStream(kPicDisabled, spec.Disabled);
  button.WriteStream(kPicHover, spec.Hover);
  button.WriteStream(kPicPressed, spec.Pressed);
  TRegionsItem& regions = button.Regions();
  regions.SetNodeGuid(TNodeObj::NewGuid());
  for (const SkinPolygon& polygon : spec.Polygons) {
    TRegionItem region;
    regions.AddChild(region);
    region.StoreFields();
    for (const auto& [x, y] : polygon) {
      TRegionPoint point;
      point.X = x;
      point.Y = y;
      point.StoreFields();
      region.AddChild(point);
    }
  }
  form.ButtonList()->AddChild(button);
}

void AddImage(TCustomGlassForm& form, const std::string& name, const Bytes& bytes) {
  TCustomImgItem item;
  item.IMGNAME = name;
  item.StoreFields();
  item.WriteStream("IMGNODE", bytes);
  form.ImageList()->AddChild(item);
}

void AddVariable(TCustomGlassForm& form, const std::string& name, const std::string& value, const std::string& memo) {
  TCustomVarItem item;
  item.VarName = name;
  item.VarMemo = memo;
  item.StoreFields();
  // VarValue is not in the item's field table, so StoreFields does not write it.
  item.WriteText("VarValue", value);
  form.VariableList()->AddChild(item);
}

}  // namespace vela
