#pragma once
// Page 2 of the wizard: the presets of the chosen output type, the option lists and the crop box
// they fill, saving, updating and deleting presets, the letterbox and subtitle switches, the
// sound's language and volume, and the output folder. The run takes its settings from what
// these controls show when it starts.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/result.h"
#include "model/local_settings.h"
#include "model/output_type_presets.h"
#include "model/profile_out.h"
#include "skin/glass_form.h"
#include "ui/growing_layout.h"
#include "ui/list_look.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QStandardItemModel;
class QTreeView;

namespace vela {

class CommandLabel;
class UserDialogs;

inline constexpr const char* kPresetNameTitle = "Input Caption";
inline constexpr const char* kPresetNamePrompt = "Please input the caption of preset solution";

class PresetsPage : public QWidget {
  Q_OBJECT

 public:
  // Preset files from `folders` (shipped ones and the user's own), "debug.ini" in its settings.
  PresetsPage(QWidget* parent, const AppFolders& folders, TLocSetting& settings, UserDialogs& dialogs);
  ~PresetsPage() override;

  void SetListLook(const ListColors& colors);
  // The skin form of the main window: "OutPath" + n names the output sub-folder of a type whose
  // preset file names none.
  void SetSkinForm(TCustomGlassForm* form) { skinForm_ = form; }
  // "HideCodecIfOnlyOne": a codec list with a single codec is not shown (it is still used).
  void SetHideSingleCodec(bool hide) { hideSingleCodec_ = hide; }

  // Loads output type n: its output folder, option lists and presets.
  void SelectOutputType(int n);
  int OutputType() const { return presets_.OutputType(); }
  const OutputTypePresets& Presets() const { return presets_; }

  // Save as selects the new preset, update the one updated, delete the one after the deleted
  // one (or the new last). Delete asks first; a name that exists already is refused.
  void SaveAs();
  void Update();
  void Delete();
  // The lists no longer show the values of the selected preset.
  bool SelectedPresetModified() const;

  // Whether "debug.ini" exists; shows or hides the preset name box and the built-in mark.
  bool TestMaintenanceMode();
  bool SelectedMayBeDeleted() const;
  int SelectedRow() const;
  void SelectRow(int row);
  // The output folder is named and exists or could be made (it is made when missing).
  bool OutputFolderUsable();
  std::string OutputFolder() const;
  void SetOutputFolder(const std::string& folder);
  // The run's settings from the controls; fails naming a setting left without a value.
  Result<std::unique_ptr<TProfileOout>> BuildOutputSettings() const;

  // A preset row change is reported to PresetChanged only while presets are ready.
  void SetPresetsReady(bool ready) { presetsReady_ = ready; }
  bool PresetsReady() const { return presetsReady_; }
  std::function<void()> PresetChanged;

  QLabel* labPresetCaption;
  QTreeView* tvPresetList;
  QStandardItemModel* presetModel;
  SkinListDelegate* presetDelegate;
  QLineEdit* edtProfileName;
  QCheckBox* chkPreset;
  QWidget* OleVideo;
  QLabel* lblVideoCodec;
  QComboBox* cmbVideoFormat;
  QComboBox* cmbVideoSize;
  QComboBox* cmbVideoFrame;
  QComboBox* cmbVideoBitrate;
  // How H.264 spends its bits (a bit rate, two passes, or a constant quality) and that quality;
  // part of the preset.
  QComboBox* cmbVideoMode;
  QComboBox* cmbVideoQuality;
  QWidget* OleAudio;
  QLabel* lblAudioCodec;
  QComboBox* cmbAudioFormat;
  QComboBox* cmbAudioChannel;
  QComboBox* cmbAudioFR;
  QComboBox* cmbAudioQuality;
  // The sound track taken from sources with several: the preferred language, or the default
  // track; kept in the local settings.
  QComboBox* cmbAudioLanguage;
  QWidget* OleOptions;
  QCheckBox* chkAutoAspect;
  // Black borders in the source's picture cut away; part of the preset.
  QCheckBox* chkAutoCrop;
  // Subtitles the type's way (a track of their own or burned in), from the source or a ".srt"
  // file beside it; kept in the local settings.
  QCheckBox* chkSubtitles;
  QLabel* labOutPath;
  QLineEdit* edtOutPath;
  QSlider* trkVolumn;
  QLabel* labVolumn;
  QLabel* labVol;
  CommandLabel* Label21;
  CommandLabel* Label4;
  CommandLabel* Label5;
  CommandLabel* Label32;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Setting {
    QLabel* caption;
    QComboBox* box;
  };

  void BuildControls();
  QWidget* SettingsPanel(const char* name, const char* heading);
  QComboBox* AddSetting(QWidget* panel, const char* name, const char* caption, QLabel** captionOut = nullptr);
  // Shown settings fill the panel's grid in order, two to a row; returns the panel's height.
  int LayOutPanel(const std::vector<Setting>& settings);
  // The shown panels one below the other, and the shown options likewise.
  void LayOutSettings();
  // The mode list only for H.264, and the quality list in place of the bit rate in its mode.
  void ShowVideoModeCells();
  void FillAudioLanguages();
  void FillLists();
  // Rebuilds the rows and selects `row` (the last one when beyond the list).
  void RefreshPresetRows(int row = 0);
  void PresetRowChanged();
  // Marks the selected row "(modified)" while the lists show other values than it holds.
  void UpdateModifiedMark();
  void ShowSelectedPreset();
  PresetChoices CurrentChoices() const;
  void Report(const Status& status);

  TLocSetting& settings_;
  UserDialogs& dialogs_;
  OutputTypePresets presets_;
  TCustomGlassForm* skinForm_ = nullptr;
  bool hideSingleCodec_ = true;
  bool presetsReady_ = false;
  std::vector<Setting> videoSettings_;
  std::vector<Setting> audioSettings_;
  QWidget* settingsColumn_ = nullptr;
  std::unique_ptr<GrowingLayout> layout_;
};

}  // namespace vela
