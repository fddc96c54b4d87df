#pragma once
// The main window's content: the three wizard pages over the skinned background.

#include <functional>
#include <string>

#include "model/file_item.h"
#include "model/local_settings.h"
#include "skin/widgets/sub_root.h"
#include "ui/log_page.h"
#include "ui/presets_page.h"
#include "ui/sources_page.h"

class QLabel;

namespace vela {

class UserDialogs;

class Tfrm00_MainInfo : public Tfrm89_SubRoot {
  Q_OBJECT

 public:
  // Areas in this colour show the background window through.
  static constexpr std::int32_t kTransparentColor = 14609391;
  static constexpr int kPageCount = 3;

  Tfrm00_MainInfo(Tfrm89_TransBg* owner, const AppFolders& folders, TFileList& sources, TLocSetting& settings,
                  UserDialogs& dialogs);

  // Reads the list look, the range bar images, "HideCodecIfOnlyOne" and "AppName".
  void ApplySkin(TCustomGlassForm* form) override;

  int CurrentPage() const { return currentPage_; }
  // The source list is not empty, or page 1 is left already.
  bool MayChangePage() const;
  // Shows page n when allowed; page 3 takes no clicks on its labels.
  void ShowPage(int n);

  SourcesPage& Sources() const { return *pnlStep1; }
  PresetsPage& Settings() const { return *pnlStep2; }
  LogPage& Log() const { return *pnlStep3; }

  // Set by the main window.
  std::function<void()> FileListClicked;
  std::function<void(const std::string&)> CommandClicked;
  std::function<void()> PresetChanged;
  std::function<void(int)> SliderChanged;
  std::function<void()> HelpWanted;

  // The last command label clicked.
  std::string PendingCommand;

  SourcesPage* pnlStep1;
  PresetsPage* pnlStep2;
  LogPage* pnlStep3;
  QLabel* labTitle;
  QLabel* labShadow;
  QWidget* pnlButton;

 protected:
  // The pages fill the window, however large.
  void resizeEvent(QResizeEvent* event) override;
  void HelpRequested() override;
  void showEvent(QShowEvent* event) override;

 private:
  void ConnectCommandLabels();

  TFileList& sources_;
  int currentPage_ = 1;
};

}  // namespace vela
