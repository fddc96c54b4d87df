#pragma once
// Which skin buttons of the main window show and which take clicks, from the state of the
// wizard, the list, the run and the preview.

#include <string>
#include <vector>

#include "preview/playback_state.h"

namespace vela {

struct MainWindowState {
  int page = 1;
  int sourceCount = 0;
  bool rowSelected = false;
  bool runActive = false;
  PlaybackState previewState = PlaybackState::Idle;
  bool outputFolderUsable = false;
  bool presetMayChange = false;  // the selected preset is the user's, or maintenance mode is on
  int outputType = 1;
  std::vector<int> outputTypes;  // the numbers of the types there are
};

struct ButtonLook {
  std::string name;
  bool visible;
  bool enabled;
};

std::vector<ButtonLook> MainButtonLooks(const MainWindowState& state);

}  // namespace vela
