#pragma once
// The look of the wizard pages' controls, in the colours of the default skin.

#include <QString>

namespace vela {

QString MainPagesStyleSheet();

}  // namespace vela
