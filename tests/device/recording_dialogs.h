/*
 * Stands in for the user when code under test opens dialogs. Calls that show text or ask for a
 * folder or a yes or no append it to public lists, which a test reads afterwards.
 */
#pragma once
// Answers every dialog of the program without a person, and keeps what was asked and shown.

#include <optional>
#include <string>
#include <vector>

#include "core/user_dialogs.h"

namespace vela::test {

class RecordingDialogs : public UserDialogs {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title) override {
    FolderTitles.push_back(title);
    return FolderAnswer;
  }
  std::vector<std::string> OpenFiles(const std::string&, int) override { return {}; }
  std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void ShowInformation(const std::string& text) override { Messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    Questions.push_back(text);
    // Every question is answered no, so a confirmed action cannot be tested with this class.
    return false;
  }

  std::vector<std::string> Messages;
  std::vector<std::string> Questions;
  std::vector<std::string> FolderTitles;
  // To be set before the call; while empty, no folder is chosen.
  std::optional<std::string> FolderAnswer;
};

}  // namespace vela::test
