#pragma once
// The program's dialogs with Qt: folder chooser, file-open dialog, input box, information and
// question boxes, each owned by the modal window in front (the transfer window), else by the
// window given.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/user_dialogs.h"

namespace vela {

class QtUserDialogs : public UserDialogs {
 public:
  explicit QtUserDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  std::optional<std::string> ChooseFolder(const std::string& title) override;
  std::optional<std::string> ChooseFolderFrom(const std::string& title, const std::string& startFolder) override;
  std::vector<std::string> OpenFiles(const std::string& filter, int filterIndex) override;
  std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
  void ShowInformation(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;

 private:
  QWidget* Owner() const;

  QPointer<QWidget> owner_;
};

// A Windows-style filter ("Videos (*.avi;*.mp4)|*.avi;*.mp4|All|*.*") as Qt's name filters
// ("Videos (*.avi *.mp4)", "All (*.*)"): one per pair, the patterns in brackets after the
// description, which loses a bracketed list of its own. A pair without patterns is skipped.
QStringList QtFileFilters(const std::string& filter);

// Opens a page or file with the desktop's default handler; a relative path is taken inside
// `baseFolder`.
bool OpenWithDesktop(const std::string& location, const std::string& baseFolder);
// Where OpenWithDesktop would go: a file's path, or the address.
std::string DesktopLocation(const std::string& location, const std::string& baseFolder);

}  // namespace vela
