#pragma once

#include <functional>
#include <string>

#include "core/node_obj.h"

namespace vela {

// Opens `location` with the desktop's default handler; a relative path is taken inside
// `baseFolder`. Returns the desktop's answer. The windows provide it, so the model needs no GUI.
using DesktopOpener = std::function<bool(const std::string& location, const std::string& baseFolder)>;

// Opens the help page with the desktop's default handler.
class TSpecialOp : public TNodeObj {
 public:
  std::string FAQURL;
  std::string AppPath;

  // Hands FAQURL, inside AppPath, to `open`; false when there is no help page.
  bool OpenHelp(const DesktopOpener& open) const;
};

}  // namespace vela
