#include "skin/glass_form.h"

namespace vela {
namespace {

// Binds `list` to the form's first child named like the list's own element, appending the
// list's element when the form has none.
template <typename List>
std::unique_ptr<List> OpenList(TCustomGlassForm& form) {
  auto list = std::make_unique<List>();
  if (XmlElement child = form.FindChild(list->Node().Name())) {
    list->BindNode(child);
  } else {
    form.AddChild(*list);
  }
  list->LoadFields();
  return list;
}

}  // namespace

TCustomGlassForm::TCustomGlassForm() : TCustomGlassRoot("gSkinForm") {
  WriteStream(kPicMainBg, {});
  TCustomGlassButtonList buttons;
  AddChild(buttons);
}

void TCustomGlassForm::StoreFields() {
  WriteInteger("BGType", BGType);
  WriteText("FFormName", FFormName);
  WriteBool("FHasSubForm", FHasSubForm);
  WriteInteger("FSubFormWidth", FSubFormWidth);
  WriteInteger("FSubFormLeft", FSubFormLeft);
  WriteInteger("FSubFormTop", FSubFormTop);
  WriteInteger("FSubFormHeight", FSubFormHeight);
  WriteInteger("FSubFormBgDrawType", FSubFormBgDrawType);
  WriteInteger("FSubFormType", FSubFormType);
  WriteInteger("FSubFormBgColor", FSubFormBgColor);
  WriteInteger("FX1", FX1);
  WriteInteger("FX2", FX2);
  WriteInteger("FY1", FY1);
  WriteInteger("FY2", FY2);
  WriteInteger("FIniWidth", FIniWidth);
  WriteInteger("FMinWidth", FMinWidth);
  WriteInteger("FIniHeight", FIniHeight);
  WriteInteger("FMinHeight", FMinHeight);
  WriteInteger("FFadeInTime", FFadeInTime);
  WriteInteger("FFadeOutTime", FFadeOutTime);
}

void TCustomGlassForm::LoadFields() {
  BGType = ReadInteger("BGType", 1);
  FFormName = ReadText("FFormName", FFormName);
  FHasSubForm = ReadBool("FHasSubForm", FHasSubForm);
  FSubFormWidth = ReadInteger("FSubFormWidth", FSubFormWidth);
  FSubFormLeft = ReadInteger("FSubFormLeft", FSubFormLeft);
  FSubFormTop = ReadInteger("FSubFormTop", FSubFormTop);
  FSubFormHeight = ReadInteger("FSubFormHeight", FSubFormHeight);
  FSubFormBgDrawType = static_cast<std::uint8_t>(ReadInteger("FSubFormBgDrawType", 1));
  FSubFormType = static_cast<std::uint8_t>(ReadInteger("FSubFormType", 1));
  FSubFormBgColor = ReadInteger("FSubFormBgColor", 0xFFFFFF);
  FX1 = ReadInteger("FX1", FX1);
  FX2 = ReadInteger("FX2", FX2);
  FY1 = ReadInteger("FY1", FY1);
  FY2 = ReadInteger("FY2", FY2);
  FIniWidth = ReadInteger("FIniWidth", FIniWidth);
  FMinWidth = ReadInteger("FMinWidth", FMinWidth);
  FIniHeight = ReadInteger("FIniHeight", FIniHeight);
  FMinHeight = ReadInteger("FMinHeight", FMinHeight);
  FFadeInTime = ReadInteger("FFadeInTime", FFadeInTime);
  FFadeOutTime = ReadInteger("FFadeOutTime", FFadeOutTime);
}

std::unique_ptr<TCustomGlassButtonList> TCustomGlassForm::ButtonList() { return OpenList<TCustomGlassButtonList>(*this); }

std::unique_ptr<TCustomImgList> TCustomGlassForm::ImageList() { return OpenList<TCustomImgList>(*this); }

std::unique_ptr<TCustomVarList> TCustomGlassForm::VariableList() { return OpenList<TCustomVarList>(*this); }

}  // namespace vela
