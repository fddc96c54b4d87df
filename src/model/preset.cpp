#include "model/preset.h"

namespace vela {

TProfileItem::TProfileItem() { BindNode(CreateElement("PItem")); }

void TProfileItem::StoreFields() {
  WriteText("FProfileName", FProfileName);
  WriteInteger("FVideoQ", FVideoQ);
  WriteInteger("FChannel", FChannel);
  WriteText("FVideoFormat", FVideoFormat);
  WriteText("FVideoFR", FVideoFR);
  WriteText("FAudioFR", FAudioFR);
  WriteText("FVideoSize", FVideoSize);
  WriteText("FOutType", FOutType);
  WriteText("FAudioQ", FAudioQ);
  WriteBool("FCanDel", FCanDel);
  WriteText("FAudioFormat", FAudioFormat);
}

void TProfileItem::LoadFields() {
  FProfileName = ReadText("FProfileName", FProfileName);
  FVideoQ = ReadInteger("FVideoQ", FVideoQ);
  FChannel = ReadInteger("FChannel", FChannel);
  FVideoFormat = ReadText("FVideoFormat", FVideoFormat);
  FVideoFR = ReadText("FVideoFR", FVideoFR);
  FAudioFR = ReadText("FAudioFR", FAudioFR);
  FVideoSize = ReadText("FVideoSize", FVideoSize);
  FOutType = ReadText("FOutType", FOutType);
  FAudioQ = ReadText("FAudioQ", FAudioQ);
  FCanDel = ReadBool("FCanDel", FCanDel);
  FAudioFormat = ReadText("FAudioFormat", FAudioFormat);
}

std::unique_ptr<TProfileItem> TProFileList::Item(int index) const {
  auto item = std::make_unique<TProfileItem>();
  if (index >= 0 && index < Count()) {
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

}  // namespace vela
