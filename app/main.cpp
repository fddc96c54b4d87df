// Vela Converter: start-up, then the main window until it closes.
//   vela [FILE...]   starts with those files in the list, or hands them to the running program
//                    (exit status 1 when it could add none of them).
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "core/file_utils.h"
#include "startup/app_context.h"
#include "startup/stop_signals.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/single_instance.h"

namespace {

std::vector<std::string> FileArguments(const QStringList& arguments) {
  std::vector<std::string> files;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    std::error_code error;
    const std::string path = QFile::encodeName(arguments[i]).toStdString();
    files.push_back(std::filesystem::absolute(path, error).lexically_normal().string());
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setDesktopFileName("io.github.velaconverter.Vela");
  const std::vector<std::string> files = FileArguments(QApplication::arguments());
  vela::SingleInstance instance(vela::DefaultInstanceName());
  if (const auto answer = instance.HandOver(files)) {
    if (!answer->message.empty()) std::fprintf(answer->accepted ? stdout : stderr, "%s\n", answer->message.c_str());
    return answer->accepted ? 0 : 1;
  }

  const auto context = vela::AppContext::Start(vela::AppFolders::For(vela::ProgramFolder()));
  // Every window is drawn from the skin; without its main form there is nothing to show.
  if (context->SkinPackage.FormByName(vela::kMainFormName)->FFormName != vela::kMainFormName) {
    const std::string message =
        "The skin \"" + context->SkinFile + "\" is missing or has no main window; reinstall the program.";
    std::fprintf(stderr, "%s\n", message.c_str());
    QMessageBox::critical(nullptr, "Vela Converter", QString::fromStdString(message));
    return 1;
  }
  if (!context->SkinProblem.empty()) std::fprintf(stderr, "%s\n", context->SkinProblem.c_str());
  vela::QtUserDialogs dialogs;
  vela::Tfrm00_Main window(*context, dialogs);
  dialogs.SetOwner(&window);
  // A later start's files join this list, and this window comes to the front.
  (void)instance.Listen([&window](const std::vector<std::string>& handed) {
    window.raise();
    window.activateWindow();
    return window.AddSourceFiles(handed);
  });
  // Ctrl+C or SIGTERM stops the run in hand and ends the program without asking, so that the
  // unfinished output and the run's working files go with the window.
  vela::StopSignals stopSignals([&window, &stopSignals] {
    window.Run().StopConversion();
    QApplication::exit(stopSignals.ExitStatus());
  });
  window.show();
  if (!files.empty()) QTimer::singleShot(0, &window, [&window, &files] { window.AddSourceFiles(files); });
  return QApplication::exec();
}
