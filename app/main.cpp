// Vela Converter: start-up, then the main window until it closes.
#include <QApplication>

#include "core/app_context.h"
#include "core/file_utils.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const auto context = vela::AppContext::Start(vela::ProgramFolder());
  vela::QtUserDialogs dialogs;
  vela::Tfrm00_Main window(*context, dialogs);
  dialogs.SetOwner(&window);
  window.show();
  return QApplication::exec();
}
