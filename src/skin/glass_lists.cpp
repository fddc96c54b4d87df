/*
 * Looks up images and variables of a form and returns them through one item per list. A lookup
 * selects an element, binds the item to it, resets the fields and loads them again. Lookup by name
 * takes the first match, so a repeated name hides the later ones.
 */
#include "skin/glass_lists.h"

#include "core/stored_fields.h"

namespace vela {
namespace {

const StoredField<TCustomImgItem> kCustomImgItemFields[] = {{"IMGNAME", &TCustomImgItem::IMGNAME}};

const StoredField<TCustomVarItem> kCustomVarItemFields[] = {
    {"VarName", &TCustomVarItem::VarName},
    {"VarType", &TCustomVarItem::VarType},
    {"VarMemo", &TCustomVarItem::VarMemo},
};

}  // namespace

void TCustomImgItem::StoreFields() { StoreFieldTable(*this, kCustomImgItemFields); }

void TCustomImgItem::LoadFields() { LoadFieldTable(*this, kCustomImgItemFields); }

TCustomImgList::TCustomImgList() : TCustomGlassRoot("IMGLIST"), item_(std::make_unique<TCustomImgItem>()) {}

TCustomImgItem& TCustomImgList::PointAt(const XmlElement& element) {
  // A miss points the item at an empty element of its own, so nothing of an earlier lookup
  // shows through.
  item_->BindNode(element ? element : CreateElement("ITEM"));
  // Cleared first so the old name cannot survive if loading leaves the field untouched.
  item_->IMGNAME.clear();
  item_->LoadFields();
  return *item_;
}

TCustomImgItem& TCustomImgList::ImageAt(int index) { return PointAt(ItemNode(index)); }

TCustomImgItem& TCustomImgList::ImageByName(const std::string& name) {
  // The name is passed as a query variable, so quotes in it need no escaping.
  return PointAt(SelectNode("ITEM[@IMGNAME=$name]", 0, {{"name", name}}));
}

TCustomVarItem::TCustomVarItem() { BindNode(CreateElement("ITEM")); }

void TCustomVarItem::StoreFields() { StoreFieldTable(*this, kCustomVarItemFields); }

void TCustomVarItem::LoadFields() { LoadFieldTable(*this, kCustomVarItemFields); }

TCustomVarList::TCustomVarList() : TNodeList("VARLIST"), item_(std::make_unique<TCustomVarItem>()) {}

TCustomVarItem& TCustomVarList::VariableByName(const std::string& name) {
  XmlElement found = SelectNode("ITEM[@VARNAME=$name]", 0, {{"name", name}});
  // A miss gives a blank item whose VarName stays empty, which tells it from a variable that
  // exists with the value 0.
  item_->BindNode(found ? found : CreateElement("ITEM"));
  item_->VarName.clear();
  item_->VarType = 0;
  item_->VarMemo.clear();
  item_->LoadFields();
  return *item_;
}

}  // namespace vela
