/*
 * Computes the look of the main window's buttons from a state snapshot alone: each entry pairs a
 * name with two flags, the first mostly following the page, the second whether the action is
 * possible now.
 */
#include "ui/button_refresh.h"

#include "model/output_types.h"

namespace vela {

std::vector<ButtonLook> MainButtonLooks(const MainWindowState& s) {
  const int p = s.page;
  const bool hasSources = s.sourceCount > 0;
  // The run reads the output type and preset it started with: they stay put until it ends.
  const bool idle = !s.runActive;
  // Play and Pause test this with opposite signs, so page 1 has exactly one of them; any state
  // other than Playing brings up Play.
  const bool previewPlaying = s.previewState == PlaybackState::Playing;
  std::vector<ButtonLook> looks = {
      {"BtnAdd", p == 1, true},
      {"BtnClear", p == 1, hasSources},
      {"BtnDelSel", p == 1, s.rowSelected},
      {"BtnPrev", true, p >= 2 && !s.runActive},
      {"BtnNext", true, p <= 1 && hasSources},
      {"FrameBeginEnd", p == 1, true},
      {"BtnPlay", p == 1 && !previewPlaying, hasSources},
      {"BtnPause", p == 1 && previewPlaying, true},
      {"BtnSetBegin", p == 1, hasSources},
      {"BtnSetEnd", p == 1, hasSources},
      {"GridBg", p == 1, true},
      {"OutMainBg", p > 1, true},
      {"BtnStartConvert", p == 2, s.outputFolderUsable && idle},
      {"BtnPreSaveAs", p == 2, idle},
      {"BtnPreDel", p == 2, s.presetMayChange && idle},
      {"BtnPreUpdate", p == 2, s.presetMayChange && idle},
      {"BtnSetPath", p == 2, idle},
      {"BtnStopConvert", p == 3, s.runActive},
  };
  // On page 2 only StepNum2, StepCap2 and StepBg2 get true; the names ending in 1 and 3 get false.
  for (int i = 1; i <= 3; ++i) {
    for (const char* part : {"StepNum", "StepCap", "StepBg"}) looks.push_back({part + std::to_string(i), i == p, true});
  }
  // The current type's button is disabled while its background shows; during a run every type
  // button is disabled.
  for (const int i : s.outputTypes) {
    looks.push_back({TypeButtonName(i), p > 1, i != s.outputType && idle});
    looks.push_back({TypeBackgroundName(i), p >= 2 && i == s.outputType, true});
  }
  return looks;
}

}  // namespace vela
