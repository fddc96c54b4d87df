#pragma once
// Every dialog the program shows. The windows implement it with Qt; tests answer it themselves.

#include <optional>
#include <string>
#include <vector>

namespace vela {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The folder chooser: the chosen folder's full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
  // The folder chooser opened at `startFolder` where it exists; the plain one where the
  // dialogs cannot open at a folder.
  virtual std::optional<std::string> ChooseFolderFrom(const std::string& title, const std::string& /*startFolder*/) {
    return ChooseFolder(title);
  }
  // The file-open dialog with a Windows-style filter ("Videos|*.avi;*.mp4|All files|*.*") and
  // the pair preselected (from 1); several files may be chosen. Empty when cancelled.
  virtual std::vector<std::string> OpenFiles(const std::string& filter, int filterIndex) = 0;
  // A text asked of the user; nothing when cancelled.
  virtual std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                               const std::string& initial) = 0;
  // An information box, closed by the user before the call returns.
  virtual void ShowInformation(const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
};

}  // namespace vela
