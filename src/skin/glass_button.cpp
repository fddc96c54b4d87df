/*
 * Maps skin buttons and their polygons to XML elements through static field tables. Storing and
 * loading use the same table, so an attribute name is spelled once for both directions. A list
 * creates button objects on demand over its child elements, and a button reaches its polygons
 * through one group object.
 */
#include "skin/glass_button.h"

#include "core/stored_fields.h"

namespace vela {
namespace {

const StoredField<TRegionPoint> kRegionPointFields[] = {
    {"X", &TRegionPoint::X, 0},
    {"Y", &TRegionPoint::Y, 0},
};

const StoredField<TRegionItem> kRegionItemFields[] = {{"T", &TRegionItem::T, 0}};

const StoredField<TCustomGlassButton> kCustomGlassButtonFields[] = {
    {"Left", &TCustomGlassButton::Left, 0},
    {"Top", &TCustomGlassButton::Top, 0},
    {"Bottom", &TCustomGlassButton::Bottom, 0},
    {"Right", &TCustomGlassButton::Right, 0},
    {"Width", &TCustomGlassButton::Width},
    {"Height", &TCustomGlassButton::Height},
    {"FButtonName", &TCustomGlassButton::FButtonName},
    {"FButtonState", &TCustomGlassButton::FButtonState},
    {"FBtnEnable", &TCustomGlassButton::FBtnEnable},
    {"FBtnVisible", &TCustomGlassButton::FBtnVisible},
    {"Hint", &TCustomGlassButton::Hint},
};

}  // namespace

void TRegionPoint::StoreFields() { StoreFieldTable(*this, kRegionPointFields); }

void TRegionPoint::LoadFields() { LoadFieldTable(*this, kRegionPointFields); }

void TRegionItem::StoreFields() { StoreFieldTable(*this, kRegionItemFields); }

void TRegionItem::LoadFields() { LoadFieldTable(*this, kRegionItemFields); }

TCustomGlassButton::TCustomGlassButton() : TCustomGlassRoot("gSkinButton") {
  for (const char* state : {kPicNormal, kPicDisabled, kPicHover, kPicPressed}) WriteStream(state, {});
  TRegionsItem regions;
  // The local group goes out of scope, but its element stays in the button's tree.
  AddChild(regions);
}

void TCustomGlassButton::StoreFields() { StoreFieldTable(*this, kCustomGlassButtonFields); }

void TCustomGlassButton::LoadFields() { LoadFieldTable(*this, kCustomGlassButtonFields); }

TRegionsItem& TCustomGlassButton::Regions() {
  XmlElement group = FindChild("RS");
  if (!group) {
    TRegionsItem added;
    AddChild(added);
    group = added.Node();
  }
  // Bound again on each call, because binding the button to another element leaves regions_ on the
  // old group. Callers share the returned object.
  regions_.BindNode(group);
  return regions_;
}

std::unique_ptr<TCustomGlassButton> TCustomGlassButtonList::ButtonAt(int index) const {
  auto button = std::make_unique<TCustomGlassButton>();
  XmlElement child = ItemNode(index);
  // Without a child the button keeps the element its constructor made, disabled and invisible by
  // its field defaults.
  if (child) {
    button->BindNode(child);
    button->LoadFields();
  }
  return button;
}

}  // namespace vela
