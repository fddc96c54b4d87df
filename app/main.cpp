// Vela Converter: start-up, then the main window until it closes.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "startup/app_context.h"
#include "core/file_utils.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const auto context = vela::AppContext::Start(vela::ProgramFolder());
  // Every window is drawn from the skin; without its main form there is nothing to show.
  if (context->SkinPackage.FormByName(vela::kMainFormName)->FFormName != vela::kMainFormName) {
    const std::string message = "The skin \"" + context->SkinFile +
                                "\" is missing or has no main window; reinstall the program.";
    std::fprintf(stderr, "%s\n", message.c_str());
    QMessageBox::critical(nullptr, "Vela Converter", QString::fromStdString(message));
    return 1;
  }
  if (!context->SkinProblem.empty()) std::fprintf(stderr, "%s\n", context->SkinProblem.c_str());
  vela::QtUserDialogs dialogs;
  vela::Tfrm00_Main window(*context, dialogs);
  dialogs.SetOwner(&window);
  window.show();
  return QApplication::exec();
}
