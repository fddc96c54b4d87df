#pragma once
// Skin buttons: position, state flags, hint, four state images and the hit polygons.

#include <cstdint>
#include <memory>
#include <string>

#include "skin/glass_root.h"

namespace vela {

// One vertex of a hit polygon, in the background window's client coordinates.
class TRegionPoint : public TNodeList {
 public:
  TRegionPoint() : TNodeList("P") {}
  void StoreFields() override;
  void LoadFields() override;

  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// One polygon: its "P" children in document order, closed implicitly.
class TRegionItem : public TNodeList {
 public:
  TRegionItem() : TNodeList("R") {}
  void StoreFields() override;
  void LoadFields() override;

  std::int32_t T = 0;  // stored only
};

// The polygons of one button; identified by its "NodeGuid".
class TRegionsItem : public TNodeList {
 public:
  TRegionsItem() : TNodeList("RS") {}
};

inline constexpr const char* kPicNormal = "gPicNor";
inline constexpr const char* kPicHover = "gPicFoc";
inline constexpr const char* kPicPressed = "gPicDwn";
inline constexpr const char* kPicDisabled = "gPicDis";

class TCustomGlassButton : public TCustomGlassRoot {
 public:
  // A new element with empty state images and an "RS" child.
  TCustomGlassButton();
  void StoreFields() override;
  void LoadFields() override;

  // The button's polygon group, pointed at its first "RS" child (added when missing).
  TRegionsItem& Regions();

  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Bottom = 0;  // stored only
  std::int32_t Right = 0;   // stored only
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string FButtonName;
  std::uint8_t FButtonState = 0;  // 0 normal, 1 hover, 2 pressed
  bool FBtnEnable = false;
  bool FBtnVisible = false;
  std::string Hint;

 private:
  TRegionsItem regions_;
};

class TCustomGlassButtonList : public TNodeList {
 public:
  TCustomGlassButtonList() : TNodeList("BTNLIST") {}

  // A new button bound to the child at `index` with its fields read; past the end, a new
  // unattached button.
  std::unique_ptr<TCustomGlassButton> ButtonAt(int index) const;
};

}  // namespace vela
