#pragma once
// A message in the desktop's notification area (the freedesktop.org notification service).

#include <QString>

namespace vela {

// False when no notification service answers.
bool NotifyDesktop(const QString& summary, const QString& body);

}  // namespace vela
