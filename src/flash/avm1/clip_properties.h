#pragma once
// The display properties of clips, by the index GetProperty and SetProperty use; scripts name them
// _x, _y, _xscale ... in any letter case (Vm::GetClipProperty, Vm::SetClipProperty).

#include <string>

namespace vela::avm1 {

enum class ClipProperty : int {
  X = 0,
  Y = 1,
  XScale = 2,
  YScale = 3,
  CurrentFrame = 4,
  TotalFrames = 5,
  Alpha = 6,
  Visible = 7,
  Width = 8,
  Height = 9,
  Rotation = 10,
  Target = 11,
  FramesLoaded = 12,
  Name = 13,
  DropTarget = 14,
  Url = 15,
  HighQuality = 16,
  FocusRect = 17,
  SoundBufTime = 18,
  Quality = 19,
  XMouse = 20,
  YMouse = 21,
};

// The index of a display property's name (_x, _ALPHA...); -1 for other names.
int ClipPropertyIndex(const std::string& name);

}  // namespace vela::avm1
