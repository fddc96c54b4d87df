#pragma once
// The look of the transfer window's controls, in the colours of the default skin.

#include <QString>

namespace vela {

QString TransferStyleSheet();

}  // namespace vela
