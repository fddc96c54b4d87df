#include "model/special_op.h"

#include <QDesktopServices>
#include <QUrl>

namespace vela {

bool TSpecialOp::OpenHelp() const {
  if (FAQURL.empty()) return false;
  const QString text = QString::fromStdString(FAQURL);
  const QUrl url = QUrl::fromUserInput(text, QString::fromStdString(AppPath), QUrl::AssumeLocalFile);
  return QDesktopServices::openUrl(url);
}

}  // namespace vela
