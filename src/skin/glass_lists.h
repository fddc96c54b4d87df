#pragma once
// Named images and named variables of a skin form. Each list hands out one shared item that
// every lookup re-points: use it before the next lookup on the same list.

#include <cstdint>
#include <memory>
#include <string>

#include "skin/glass_root.h"

namespace vela {

class TCustomImgItem : public TCustomGlassRoot {
 public:
  TCustomImgItem() : TCustomGlassRoot("ITEM") {}
  void StoreFields() override;
  void LoadFields() override;

  // The bytes of the image file held by this item; empty when it holds none.
  const Bytes& ImageBytes() { return LoadImageStream(Node(), "IMGNODE"); }

  std::string IMGNAME;
};

class TCustomImgList : public TCustomGlassRoot {
 public:
  TCustomImgList();

  TCustomImgItem& ImageAt(int index);
  TCustomImgItem& ImageByName(const std::string& name);

 private:
  TCustomImgItem& PointAt(const XmlElement& element);
  std::unique_ptr<TCustomImgItem> item_;
};

class TCustomVarItem : public TNodeObj {
 public:
  TCustomVarItem();
  void StoreFields() override;
  void LoadFields() override;

  // "VarValue" by the store's rules: absent reads as empty text or 0, and the fallback is used
  // only when the value is not a number.
  std::string AsText(const std::string& fallback = {}) const { return ReadText("VarValue", fallback); }
  std::int32_t AsInteger(std::int32_t fallback) const { return ReadInteger("VarValue", fallback); }

  std::string VarName;
  std::int32_t VarType = 0;  // stored only
  std::string VarMemo;
};

class TCustomVarList : public TNodeList {
 public:
  TCustomVarList();

  TCustomVarItem& VariableByName(const std::string& name);

 private:
  std::unique_ptr<TCustomVarItem> item_;
};

}  // namespace vela
