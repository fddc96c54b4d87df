/*
 * Binds presets and type settings to their stored form. One field table drives both storing and
 * loading of a preset, so the two directions stay in step. An item taken from the list is bound to
 * the list's own child, while Settings decodes a separate object, whose changes reach the list
 * only through SetSettings.
 */
#include "model/preset.h"

#include "core/stored_fields.h"

namespace vela {
namespace {

// The texts are the names in the file: changing one loses that value in existing presets, and a
// member left out here is neither stored nor loaded.
const StoredField<TProfileItem> kProfileItemFields[] = {
    {"FProfileName", &TProfileItem::FProfileName},
    {"FVideoQ", &TProfileItem::FVideoQ},
    {"FChannel", &TProfileItem::FChannel},
    {"FVideoFormat", &TProfileItem::FVideoFormat},
    {"FVideoFR", &TProfileItem::FVideoFR},
    {"FAudioFR", &TProfileItem::FAudioFR},
    {"FVideoSize", &TProfileItem::FVideoSize},
    {"FOutType", &TProfileItem::FOutType},
    {"FAudioQ", &TProfileItem::FAudioQ},
    {"FCanDel", &TProfileItem::FCanDel},
    {"FAudioFormat", &TProfileItem::FAudioFormat},
    {"FVideoMode", &TProfileItem::FVideoMode},
    {"FVideoQuality", &TProfileItem::FVideoQuality},
    {"FAutoCrop", &TProfileItem::FAutoCrop},
};

}  // namespace

TProfileItem::TProfileItem() { BindNode(CreateElement("PItem")); }

void TProfileItem::StoreFields() { StoreFieldTable(*this, kProfileItemFields); }

void TProfileItem::LoadFields() { LoadFieldTable(*this, kProfileItemFields); }

std::unique_ptr<TProfileItem> TProFileList::Item(int index) const {
  auto item = std::make_unique<TProfileItem>();
  if (index >= 0 && index < Count()) {
    // Replaces the element made by the constructor, and has to come before LoadFields, which reads
    // from the bound node.
    item->BindNode(ItemNode(index));
    item->LoadFields();
  }
  return item;
}

std::unique_ptr<TMp4SettingObj> TProFileList::Settings() const {
  auto settings = std::make_unique<TMp4SettingObj>();
  settings->LoadFromBase64Xml(ReadText("ITEMS"));
  return settings;
}

void TProFileList::SetSettings(const TMp4SettingObj& settings) {
  WriteText("ITEMS", EncodeBase64(settings.Node().OuterXml()));
}

bool IsH264Codec(const std::string& codec) { return codec == "h264" || codec == "x264"; }

}  // namespace vela
