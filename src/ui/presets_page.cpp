/*
 * Shows the presets of an output type in a list, lets the user change the settings they hold, and
 * turns the shown choices into the settings of a run. SelectOutputType loads a type, fills the
 * lists with what it offers and selects a row; ShowSelectedPreset then copies that preset into the
 * controls. Edits stay in the controls, which CurrentChoices reads back for the "(modified)" mark,
 * for SaveAs and Update, and for BuildOutputSettings. Lists must be filled before a preset is
 * shown, since its values are found by their text. The sound track's language, the aspect switch
 * and the subtitle switch go to the program's settings instead.
 */
#include "ui/presets_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/file_utils.h"
#include "core/user_dialogs.h"
#include "model/output_folder.h"
#include "skin/skin_values.h"
#include "ui/command_label.h"

namespace vela {
namespace {

// Positions are in pixels on the 748 x 412 page. The settings column ends at 380 + 360 = 740, one
// margin short of the right edge, and its two cells fill it: 188 + 172 = 360.
constexpr int kMargin = 8;
constexpr int kPresetWidth = 356;
constexpr int kPresetListHeight = 196;
constexpr int kOptionsTop = 262;
constexpr int kOptionHeight = 22;
constexpr int kSettingsLeft = 380;
constexpr int kSettingsWidth = 360;
constexpr int kCellWidth = 172;
constexpr int kCellStep = 188;
constexpr int kRowStep = 48;
// Both the quality list and the clamp in ShowSelectedPreset use this limit, so a list index equals
// its quality number.
constexpr int kHighestVideoQuality = 51;

// The languages offered for the sound track, by the ISO 639-2 codes the sources' tracks carry.
struct Language {
  // `code` is what the settings store; `name` is for display.
  const char* code;
  const char* name;
};
constexpr Language kAudioLanguages[] = {
    {"eng", "English"},    {"fre", "French"},  {"ger", "German"},  {"spa", "Spanish"}, {"ita", "Italian"},
    {"por", "Portuguese"}, {"dut", "Dutch"},   {"rus", "Russian"}, {"pol", "Polish"},  {"swe", "Swedish"},
    {"jpn", "Japanese"},   {"chi", "Chinese"}, {"kor", "Korean"}};
constexpr const char* kDefaultTrack = "Default track";

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The unit becomes part of the item's text, as in "128 kbps", so later searches and comparisons by
// text must include it. Adding to an emptied box makes its first item current and signals the
// change.
void Fill(QComboBox* box, const TextList& items, const char* unit = "") {
  box->clear();
  for (const std::string& item : items) box->addItem(Text(item + unit));
}

// Selects the item of that text (letter case ignored); none when it is not there.
void SelectText(QComboBox* box, const std::string& text) {
  // findText gives -1 for a missing text, which clears the selection; BuildOutputSettings relies
  // on that to report a value the type does not offer.
  box->setCurrentIndex(box->findText(Text(text), Qt::MatchFixedString));
}

// An output type without a known kind counts as having no video.
bool HasVideo(const std::optional<OutputKind>& kind) { return kind && IsVideoKind(*kind); }

// Selects the item holding `data`; the first when none does.
void SelectData(QComboBox* box, const QVariant& data) { box->setCurrentIndex(std::max(box->findData(data), 0)); }

}  // namespace

// The settings and the dialogs are held by reference and must outlive the page. The controls are
// built first, because the layout rules name them.
PresetsPage::PresetsPage(QWidget* parent, const AppFolders& folders, TLocSetting& settings, UserDialogs& dialogs)
    : QWidget(parent), settings_(settings), dialogs_(dialogs), presets_(folders) {
  setObjectName("pnlStep2");
  BuildControls();
  // In a larger window the preset list takes the extra height; what lies below it keeps to the
  // bottom edge, the output folder as wide as the page.
  layout_ = std::make_unique<GrowingLayout>(*this, QSize(748, 412));
  layout_->SetRule(tvPresetList, GrowingLayout::Rule::GrowDown);
  layout_->SetRule(edtOutPath, GrowingLayout::Rule::MoveDownAndWiden);
}

PresetsPage::~PresetsPage() = default;

void PresetsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_->Apply();
}

void PresetsPage::BuildControls() {
  labPresetCaption = new QLabel("   Select preset solution or adjust by yourself", this);
  labPresetCaption->setObjectName("labPresetCaption");
  labPresetCaption->setProperty("role", "heading");
  // The caption starts at the page's edge; the leading spaces in its text make the indent.
  labPresetCaption->setGeometry(kMargin - 8, 6, kPresetWidth + 8, 18);

  tvPresetList = new QTreeView(this);
  tvPresetList->setObjectName("tvPresetList");
  tvPresetList->setAccessibleName("Presets");
  tvPresetList->setGeometry(kMargin, 28, kPresetWidth, kPresetListHeight);
  // Column 0 holds the row's number and column 1 the preset's name, which UpdateModifiedMark
  // rewrites.
  presetModel = new QStandardItemModel(0, 2, this);
  presetDelegate = new SkinListDelegate(this);
  tvPresetList->setModel(presetModel);
  tvPresetList->setItemDelegate(presetDelegate);
  tvPresetList->setHeaderHidden(true);
  tvPresetList->setRootIsDecorated(false);
  tvPresetList->setItemsExpandable(false);
  tvPresetList->setUniformRowHeights(true);
  tvPresetList->setAllColumnsShowFocus(true);
  tvPresetList->setSelectionMode(QAbstractItemView::SingleSelection);
  tvPresetList->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvPresetList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvPresetList->header()->setStretchLastSection(true);
  tvPresetList->header()->resizeSection(0, 30);
  tvPresetList->header()->resizeSection(1, 320);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(tvPresetList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { PresetRowChanged(); });

  edtProfileName = new QLineEdit(this);
  edtProfileName->setObjectName("edtProfileName");
  edtProfileName->setAccessibleName("Preset name");
  // The name field and the check box lie side by side under the list, 8 pixels apart: the field
  // ends at 268 and the box starts at 276. Both stay hidden until TestMaintenanceMode shows them.
  edtProfileName->setGeometry(kMargin, 28 + kPresetListHeight + 6, kPresetWidth - 96, 26);
  edtProfileName->setPlaceholderText("Preset name");
  chkPreset = new QCheckBox("PreSet", this);
  chkPreset->setObjectName("chkPreset");
  chkPreset->setGeometry(kMargin + kPresetWidth - 88, 28 + kPresetListHeight + 6, 88, 26);
  edtProfileName->hide();
  chkPreset->hide();

  // The settings column: the video panel, and the audio panel below it.
  settingsColumn_ = new QWidget(this);
  settingsColumn_->setObjectName("OleSettings");
  settingsColumn_->setGeometry(kSettingsLeft, 6, kSettingsWidth, 350);
  // OleVideo has to be assigned before the first AddSetting, which compares its panel with it to
  // pick the list a setting joins. The order of the AddSetting calls is the order in the grid.
  OleVideo = SettingsPanel("OleVideo", "Video");
  cmbVideoFormat = AddSetting(OleVideo, "cmbVideoFormat", "Video Codec", &lblVideoCodec);
  lblVideoCodec->setObjectName("lblVideoCodec");
  cmbVideoSize = AddSetting(OleVideo, "cmbVideoSize", "Resolution");
  cmbVideoFrame = AddSetting(OleVideo, "cmbVideoFrame", "Framerate");
  cmbVideoMode = AddSetting(OleVideo, "cmbVideoMode", "Quality Mode");
  // The item's data is the mode as PresetChoices holds it; the text is for display. "Bit rate"
  // comes first, so SelectData falls back on it for a mode it does not find.
  cmbVideoMode->addItem("Bit rate", QString());
  cmbVideoMode->addItem("Two passes", QString(kVideoModeTwoPass));
  cmbVideoMode->addItem("Constant quality", QString(kVideoModeQuality));
  cmbVideoBitrate = AddSetting(OleVideo, "cmbVideoBitrate", "Video Bitrate");
  cmbVideoQuality = AddSetting(OleVideo, "cmbVideoQuality", "Quality (0 best, 51 worst)");
  for (int quality = 0; quality <= kHighestVideoQuality; ++quality)
    cmbVideoQuality->addItem(QString::number(quality), quality);
  SelectData(cmbVideoQuality, kUsualVideoQuality);
  // Codec and mode together decide which of the mode, bit rate and quality cells are shown, so a
  // change of either lays the column out again.
  connect(cmbVideoFormat, &QComboBox::currentIndexChanged, this, [this] { ShowVideoModeCells(); });
  connect(cmbVideoMode, &QComboBox::currentIndexChanged, this, [this] { ShowVideoModeCells(); });

  OleAudio = SettingsPanel("OleAudio", "Audio");
  cmbAudioFormat = AddSetting(OleAudio, "cmbAudioFormat", "Audio Codec", &lblAudioCodec);
  lblAudioCodec->setObjectName("lblAudioCodec");
  cmbAudioChannel = AddSetting(OleAudio, "cmbAudioChannel", "Channels");
  cmbAudioFR = AddSetting(OleAudio, "cmbAudioFR", "Sample Rate");
  cmbAudioQuality = AddSetting(OleAudio, "cmbAudioQuality", "Audio Bitrate");
  // A preset's channelIndex is the index in this list: 0 for mono, 1 for stereo. Reordering the
  // items would change what presets mean.
  cmbAudioChannel->addItems({"Mono", "Stereo"});
  cmbAudioChannel->setCurrentIndex(1);
  cmbAudioLanguage = AddSetting(OleAudio, "cmbAudioLanguage", "Audio Language");
  cmbAudioLanguage->setToolTip("The sound track taken from a video that has several");
  FillAudioLanguages();
  // A choice of the program, not of the preset: kept for the next start.
  connect(cmbAudioLanguage, &QComboBox::currentIndexChanged, this, [this] {
    // The comparison spares a write to the settings file when the list moves to the language
    // already stored.
    const std::string language = cmbAudioLanguage->currentData().toString().toStdString();
    if (language == settings_.AudioLanguage()) return;
    settings_.SetAudioLanguage(language);
    (void)settings_.Save();  // unsaved, the next start takes the default track
  });

  // The switches under the presets, one below the other.
  OleOptions = new QWidget(this);
  OleOptions->setObjectName("OleOptions");
  OleOptions->setGeometry(kMargin, kOptionsTop, kPresetWidth, 3 * kOptionHeight);
  chkAutoAspect = new QCheckBox("Auto Add LetterBox  to keep aspect", OleOptions);
  chkAutoAspect->setObjectName("chkAutoAspect");
  // Set before the connection below, so this starting tick is not stored as a choice.
  chkAutoAspect->setChecked(true);
  chkAutoAspect->setToolTip("Kept for this output type");
  // A choice of this type only, kept for the next time it is chosen.
  connect(chkAutoAspect, &QCheckBox::toggled, this, [this](bool on) {
    // Without an output type there is nothing to keep the switch under. A value the settings
    // already hold, such as one just shown from them, is not written again.
    if (presets_.OutputType() <= 0 || on == settings_.KeepAspect(presets_.OutputType())) return;
    settings_.SetKeepAspect(presets_.OutputType(), on);
    (void)settings_.Save();  // unsaved, the next start shows the switch on again
  });
  chkAutoCrop = new QCheckBox("Cut away black borders", OleOptions);
  chkAutoCrop->setObjectName("chkAutoCrop");
  chkAutoCrop->setAccessibleName("Cut away black borders");
  chkAutoCrop->setToolTip("Bars above and below, or beside, the source's picture are cut away first");
  // Unlike the two switches around it, cropping belongs to the preset, so it counts towards the
  // modified mark.
  connect(chkAutoCrop, &QCheckBox::toggled, this, [this] { UpdateModifiedMark(); });
  chkSubtitles = new QCheckBox("Subtitles", OleOptions);
  chkSubtitles->setObjectName("chkSubtitles");
  chkSubtitles->setAccessibleName("Subtitles");
  chkSubtitles->setToolTip("From the video itself, or from a .srt file of its name beside it");
  chkSubtitles->setChecked(settings_.Subtitles());
  connect(chkSubtitles, &QCheckBox::toggled, this, [this](bool on) { settings_.SetSubtitles(on); });

  labOutPath = new QLabel("Output Path", this);
  labOutPath->setObjectName("labOutPath");
  labOutPath->setProperty("role", "heading");
  labOutPath->setGeometry(kMargin, 362, 200, 16);
  edtOutPath = new QLineEdit("c:\\temp\\", this);
  // A starting text until SetOutputFolder replaces it; the field is read-only, so the user cannot
  // type a path here.
  edtOutPath->setObjectName("edtOutPath");
  edtOutPath->setAccessibleName("Output folder");
  edtOutPath->setReadOnly(true);
  edtOutPath->setGeometry(kMargin, 380, 748 - 2 * kMargin, 26);

  // The sound's volume in percent of the source's.
  const int volumeTop = kOptionsTop + 3 * kOptionHeight + 4;
  labVolumn = new QLabel("Volume:", this);
  labVolumn->setObjectName("labVolumn");
  labVolumn->setProperty("role", "caption");
  labVolumn->setGeometry(kMargin, volumeTop, 60, 22);
  trkVolumn = new QSlider(Qt::Horizontal, this);
  trkVolumn->setObjectName("trkVolumn");
  trkVolumn->setAccessibleName("Volume");
  // The volume goes to the run as it stands here and is not part of a preset, so moving it does
  // not mark the preset as modified.
  trkVolumn->setRange(0, 300);
  trkVolumn->setValue(100);
  trkVolumn->setGeometry(kMargin + 60, volumeTop, kPresetWidth - 120, 22);
  labVol = new QLabel("100%", this);
  labVol->setObjectName("labVol");
  labVol->setGeometry(kMargin + kPresetWidth - 52, volumeTop, 52, 22);
  // Connected after the first value is set, so the label's own "100%" has to agree with it.
  connect(trkVolumn, &QSlider::valueChanged, this,
          [this](int percent) { labVol->setText(QString("%1%").arg(percent)); });

  // The skin's buttons carry these commands and their captions.
  Label21 = new CommandLabel("Save As ", "BtnPreSaveAs", this);
  Label21->setObjectName("Label21");
  Label4 = new CommandLabel("Delete", "BtnPreDel", this);
  Label4->setObjectName("Label4");
  Label5 = new CommandLabel("Update", "BtnPreUpdate", this);
  Label5->setObjectName("Label5");
  Label32 = new CommandLabel("Conversion settings", "BtnPreSaveAs", this);
  Label32->setObjectName("Label32");
  // Kept as hidden children of the page; they take no room in the layout.
  for (CommandLabel* label : {Label21, Label4, Label5, Label32}) label->hide();

  // Gives the cells, panels and switches their first places, so it must come after they have been
  // created.
  ShowVideoModeCells();
}

// The panel gets no place here; LayOutSettings sets it. The heading takes the top 18 pixels, above
// the cells that start at 24.
QWidget* PresetsPage::SettingsPanel(const char* name, const char* heading) {
  auto* panel = new QWidget(settingsColumn_);
  panel->setObjectName(name);
  auto* label = new QLabel(heading, panel);
  label->setProperty("role", "heading");
  label->setGeometry(0, 0, kSettingsWidth, 18);
  return panel;
}

// Makes a caption and its box and files them as a pair, so that they can be hidden and placed
// together. The caption doubles as the box's accessible name, which BuildOutputSettings quotes in
// its error. `captionOut` hands the label to callers that hide it themselves.
QComboBox* PresetsPage::AddSetting(QWidget* panel, const char* name, const char* caption, QLabel** captionOut) {
  auto* label = new QLabel(caption, panel);
  label->setProperty("role", "caption");
  auto* box = new QComboBox(panel);
  box->setObjectName(name);
  box->setAccessibleName(caption);
  // This fires during BuildControls too, where the list has no rows yet and there is nothing to
  // mark.
  connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateModifiedMark(); });
  (panel == OleVideo ? videoSettings_ : audioSettings_).push_back({label, box});
  if (captionOut) *captionOut = label;
  return box;
}

// Places the shown settings of one panel and returns the height the panel needs. With five shown,
// the fifth is cell 4: x = 0 and y = 24 + 2 * 48 = 120, its box ending at 120 + 18 + 26 = 164.
int PresetsPage::LayOutPanel(const std::vector<Setting>& settings) {
  // Shown settings fill the grid in order, two to a row, so a hidden codec leaves no gap.
  int cell = 0;
  for (const Setting& setting : settings) {
    // isHidden tells whether the box itself was hidden. isVisible would also be false while the
    // page is not on screen, and the layout would come out empty.
    if (setting.box->isHidden()) continue;
    const int x = (cell % 2) * kCellStep;
    const int y = 24 + (cell / 2) * kRowStep;
    setting.caption->setGeometry(x, y, kCellWidth, 16);
    setting.box->setGeometry(x, y + 18, kCellWidth, 26);
    ++cell;
  }
  // Rounds up to full rows: five cells give 20 + 3 * 48 = 164, exactly the bottom of the last box.
  // With none shown, 20 still covers the heading.
  return 20 + (cell + 1) / 2 * kRowStep;
}

// Stacks the shown panels from the top with 8 pixels between them, so the audio panel moves up to
// 0 when the video panel is hidden. The switches close their gaps the same way. Call it after any
// change of what is shown.
void PresetsPage::LayOutSettings() {
  int top = 0;
  for (const auto& [panel, settings] : {std::pair{OleVideo, &videoSettings_}, std::pair{OleAudio, &audioSettings_}}) {
    const int height = LayOutPanel(*settings);
    if (panel->isHidden()) continue;
    panel->setGeometry(0, top, kSettingsWidth, height);
    top += height + 8;
  }
  int row = 0;
  for (QCheckBox* option : {chkAutoAspect, chkAutoCrop, chkSubtitles}) {
    if (option->isHidden()) continue;
    option->setGeometry(0, row++ * kOptionHeight, kPresetWidth, kOptionHeight);
  }
}

// H.264 shows the mode and, by that mode, either the quality or the bit rate; two passes keep the
// bit rate. Another codec shows the bit rate alone of these three. FillLists relies on this for
// the layout after it has set its own visibilities.
void PresetsPage::ShowVideoModeCells() {
  const bool h264 = IsH264Codec(cmbVideoFormat->currentText().toStdString());
  const bool quality = h264 && cmbVideoMode->currentData().toString() == QLatin1String(kVideoModeQuality);
  for (const Setting& setting : videoSettings_) {
    if (setting.box == cmbVideoMode || setting.box == cmbVideoQuality || setting.box == cmbVideoBitrate) {
      // Exactly one of bit rate and quality passes. In quality mode the quality box gives true ==
      // true and the bit rate box false == true; in the other modes both results turn round.
      const bool shown = setting.box == cmbVideoMode ? h264 : (setting.box == cmbVideoQuality) == quality;
      setting.box->setVisible(shown);
      setting.caption->setVisible(shown);
    }
  }
  LayOutSettings();
}

void PresetsPage::FillAudioLanguages() {
  // Without the blocker, a refill would make the first item current and the connected handler
  // would store it over the language that is read further down.
  const QSignalBlocker blocker(cmbAudioLanguage);
  cmbAudioLanguage->clear();
  cmbAudioLanguage->addItem(kDefaultTrack, QString());
  for (const Language& language : kAudioLanguages) {
    cmbAudioLanguage->addItem(QString("%1 (%2)").arg(language.name, language.code), QString(language.code));
  }
  // A language set by other means is shown as it is, and kept.
  const QString stored = Text(settings_.AudioLanguage());
  // The unlisted language is its own text and data, so SelectData finds it instead of falling back
  // to the default track.
  if (!stored.isEmpty() && cmbAudioLanguage->findData(stored) < 0) cmbAudioLanguage->addItem(stored, stored);
  SelectData(cmbAudioLanguage, stored);
}

void PresetsPage::SetListLook(const ListColors& colors) {
  // The delegate paints with the new colours; the view is then laid out again to take up the new
  // look.
  presetDelegate->SetColors(colors);
  tvPresetList->doItemsLayout();
}

// Success is silent; a failure's message goes to the user.
void PresetsPage::Report(const Status& status) {
  if (!status) dialogs_.ShowInformation(status.message());
}

// Turns the text into the file system's encoding, the reverse of what SetOutputFolder does when it
// shows a folder.
std::string PresetsPage::OutputFolder() const { return QFile::encodeName(edtOutPath->text()).toStdString(); }

void PresetsPage::SetOutputFolder(const std::string& folder) {
  edtOutPath->setText(QFile::decodeName(QByteArray::fromStdString(folder)));
  // A path longer than the field is shown from its beginning rather than its end.
  edtOutPath->setCursorPosition(0);
}

// Loads type n and shows it. The flag holds PresetChanged back while lists and rows are refilled
// and the first preset is chosen; the call at the end then reports the new state once.
void PresetsPage::SelectOutputType(int n) {
  presetsReady_ = false;

  const Status selected = presets_.SelectOutputType(n, settings_);
  chkAutoAspect->setChecked(settings_.KeepAspect(n));
  // The skin may name a subfolder for a type, under "OutPath3" for type 3; without a skin form the
  // text stays empty.
  const std::string skinSubFolder = skinForm_ ? SkinText(*skinForm_, "OutPath" + std::to_string(n)) : std::string();
  // Made when a run starts, not before: choosing a type leaves no empty folders behind.
  SetOutputFolder(ProposedOutputFolder(settings_, n, TypeSubFolder(presets_.Settings(), skinSubFolder)));
  Report(selected);
  // The lists come before the rows: showing a preset looks its values up in them and would clear
  // the selection of a box still holding the previous type's items.
  FillLists();
  RefreshPresetRows();
  // A negative initial row keeps the row that RefreshPresetRows has selected.
  if (presets_.InitialRow() >= 0) SelectRow(presets_.InitialRow());

  presetsReady_ = true;
  PresetRowChanged();
}

void PresetsPage::FillLists() {
  const TMp4SettingObj& type = presets_.Settings();
  Fill(cmbVideoFormat, type.VideoFormats());
  Fill(cmbAudioFormat, type.AudioFormats());
  // A codec box with one item or none can be hidden, as there is nothing to choose. It keeps its
  // selection, and CurrentChoices still reads it.
  const bool showVideoCodec = !hideSingleCodec_ || cmbVideoFormat->count() > 1;
  const bool showAudioCodec = !hideSingleCodec_ || cmbAudioFormat->count() > 1;
  cmbVideoFormat->setVisible(showVideoCodec);
  lblVideoCodec->setVisible(showVideoCodec);
  cmbAudioFormat->setVisible(showAudioCodec);
  lblAudioCodec->setVisible(showAudioCodec);
  Fill(cmbVideoBitrate, type.VideoBitrates(), " kbps");
  Fill(cmbVideoFrame, type.VideoFrameRates());
  Fill(cmbVideoSize, type.VideoSizes());
  Fill(cmbAudioQuality, type.AudioBitrates(), " kbps");
  Fill(cmbAudioFR, type.AudioSampleRates(), " Hz");

  const std::optional<OutputKind> kind = type.Kind();
  OleVideo->setVisible(HasVideo(kind));
  OleAudio->setVisible(type.OutType() < 5);
  // Keeping the aspect is offered for one kind of output, while cropping is offered for any kind
  // with video.
  chkAutoAspect->setVisible(kind == OutputKind::Video);
  chkAutoCrop->setVisible(HasVideo(kind));
  const std::string way = type.SubtitleWay();
  // Subtitles need a type that has video and names one of these two ways; the caption tells the
  // user which one applies.
  chkSubtitles->setVisible(HasVideo(kind) && (way == "soft" || way == "burn"));
  chkSubtitles->setText(way == "burn" ? "Burn subtitles into the picture" : "Subtitles as a track of their own");
  // Has to follow the visibility changes above, because it lays out whatever is shown by then.
  ShowVideoModeCells();

  for (QComboBox* box :
       {cmbVideoFormat, cmbAudioFormat, cmbVideoBitrate, cmbVideoFrame, cmbVideoSize, cmbAudioQuality, cmbAudioFR}) {
    // An empty list gets no selection, which BuildOutputSettings reports if the run needs that
    // setting.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
  }
}

// Rebuilds the rows from the presets and selects the wanted one. Signals of the selection model
// are blocked, so PresetRowChanged does not run for the steps between; the controls are updated by
// the direct call at the end, and PresetChanged is not called.
void PresetsPage::RefreshPresetRows(int selectRow) {
  const QSignalBlocker blocker(tvPresetList->selectionModel());
  presetModel->removeRows(0, presetModel->rowCount());
  for (int row = 0; row < presets_.Count(); ++row) {
    auto* number = new QStandardItem(QString::number(row + 1));
    number->setTextAlignment(Qt::AlignCenter);
    auto* name = new QStandardItem(Text(presets_.Preset(row)->FProfileName));
    presetModel->appendRow({number, name});
  }
  tvPresetList->clearSelection();
  if (presets_.Count() > 0) {
    // Keeps the row within the list: after the last of four presets is deleted, row 3 becomes row
    // 2, and -1 for no selection becomes row 0.
    const int row = std::clamp(selectRow, 0, presets_.Count() - 1);
    tvPresetList->selectionModel()->setCurrentIndex(presetModel->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tvPresetList->scrollTo(presetModel->index(row, 0));
  }
  ShowSelectedPreset();
}

// Compares the selected preset, in the form the page shows, with the controls. Letter case is
// ignored because SelectText ignores it too: a preset's "aac" shown as "AAC" is no change.
bool PresetsPage::SelectedPresetModified() const {
  const int row = SelectedRow();
  if (row < 0 || row >= presets_.Count()) return false;
  const PresetChoices stored = ChoicesShowing(*presets_.Preset(row));
  const PresetChoices shown = CurrentChoices();
  const auto same = [](const std::string& a, const std::string& b) { return EqualsIgnoringCase(a, b); };
  // Lists the page does not show do not count.
  const bool video = !OleVideo->isHidden();
  const bool audio = !OleAudio->isHidden();
  const bool mode = video && !cmbVideoMode->isHidden();
  // A quality left over from another mode has no effect and must not mark the preset.
  const bool quality = mode && shown.videoMode == kVideoModeQuality;
  return (video && (!same(stored.videoFormat, shown.videoFormat) || !same(stored.videoSize, shown.videoSize) ||
                    !same(stored.videoFrameRate, shown.videoFrameRate) ||
                    !same(stored.videoBitrate, shown.videoBitrate) || stored.autoCrop != shown.autoCrop)) ||
         (mode && stored.videoMode != shown.videoMode) || (quality && stored.videoQuality != shown.videoQuality) ||
         (audio &&
          (!same(stored.audioFormat, shown.audioFormat) || stored.channelIndex != shown.channelIndex ||
           !same(stored.audioSampleRate, shown.audioSampleRate) || !same(stored.audioBitrate, shown.audioBitrate)));
}

// Rewrites the names, so the mark also disappears from a row that is no longer selected. Called by
// the controls' signals, which may come while the rows and the presets differ in number, hence
// both limits in the loop.
void PresetsPage::UpdateModifiedMark() {
  for (int row = 0; row < presetModel->rowCount() && row < presets_.Count(); ++row) {
    QString name = Text(presets_.Preset(row)->FProfileName);
    if (row == SelectedRow() && SelectedPresetModified()) name += "  (modified)";
    // An unchanged text is not set again, which would signal a change to the view for nothing.
    if (presetModel->item(row, 1)->text() != name) presetModel->item(row, 1)->setText(name);
  }
}

// Gives -1 when no row is selected; the callers test for that before they use it as an index.
int PresetsPage::SelectedRow() const {
  const QModelIndexList rows = tvPresetList->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

// A row outside the list is ignored. The selection signals as a user's click does, so
// PresetRowChanged follows, unlike the selection made in RefreshPresetRows.
void PresetsPage::SelectRow(int row) {
  if (row < 0 || row >= presetModel->rowCount()) return;
  tvPresetList->selectionModel()->setCurrentIndex(presetModel->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PresetsPage::PresetRowChanged() {
  ShowSelectedPreset();
  // Not while a type is being loaded, and not when no one has set the callback.
  if (presetsReady_ && PresetChanged) PresetChanged();
}

// Copies the selected preset into the controls. Without a selection they keep what they show.
void PresetsPage::ShowSelectedPreset() {
  const int row = SelectedRow();
  if (row < 0) return;
  const auto preset = presets_.Preset(row);
  const PresetChoices shown = ChoicesShowing(*preset);
  edtProfileName->setText(Text(preset->FProfileName));
  SelectText(cmbVideoFormat, shown.videoFormat);
  SelectText(cmbVideoSize, shown.videoSize);
  SelectText(cmbVideoFrame, shown.videoFrameRate);
  SelectText(cmbAudioQuality, shown.audioBitrate);
  SelectText(cmbAudioFR, shown.audioSampleRate);
  SelectText(cmbAudioFormat, shown.audioFormat);
  SelectText(cmbVideoBitrate, shown.videoBitrate);
  // An index outside the list becomes -1, no choice, rather than a wrong one.
  cmbAudioChannel->setCurrentIndex(
      shown.channelIndex >= 0 && shown.channelIndex < cmbAudioChannel->count() ? shown.channelIndex : -1);
  SelectData(cmbVideoMode, Text(shown.videoMode));
  // Outside quality mode the list is put on the usual value, so a switch to that mode starts
  // there. A stored 60 is shown as 51.
  SelectData(cmbVideoQuality, shown.videoMode == kVideoModeQuality
                                  ? std::clamp(shown.videoQuality, 0, kHighestVideoQuality)
                                  : kUsualVideoQuality);
  chkAutoCrop->setChecked(shown.autoCrop);
  chkPreset->setChecked(!preset->FCanDel);
  // The changes above mark the name while the controls are half filled, and none may have
  // signalled at all; this last call settles it.
  UpdateModifiedMark();
}

// Reads the controls into the form ChoicesShowing gives for a stored preset, so the two can be
// compared. Texts keep their units, and a box without a selection gives an empty text or index -1.
PresetChoices PresetsPage::CurrentChoices() const {
  PresetChoices choices;
  choices.videoFormat = cmbVideoFormat->currentText().toStdString();
  choices.videoSize = cmbVideoSize->currentText().toStdString();
  choices.videoFrameRate = cmbVideoFrame->currentText().toStdString();
  choices.videoBitrate = cmbVideoBitrate->currentText().toStdString();
  choices.audioFormat = cmbAudioFormat->currentText().toStdString();
  choices.channelIndex = cmbAudioChannel->currentIndex();
  choices.audioSampleRate = cmbAudioFR->currentText().toStdString();
  choices.audioBitrate = cmbAudioQuality->currentText().toStdString();
  // How the bits are spent matters to H.264 only; the quality only in its own mode.
  if (IsH264Codec(choices.videoFormat)) choices.videoMode = cmbVideoMode->currentData().toString().toStdString();
  if (choices.videoMode == kVideoModeQuality) choices.videoQuality = cmbVideoQuality->currentData().toInt();
  choices.autoCrop = chkAutoCrop->isChecked();
  return choices;
}

// Asks for the mode again at each call and shows or hides the two controls to suit. SaveAs, Update
// and Delete start with it, so the page follows a mode that has changed since.
bool PresetsPage::TestMaintenanceMode() {
  const bool on = presets_.MaintenanceMode();
  edtProfileName->setVisible(on);
  chkPreset->setVisible(on);
  // Shown only in maintenance mode, it marks the selected preset as built in.
  chkPreset->setChecked(on && SelectedRow() >= 0 && !SelectedMayBeDeleted());
  return on;
}

// Without a selection the answer is no, so callers need no test of their own.
bool PresetsPage::SelectedMayBeDeleted() const {
  const int row = SelectedRow();
  return row >= 0 && row < presets_.Count() && presets_.Preset(row)->FCanDel;
}

void PresetsPage::SaveAs() {
  TestMaintenanceMode();
  const auto name = dialogs_.InputText(kPresetNameTitle, kPresetNamePrompt, "");
  // A cancelled dialog gives no name; that and an empty name leave the presets as they are.
  if (!name || name->empty()) return;
  const Status saved = presets_.SaveAs(*name, CurrentChoices());
  Report(saved);
  // A saved preset is added at the end, so the last row is selected; after a failure the selection
  // stays where it was.
  RefreshPresetRows(saved ? presets_.Count() - 1 : SelectedRow());
}

void PresetsPage::Update() {
  TestMaintenanceMode();
  const int row = SelectedRow();
  if (presets_.MayChange(row)) {
    // Outside maintenance mode the name field is hidden but still holds the preset's own name from
    // ShowSelectedPreset, so the name stays the same.
    Report(presets_.Update(row, CurrentChoices(), edtProfileName->text().toStdString()));
  }
  // Also reached when the preset may not be changed; the controls then return to its stored
  // values.
  RefreshPresetRows(row);
}

void PresetsPage::Delete() {
  TestMaintenanceMode();
  const int row = SelectedRow();
  if (!presets_.MayChange(row)) return;
  if (!dialogs_.AskYesNo("Delete the preset \"" + presets_.Preset(row)->FProfileName + "\"?")) return;
  Report(presets_.Delete(row));
  // The same row number now belongs to the preset that followed; if the last one was deleted, the
  // row is clamped to the new last.
  RefreshPresetRows(row);
}

bool PresetsPage::OutputFolderUsable() {
  const std::string folder = OutputFolder();
  // The empty path is ruled out first, before the folder is tested.
  return !folder.empty() && FolderExistsOrCanBeMade(folder);
}

// Turns the shown choices into the settings of a run, or names the first needed setting that has
// no value. Nothing on the page changes.
Result<std::unique_ptr<TProfileOout>> PresetsPage::BuildOutputSettings() const {
  const bool video = HasVideo(presets_.Settings().Kind());
  const struct {
    const QComboBox* box;
    bool used;
  } needed[] = {{cmbVideoFormat, video}, {cmbVideoSize, video},   {cmbVideoFrame, video}, {cmbVideoBitrate, video},
                {cmbAudioFormat, true},  {cmbAudioChannel, true}, {cmbAudioFR, true},     {cmbAudioQuality, true}};
  for (const auto& setting : needed) {
    if (setting.used && setting.box->currentIndex() < 0) {
      return Result<std::unique_ptr<TProfileOout>>::Error(
          "the setting \"" + setting.box->accessibleName().toStdString() +
          "\" has no value (the preset's value is not one of its choices); choose one on the output settings page.");
    }
  }
  PresetChoices choices = CurrentChoices();
  // Sound-only output never reads the video bit rate.
  if (!video && choices.videoBitrate.empty()) choices.videoBitrate.assign(1, '0');
  auto settings =
      MakeRunSettings(choices, edtProfileName->text().toStdString(), chkAutoAspect->isChecked(), trkVolumn->value());
  // A tick left from another output type does not count while the switch is hidden. isHidden looks
  // at the switch itself, so the answer holds even when the wizard shows a different page.
  if (settings && !chkSubtitles->isHidden() && chkSubtitles->isChecked()) {
    settings.value()->Subtitles = SubtitleChoice::TypeWay;
  }
  return settings;
}

}  // namespace vela
