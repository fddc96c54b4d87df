/*
 * Stores and loads the fields of a skin form and opens its child lists. The openers share one
 * template that looks for the child element, adds it if needed and loads the list's fields. The
 * returned list is a new object over an element in the form's tree, so children added to it end up
 * in the form. Opening a list may therefore change the form, even when the caller only wants to
 * read.
 */
#include "skin/glass_form.h"

#include "core/stored_fields.h"

namespace vela {
namespace {

// UnpackFolder has no row, so storing and loading leave it alone; the package sets it.
const StoredField<TCustomGlassForm> kCustomGlassFormFields[] = {
    {"BGType", &TCustomGlassForm::BGType, 1},
    {"FFormName", &TCustomGlassForm::FFormName},
    {"FHasSubForm", &TCustomGlassForm::FHasSubForm},
    {"FSubFormWidth", &TCustomGlassForm::FSubFormWidth},
    {"FSubFormLeft", &TCustomGlassForm::FSubFormLeft},
    {"FSubFormTop", &TCustomGlassForm::FSubFormTop},
    {"FSubFormHeight", &TCustomGlassForm::FSubFormHeight},
    {"FSubFormBgDrawType", &TCustomGlassForm::FSubFormBgDrawType, 1},
    {"FSubFormType", &TCustomGlassForm::FSubFormType, 1},
    {"FSubFormBgColor", &TCustomGlassForm::FSubFormBgColor, 0xFFFFFF},
    {"FX1", &TCustomGlassForm::FX1},
    {"FX2", &TCustomGlassForm::FX2},
    {"FY1", &TCustomGlassForm::FY1},
    {"FY2", &TCustomGlassForm::FY2},
    {"FIniWidth", &TCustomGlassForm::FIniWidth},
    {"FMinWidth", &TCustomGlassForm::FMinWidth},
    {"FIniHeight", &TCustomGlassForm::FIniHeight},
    {"FMinHeight", &TCustomGlassForm::FMinHeight},
    {"FFadeInTime", &TCustomGlassForm::FFadeInTime},
    {"FFadeOutTime", &TCustomGlassForm::FFadeOutTime},
};

// Binds `list` to the form's first child named like the list's own element, appending the
// list's element when the form has none.
template <typename List>
std::unique_ptr<List> OpenList(TCustomGlassForm& form) {
  // The new list already has an element of its own, whose name is the tag to search for, so the
  // tag need not be repeated here.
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

void TCustomGlassForm::StoreFields() { StoreFieldTable(*this, kCustomGlassFormFields); }

void TCustomGlassForm::LoadFields() { LoadFieldTable(*this, kCustomGlassFormFields); }

std::unique_ptr<TCustomGlassButtonList> TCustomGlassForm::ButtonList() {
  return OpenList<TCustomGlassButtonList>(*this);
}

std::unique_ptr<TCustomImgList> TCustomGlassForm::ImageList() { return OpenList<TCustomImgList>(*this); }

std::unique_ptr<TCustomVarList> TCustomGlassForm::VariableList() { return OpenList<TCustomVarList>(*this); }

}  // namespace vela
