/*
 * Stands in for the user's side of the dialogs. A test sets the answers beforehand, the program
 * calls the interface, and each call first records what it was given and then returns the prepared
 * answer at once. Answers left unset mean no folder, no files, no text and "no".
 */
#pragma once
// Answers the program's dialogs as a test tells it to, and keeps what was asked and shown.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/user_dialogs.h"

namespace vela::test {

class AnsweringDialogs : public UserDialogs {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title) override {
    folderTitles.push_back(title);
    return folderAnswer;
  }
  // Records the starting folder and leaves the rest to ChooseFolder, so the title lands in
  // folderTitles and both kinds of call share one answer.
  std::optional<std::string> ChooseFolderFrom(const std::string& title, const std::string& startFolder) override {
    folderStarts.push_back(startFolder);
    return ChooseFolder(title);
  }
  // Hands out the files once, as a person choosing them would.
  std::vector<std::string> OpenFiles(const std::string& filter, int filterIndex) override {
    openFilters.push_back(filter);
    openFilterIndexes.push_back(filterIndex);
    return std::exchange(filesAnswer, {});
  }
  std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override {
    // Joined into one string, so a test compares a whole request at once, as in
    // "Title|Prompt|Initial".
    inputs.push_back(title + "|" + prompt + "|" + initial);
    return inputAnswer;
  }
  void ShowInformation(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return yesAnswer;
  }

  std::optional<std::string> folderAnswer;
  std::vector<std::string> filesAnswer;
  std::optional<std::string> inputAnswer;
  bool yesAnswer = false;

  std::vector<std::string> folderTitles;
  std::vector<std::string> folderStarts;
  std::vector<std::string> openFilters;
  std::vector<int> openFilterIndexes;
  std::vector<std::string> inputs;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
};

}  // namespace vela::test
