#pragma once
// Dialogs the program asks of the user. The windows implement them with Qt; tests answer them.

#include <optional>
#include <string>

namespace vela {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The shell-style folder chooser: the chosen folder's full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
};

}  // namespace vela
