#pragma once
// A skin form: the look of one window (background, content panel, buttons, images, variables).

#include <cstdint>
#include <memory>
#include <string>

#include "skin/glass_button.h"
#include "skin/glass_lists.h"
#include "skin/glass_root.h"

namespace vela {

inline constexpr const char* kPicMainBg = "gPicMainBg";
inline constexpr const char* kPicSubBg = "gPicSubBg";

class TCustomGlassForm : public TCustomGlassRoot {
 public:
  // A new element with an empty background image and an empty button list.
  TCustomGlassForm();
  void StoreFields() override;
  void LoadFields() override;

  // New list objects over the form's first list child of that kind; a missing list is added
  // to the form first.
  std::unique_ptr<TCustomGlassButtonList> ButtonList();
  std::unique_ptr<TCustomImgList> ImageList();
  std::unique_ptr<TCustomVarList> VariableList();

  std::int32_t BGType = 0;  // 0: fixed size of the background image; else nine-part, resizable
  std::string FFormName;
  bool FHasSubForm = false;
  std::int32_t FSubFormWidth = 0;
  std::int32_t FSubFormLeft = 0;
  std::int32_t FSubFormTop = 0;
  std::int32_t FSubFormHeight = 0;
  std::uint8_t FSubFormBgDrawType = 0;  // 0 once, 1 stretched, 2 tiled
  std::uint8_t FSubFormType = 0;        // 0 colour, 1 picture "gPicSubBg"
  std::int32_t FSubFormBgColor = 0;     // 0x00BBGGRR
  std::int32_t FX1 = 0;
  std::int32_t FX2 = 0;
  std::int32_t FY1 = 0;
  std::int32_t FY2 = 0;
  std::int32_t FIniWidth = 0;
  std::int32_t FMinWidth = 0;
  std::int32_t FIniHeight = 0;
  std::int32_t FMinHeight = 0;
  std::int32_t FFadeInTime = 0;
  std::int32_t FFadeOutTime = 0;

  std::string UnpackFolder;
};

}  // namespace vela
