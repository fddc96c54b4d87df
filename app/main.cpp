// Vela Converter: start-up, then the main window until it closes.
//   vela [FILE...]   starts with those files in the list, or hands them to the running program
//                    (exit status 1 when it could add none of them).
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "startup/app_context.h"
#include "startup/stop_signals.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/single_instance.h"

namespace {

constexpr int kExitWrongUsage = 2;

constexpr const char* kUsage =
    "Usage: vela [FILE...]\n"
    "       vela --version\n"
    "       vela --help\n"
    "\n"
    "Opens the Vela Converter window with the video files and Flash movies FILE... in its list.\n"
    "When the program already runs for this user, the files join its list instead.\n"
    "\n"
    "  -h, --help     print this text and exit\n"
    "      --version  print the version and exit\n"
    "      --         every argument after this one is a file\n"
    "\n"
    "The window needs a display (DISPLAY or WAYLAND_DISPLAY); vela-convert converts without one.\n";

enum class EarlyAction { Start, Help, Version };

// Help and version are answered before anything needs a display.
EarlyAction EarlyActionOf(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return EarlyAction::Help;
    if (std::strcmp(argv[i], "--version") == 0) return EarlyAction::Version;
  }
  return EarlyAction::Start;
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool PlatformChosen(int argc, char** argv) {
  if (Set("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  }
  return false;
}

// Qt's messages while it connects to the display: held back, so that a display that cannot be
// reached gives one line instead of Qt's report and an abort.
std::vector<QString> heldMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "vela: cannot open the window: no display could be reached (DISPLAY=\"%s\")\n",
                 display != nullptr ? display : "");
    std::_Exit(1);
  }
  heldMessages.push_back(qFormatLogMessage(type, context, text));
}

std::vector<std::string> FileArguments(const QStringList& arguments, std::string& unknownOption) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!optionsEnded && arguments[i] == "--") {
      optionsEnded = true;
      continue;
    }
    // What Qt takes for itself is gone from the list by now.
    if (!optionsEnded && arguments[i].startsWith('-') && arguments[i].size() > 1) {
      unknownOption = arguments[i].toStdString();
      return {};
    }
    std::error_code error;
    const std::string path = QFile::encodeName(arguments[i]).toStdString();
    files.push_back(std::filesystem::absolute(path, error).lexically_normal().string());
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  switch (EarlyActionOf(argc, argv)) {
    case EarlyAction::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case EarlyAction::Version:
      std::printf("vela %s\n", VELA_VERSION);
      return 0;
    case EarlyAction::Start:
      break;
  }
  if (!PlatformChosen(argc, argv) && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    std::fputs("vela: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
    return 1;
  }

  qInstallMessageHandler(HoldStartMessage);
  QApplication application(argc, argv);
  qInstallMessageHandler(nullptr);
  for (const QString& message : heldMessages) std::fprintf(stderr, "%s\n", qPrintable(message));
  heldMessages.clear();

  QApplication::setDesktopFileName("io.github.velaconverter.Vela");
  std::string unknownOption;
  const std::vector<std::string> files = FileArguments(QApplication::arguments(), unknownOption);
  if (!unknownOption.empty()) {
    std::fprintf(stderr, "vela: unknown option %s\n\n%s", unknownOption.c_str(), kUsage);
    return kExitWrongUsage;
  }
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
