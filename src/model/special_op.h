#pragma once

#include <string>

#include "core/node_obj.h"

namespace vela {

// Opens the help page with the desktop's default handler.
class TSpecialOp : public TNodeObj {
 public:
  std::string FAQURL;
  std::string AppPath;

  // Asks the desktop to open FAQURL; a relative path is taken inside AppPath. Needs a running
  // GUI application. Returns the desktop's answer.
  bool OpenHelp() const;
};

}  // namespace vela
