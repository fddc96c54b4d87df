#include "skin/glass_button.h"

namespace vela {

void TRegionPoint::StoreFields() {
  WriteInteger("X", X);
  WriteInteger("Y", Y);
}

void TRegionPoint::LoadFields() {
  X = ReadInteger("X", 0);
  Y = ReadInteger("Y", 0);
}

void TRegionItem::StoreFields() { WriteInteger("T", T); }

void TRegionItem::LoadFields() { T = ReadInteger("T", 0); }

TCustomGlassButton::TCustomGlassButton() : TCustomGlassRoot("gSkinButton") {
  for (const char* state : {kPicNormal, kPicDisabled, kPicHover, kPicPressed}) WriteStream(state, {});
  TRegionsItem regions;
  AddChild(regions);
}

void TCustomGlassButton::StoreFields() {
  WriteInteger("Left", Left);
  WriteInteger("Top", Top);
  WriteInteger("Bottom", Bottom);
  WriteInteger("Right", Right);
  WriteInteger("Width", Width);
  WriteInteger("Height", Height);
  WriteText("FButtonName", FButtonName);
  WriteInteger("FButtonState", FButtonState);
  WriteBool("FBtnEnable", FBtnEnable);
  WriteBool("FBtnVisible", FBtnVisible);
  WriteText("Hint", Hint);
}

void TCustomGlassButton::LoadFields() {
  Left = ReadInteger("Left", 0);
  Top = ReadInteger("Top", 0);
  Bottom = ReadInteger("Bottom", 0);
  Right = ReadInteger("Right", 0);
  Width = ReadInteger("Width", Width);
  Height = ReadInteger("Height", Height);
  FButtonName = ReadText("FButtonName", FButtonName);
  FButtonState = static_cast<std::uint8_t>(ReadInteger("FButtonState", FButtonState));
  FBtnEnable = ReadBool("FBtnEnable", FBtnEnable);
  FBtnVisible = ReadBool("FBtnVisible", FBtnVisible);
  Hint = ReadText("Hint", Hint);
}

TRegionsItem& TCustomGlassButton::Regions() {
  XmlElement group = FindChild("RS");
  if (!group) {
    TRegionsItem added;
    AddChild(added);
    group = added.Node();
  }
  regions_.BindNode(group);
  return regions_;
}

std::unique_ptr<TCustomGlassButton> TCustomGlassButtonList::ButtonAt(int index) const {
  auto button = std::make_unique<TCustomGlassButton>();
  XmlElement child = ItemNode(index);
  if (child) {
    button->BindNode(child);
    button->LoadFields();
  }
  return button;
}

}  // namespace vela
