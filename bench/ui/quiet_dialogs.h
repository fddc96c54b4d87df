#pragma once
// The desktop program's dialogs answered at once for the benchmarks: No, and no folder or file.

#include <optional>
#include <string>
#include <vector>

#include "core/user_dialogs.h"

namespace vela::bench {

class QuietDialogs : public UserDialogs {
 public:
  std::optional<std::string> ChooseFolder(const std::string&) override { return std::nullopt; }
  std::vector<std::string> OpenFiles(const std::string&, int) override { return {}; }
  std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void ShowInformation(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
};

}  // namespace vela::bench
