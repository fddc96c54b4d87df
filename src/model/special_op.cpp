/*
 * Passes the help page and its base folder to the caller's opener, and answers false when there is
 * no page or no opener.
 */
#include "model/special_op.h"

namespace vela {

bool TSpecialOp::OpenHelp(const DesktopOpener& open) const {
  if (FAQURL.empty() || !open) return false;
  return open(FAQURL, AppPath);
}

}  // namespace vela
