/*
 * Joins the skinned window, the wizard pages, the preview and the conversion run. Clicks on skin
 * buttons and labels, as well as shortcut keys, arrive as names in ButtonClicked(), which carries
 * out the command. Handlers that change something the buttons depend on call RefreshButtons(),
 * which takes a fresh snapshot of the state and sets buttons, preview and play timer from it. The
 * run reports back through the log, progress and question methods near the end. Events are let run
 * during page changes and imports, so other handlers can be entered in between.
 */
#include "ui/main_window.h"

#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <utility>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTreeView>

#include "core/file_utils.h"
#include "core/number_text.h"
#include "core/time_text.h"
#include "core/user_dialogs.h"
#include "device/widgets/device_transfer.h"
#include "driver/output_folder_check.h"
#include "driver/source_import.h"
#include "model/output_types.h"
#include "preview/preview_commands.h"
#include "preview/swf_preview_player.h"
#include "ui/command_shortcuts.h"
#include "ui/desktop_notification.h"
#include "ui/dropped_files.h"
#include "preview/widgets/preview_window_commands.h"
#include "skin/skin_values.h"
#include "ui/qt_dialogs.h"
#include "ui/source_details.h"

namespace vela {
namespace {

constexpr int kPageFadeStart = 170;

// The length is compared first, so a text shorter than the prefix is simply no match.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Any waiting event can be delivered in here, including clicks and drops. Callers must not rely on
// the list, the page or the run being the same afterwards.
void LetEventsRun() { QCoreApplication::processEvents(); }

}  // namespace

Tfrm00_Main::Tfrm00_Main(AppContext& context, UserDialogs& dialogs, QWidget* parent)
    : Tfrm89_TransBg(parent), context_(context), dialogs_(dialogs) {
  setObjectName("frm00_Main");
  setAcceptDrops(true);
  // Comes first because it fills the range offsets, the file filter and createSwfOcx_, which the
  // steps below and later commands read.
  LoadSkin(*context_.SkinPackage.FormByName(kMainFormName));
  content_ = new Tfrm00_MainInfo(this, context_.Folders, context_.FileList, context_.LocSetting, dialogs_);
  AttachContent(content_);
  content_->Background = this;
  content_->ApplySkin(&SkinForm());

  // These handlers use preview_ and run_, which are made further down, so nothing may set them off
  // before the constructor has got that far.
  content_->FileListClicked = [this] { SourceClicked(); };
  content_->CommandClicked = [this](const std::string& name) { ButtonClicked(name); };
  content_->PresetChanged = [this] { RefreshButtons(); };
  content_->SliderChanged = [this](int seconds) {
    SourcesPage& sources = content_->Sources();
    const int row = sources.ChangedRow();
    // No row, or a row that has since gone from the list, is passed on as a null source.
    const TFileItem* source = row >= 0 && row < context_.FileList.Count() ? &context_.FileList.Item(row) : nullptr;
    SliderMoved(*preview_, source, seconds, sources.trkProgress->Dragging());
    RefreshButtons();
  };
  content_->HelpWanted = [this] { ShowHelp(); };

  preview_ = new Tfrm09_TimeRange(this);
  // Places everything once more now that the preview exists; PlaceContent() leaves the preview out
  // until then.
  PlaceContent();
  if (createSwfOcx_) preview_->CreateFlashPlayer(MakeSwfPreviewPlayer, dialogs_);
  playTimer = new QTimer(this);
  playTimer->setObjectName("playTimer");
  // Often, so that "Current" and the slider follow the picture closely.
  playTimer->setInterval(200);
  connect(playTimer, &QTimer::timeout, this, [this] { PlayTimerTick(); });

  // The Flash control and the lengths are made before the run, which receives plain pointers to
  // them and must be gone before they are.
  swfCtl_ = std::make_unique<Tfrm09_SwfCtl>();
  swfCtl_->CreateFlashControl();
  lengths_ = std::make_unique<MovieLengths>(context_.FileList);
  lengths_->SetBounds(LengthBoundsOf(context_.LocSetting));
  // Each length shows in the list as it comes.
  lengths_->SetOnMeasured([this] { content_->Sources().RefreshLengths(); });
  run_ = std::make_unique<ConversionRun>(context_.Folders, context_.FileList, context_.LocSetting, *this);
  run_->SetFlashPlayer(swfCtl_.get());
  run_->SetMovieLengths(lengths_.get());
  // Waiting files are added before the buttons are refreshed, so that the buttons see the new
  // count. The close goes through the event loop, so that the window does not close while this
  // callback of the run is still on the stack.
  run_->SetOnEnded([this] {
#ifdef __GLIBC__
    // What the run's decoders and encoders freed stays with the allocator and looks like a
    // program that only grows: it goes back to the system while the program rests.
    malloc_trim(0);
#endif
    AddPendingFiles();
    RefreshButtons();
    if (closeAfterRun_) QTimer::singleShot(0, this, [this] { close(); });
  });
  outputTypes_ = FindOutputTypes(context_.Folders.data);
  // The type chosen last, when it is still there; with no preset file at all, type 1 is chosen
  // and starts with the built-in defaults.
  const int last = context_.LocSetting.LastOutputType();
  if (std::find(outputTypes_.begin(), outputTypes_.end(), last) != outputTypes_.end()) {
    outputType_ = last;
  } else {
    outputType_ = outputTypes_.empty() ? 1 : outputTypes_.front();
  }
  // The size it had when it was last closed.
  if (Resizable() && context_.LocSetting.WindowWidth() > 0 && context_.LocSetting.WindowHeight() > 0) {
    // A stored size below the present minimum, perhaps from another skin, is raised to it in each
    // direction.
    resize(QSize(context_.LocSetting.WindowWidth(), context_.LocSetting.WindowHeight()).expandedTo(minimumSize()));
  }
  HideButtonsOfMissingTypes();
  InstallShortcuts();
}

void Tfrm00_Main::HideButtonsOfMissingTypes() {
  // The button refresh sets only the buttons of types there are; a skin's button for a type
  // without a preset file would otherwise stay as loaded, shown on every page.
  for (const auto& entry : Buttons()) {
    const std::string& name = entry.Button->FButtonName;
    // Empty for a button that does not stand for an output type; those are left alone.
    const auto n = OutputTypeOfButton(name);
    if (n && std::find(outputTypes_.begin(), outputTypes_.end(), *n) == outputTypes_.end()) {
      SetButton(name, false, false, 0, false);
    }
  }
}

void Tfrm00_Main::InstallShortcuts() {
  // The handlers keep a reference to the entry in the shortcut table, not a copy, so the table has
  // to outlive the window.
  for (const CommandShortcut& command : MainWindowShortcuts()) {
    for (const QKeySequence& keys : command.keys) {
      auto* shortcut = new QShortcut(keys, this);
      // A key does what a click would: only on a button that shows and is enabled.
      connect(shortcut, &QShortcut::activated, this, [this, &command] {
        for (const std::string& name : command.buttons) {
          // The names are tried in their order in the table and the first usable one wins. A skin
          // may lack some of them, and when none can be clicked the key does nothing.
          const int index = FindButton(Buttons(), name);
          if (index < 0) continue;
          const TCustomGlassButton& button = *Buttons()[static_cast<std::size_t>(index)].Button;
          if (!button.FBtnVisible || !button.FBtnEnable) continue;
          ButtonClicked(button.FButtonName);
          return;
        }
      });
    }
  }
}

std::string Tfrm00_Main::ButtonToolTip(const TCustomGlassButton& button) const {
  const std::string keys = ShortcutShownFor(button.FButtonName);
  // A hint "Open" with the keys "Ctrl+O" becomes "Open (Ctrl+O)". A button without a hint stays
  // without a tool tip even when it has a key.
  if (button.Hint.empty() || keys.empty()) return button.Hint;
  return button.Hint + " (" + keys + ")";
}

Tfrm00_Main::~Tfrm00_Main() {
  // The run goes first: a worker still converting is stopped while the pages it writes to live.
  run_.reset();
  playTimer->stop();
}

void Tfrm00_Main::LoadSkin(const TCustomGlassForm& form) {
  // The base class takes the form over first, since SkinForm() is read right below.
  Tfrm89_TransBg::LoadSkin(form);
  TCustomGlassForm& skin = SkinForm();
  const std::string appName = SkinText(skin, "AppName");
  if (!appName.empty()) QGuiApplication::setApplicationDisplayName(QString::fromStdString(appName));
  rangeLeft_ = SkinInteger(skin, "RangeLeft", 100);
  rangeTop_ = SkinInteger(skin, "RangeTop", 100);
  faqUrl_ = SkinText(skin, "FAQURL");
  supportFilter_ = SkinText(skin, "SupportFilter");
  createSwfOcx_ = SkinInteger(skin, "CreateSwfOcx", 0) == 1;
}

void Tfrm00_Main::PlaceInitially() {
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void Tfrm00_Main::PlaceContent() {
  Tfrm89_TransBg::PlaceContent();
  // This also runs while the constructor has not yet made the preview.
  if (!preview_) return;
  // The preview panel keeps to the content's bottom right corner as the window grows.
  const QSize growth = Growth();
  // With RangeLeft 100 and a window grown by 50, the panel starts at 150; its size stays that of
  // the placeholder on the sources page.
  preview_->setGeometry(
      QRect(QPoint(rangeLeft_ + growth.width(), rangeTop_ + growth.height()), content_->Sources().pnlPreview->size()));
}

void Tfrm00_Main::showEvent(QShowEvent* event) {
  Tfrm89_TransBg::showEvent(event);
  // The first show started by the program does the one-time setup; later shows and those from the
  // window system skip it.
  if (event->spontaneous() || shownOnce_) return;
  shownOnce_ = true;
  preview_->show();
  RefreshButtons();
  content_->Settings().SelectOutputType(outputType_);
}

void Tfrm00_Main::closeEvent(QCloseEvent* event) {
  // A running conversion is not cut off by closing: the event is refused, the user is asked, and
  // the run is told to stop. Its end handler then closes the window a second time, and that
  // attempt gets past this test. While the stop is under way, further attempts are ignored without
  // asking again.
  if (run_->Active()) {
    event->ignore();
    if (closeAfterRun_ || !dialogs_.AskYesNo(kQuitDuringRunQuestion)) return;
    // Set before the stop is requested, so the end handler finds it however soon it is called.
    closeAfterRun_ = true;
    run_->StopConversion();
    return;
  }
  RememberWindow();
  Tfrm89_TransBg::closeEvent(event);
}

void Tfrm00_Main::RememberWindow() {
  if (!Resizable()) return;
  // For a maximised window the size it returns to is kept, not the size of the screen.
  const QSize size = isMaximized() ? normalGeometry().size() : this->size();
  context_.LocSetting.SetWindowSize(size.width(), size.height());
  (void)context_.LocSetting.Save();  // unsaved, the next start opens at the skin's size
}

void Tfrm00_Main::RepaintLayered() {
  UpdateDecorativeButtons();
  Tfrm89_TransBg::RepaintLayered();
}

MainWindowState Tfrm00_Main::State() {
  PresetsPage& settings = content_->Settings();
  MainWindowState state;
  state.page = content_->CurrentPage();
  state.sourceCount = context_.FileList.Count();
  state.rowSelected = !content_->Sources().SelectedRows().empty();
  state.runActive = run_->Active();
  state.previewState = preview_->State();
  // Tested on page 2 only, where it shows: the test creates a missing folder.
  state.outputFolderUsable = state.page == 2 && settings.OutputFolderUsable();
  const bool maintenance = settings.TestMaintenanceMode();
  state.presetMayChange = maintenance || settings.SelectedMayBeDeleted();
  state.outputType = outputType_;
  state.outputTypes = outputTypes_;
  return state;
}

void Tfrm00_Main::RefreshButtons() {
  // Stopped before the snapshot is taken, so that the state below already holds what the preview
  // is after the stop.
  if (content_->CurrentPage() != 1) {
    preview_->Stop();
    preview_->hide();
  }
  const MainWindowState state = State();
  for (const ButtonLook& look : MainButtonLooks(state)) SetButton(look.name, look.visible, look.enabled, 0, false);
  // The presets and the output folder cannot be edited by hand while a run may still ask for them.
  content_->Settings().setEnabled(!state.runActive);
  RepaintLayered();
  const bool pageOne = state.page == 1;
  // On page 1 the panel shows while the preview is started and also afterwards, as long as it
  // keeps a picture; otherwise what lies behind it is seen.
  preview_->setVisible(pageOne && (IsStarted(state.previewState) || preview_->KeepsPicture()));
  if (pageOne && state.previewState == PlaybackState::Playing) {
    // Starting an active QTimer begins its interval anew, so frequent refreshes would keep putting
    // off the tick.
    if (!playTimer->isActive()) playTimer->start();
  } else {
    playTimer->stop();
  }
}

// Keeps the second half of a double click from pressing whatever the new page shows at the same
// spot. A click is refused when the one before it turned the page, the double click interval has
// not passed and the pointer has hardly moved: 3 to the right and 4 down count as 7, which is
// within Qt's default drag distance of 10. The remembered click is taken out here, so one page
// change refuses one click at most.
bool Tfrm00_Main::AcceptsClickAt(int x, int y) {
  const std::optional<QPoint> pageClick = std::exchange(pageClickAt_, std::nullopt);
  const bool refused = pageClick && pageChangedAt_.elapsed() <= QApplication::doubleClickInterval() &&
                       (QPoint(x, y) - *pageClick).manhattanLength() <= QApplication::startDragDistance();
  // Held until ButtonClicked() is done, so that ChangePage() can tell a click from a key or a
  // drop.
  if (!refused) clickInHand_ = QPoint(x, y);
  return !refused;
}

void Tfrm00_Main::ChangePage(int n) {
  // Refuses page 0 and page 4, so callers may simply pass the current page plus or minus one.
  if (n < 1 || n > Tfrm00_MainInfo::kPageCount || !content_->MayChangePage()) return;
  // Only a real change caused by a click arms the test in AcceptsClickAt().
  if (n != content_->CurrentPage() && clickInHand_) {
    pageClickAt_ = clickInHand_;
    pageChangedAt_.start();
  }
  content_->AlphaTime->stop();
  // The content is made invisible and events run before the switch, so the old page is off the
  // screen first. The new page and its buttons are then settled unseen, and only after that does
  // the fade begin; showing them earlier would flicker.
  content_->SetOpacity(0);
  LetEventsRun();
  content_->ShowPage(n);
  LetEventsRun();
  RefreshButtons();
  LetEventsRun();
  // From part-way up, the new page fades in the rest of the way.
  content_->SetOpacity(kPageFadeStart);
  content_->AlphaTime->start();
}

void Tfrm00_Main::ButtonClicked(const std::string& name) {
  // The base class hears of the click before the command runs. Names are compared without regard
  // to letter case, and a name not listed here does nothing more.
  Tfrm89_TransBg::ButtonClicked(name);
  const int page = content_->CurrentPage();
  const auto is = [&](const char* command) { return EqualsIgnoringCase(name, command); };
  if (is("BtnAdd")) {
    AddFiles();
  } else if (is("BtnClear")) {
    ClearFiles();
  } else if (is("BtnDelSel")) {
    RemoveSelectedFiles();
  } else if (is("BtnPrev")) {
    if (!run_->Active()) ChangePage(page - 1);
  } else if (is("BtnNext")) {
    // On page 2 the same button starts the run instead of turning the page. On page 3 it would ask
    // for page 4, which ChangePage() refuses.
    if (page == 2) {
      StartRun();
    } else {
      ChangePage(page + 1);
    }
  } else if (StartsWithIgnoringCase(name, "OutType")) {
    // The prefix has seven characters, so "OutType12" passes on "12".
    if (!run_->Active()) SelectOutputType(name.substr(7));
  } else if (is("BtnPreSaveAs")) {
    content_->Settings().SaveAs();
    RefreshButtons();
  } else if (is("BtnPreDel")) {
    content_->Settings().Delete();
    RefreshButtons();
  } else if (is("BtnPreUpdate")) {
    content_->Settings().Update();
    RefreshButtons();
  } else if (is("BtnSetPath")) {
    ChooseOutputFolder();
  } else if (is("BtnStartConvert")) {
    StartRun();
  } else if (is("BtnStopConvert")) {
    run_->StopConversion();
  } else if (is("BtnPlay")) {
    PlayPreview();
  } else if (is("BtnPause")) {
    PausePreview();
  } else if (is("BtnSetBegin")) {
    StoreRangePoint(true);
  } else if (is("BtnSetEnd")) {
    StoreRangePoint(false);
  } else if (is("BtnHelp")) {
    ShowHelp();
  } else if (is("BtnPSPTrans")) {
    OpenTransferWindow();
  }
  // The click ends with its command. If it were kept, a later page change by key or drop would be
  // taken for its doing and the next click there could be refused.
  clickInHand_.reset();
}

void Tfrm00_Main::AddFiles() { ShowLeftOut(ImportFiles(dialogs_.OpenFiles(supportFilter_, kAddDialogFilterIndex))); }

HandOverAnswer Tfrm00_Main::AddSourceFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  for (const std::string& path : paths) {
    std::error_code error;
    // Relative paths are resolved against the current folder and dots are removed:
    // "/videos/a/../b.mp4" becomes "/videos/b.mp4". ImportFiles() compares paths as text, so this
    // is what lets it recognise the same file.
    absolute.push_back(std::filesystem::absolute(path, error).lexically_normal().string());
  }
  if (absolute.empty()) return {};
  // The list must stay as it is during a run, as progress is reckoned by its rows. The paths wait
  // unexpanded, so a folder is searched when the run has ended and gives the files it holds by
  // then.
  if (run_->Active()) {
    pendingFiles_.insert(pendingFiles_.end(), absolute.begin(), absolute.end());
    const std::string note = absolute.size() == 1
                                 ? "A file was handed over; it is added to the list when this conversion has ended."
                                 : std::to_string(absolute.size()) +
                                       " files were handed over; they are added to the list when this "
                                       "conversion has ended.";
    AppendLog(note);
    return {true, note};
  }
  if (content_->CurrentPage() != 1) ChangePage(1);
  const std::vector<std::string> files = ExpandFolders(absolute, AddDialogMasks(supportFilter_));
  // ImportFiles() returns only the failures, so the number added is found by comparing the counts
  // before and after.
  const int before = context_.FileList.Count();
  const std::string leftOut = ImportFiles(files);
  RefreshButtons();
  const int added = context_.FileList.Count() - before;
  // Shown once the one who handed them over has its answer.
  if (!leftOut.empty()) QTimer::singleShot(0, this, [this, leftOut] { ShowLeftOut(leftOut); });
  // Nothing added is a refusal with the reasons, and a partial success is accepted but names the
  // files left out. When everything went in, the default answer is enough.
  if (added == 0) return {false, "No file was added:" + (leftOut.empty() ? std::string("\nnone was found") : leftOut)};
  if (!leftOut.empty()) return {true, "These files were not added:" + leftOut};
  return {};
}

void Tfrm00_Main::AddPendingFiles() {
  if (pendingFiles_.empty()) return;
  // The queue is emptied before the import begins. Events run during the import, and a second call
  // in that time must not find the same files again.
  const std::vector<std::string> files =
      ExpandFolders(std::exchange(pendingFiles_, {}), AddDialogMasks(supportFilter_));
  const int before = context_.FileList.Count();
  const std::string leftOut = ImportFiles(files);
  const int added = context_.FileList.Count() - before;
  AppendLog(added == 1 ? "1 file handed over during the conversion was added to the list."
                       : std::to_string(added) + " files handed over during the conversion were added to the list.");
  ShowLeftOut(leftOut);
}

void Tfrm00_Main::dragEnterEvent(QDragEnterEvent* event) {
  // Files and folders on the local disk, while the list shows and no run is active.
  const QList<QUrl> urls = event->mimeData()->urls();
  // One local file is enough to accept a mixed drag; dropEvent() passes over the other links.
  const bool files = std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
  if (files && content_->CurrentPage() == 1 && !run_->Active()) event->acceptProposedAction();
}

void Tfrm00_Main::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Back to the bytes of the file system, the form in which the list stores its paths.
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  event->acceptProposedAction();
  AddSourceFiles(paths);
}

// Imports file by file and goes on after a failure. The result has one line for each file that
// failed, each beginning with a line break, and is empty when all were imported, so callers can
// put their own heading in front.
std::string Tfrm00_Main::ImportFiles(const std::vector<std::string>& files) {
  std::string leftOut;
  std::string twice;
  for (const std::string& file : files) {
    for (int row = 0; row < context_.FileList.Count(); ++row) {
      // Looked up before the import, so the new row does not match itself, while a file named
      // twice in one selection does match its first row. Duplicates are reported, not refused,
      // since two rows can convert different parts of one file.
      if (context_.FileList.Item(row).FFileLocation == file) {
        twice += "\n" + file;
        break;
      }
    }
    if (const Status imported = ImportSourceFile(context_.Folders.engine, file, context_.FileList, lengths_.get());
        !imported) {
      leftOut += "\n" + file + ": " + imported.message();
    }
    content_->Sources().RefreshList();
    // The list grows visibly while a long selection is read.
    LetEventsRun();
  }
  if (!twice.empty()) {
    dialogs_.ShowInformation("These files are in the list more than once now; each row keeps its own begin and end:\n" +
                             twice);
  }
  return leftOut;
}

void Tfrm00_Main::ShowLeftOut(const std::string& leftOut) {
  // One message for the whole selection, after it was read.
  if (!leftOut.empty()) dialogs_.ShowInformation("These files were not added:\n" + leftOut);
}

void Tfrm00_Main::ClearFiles() {
  const int count = context_.FileList.Count();
  if (count == 0) return;
  const std::string question =
      count == 1 ? "Remove the file from the list?" : "Remove all " + std::to_string(count) + " files from the list?";
  if (!dialogs_.AskYesNo(question)) return;
  context_.FileList.ClearChildren();
  // The selection refers to rows that no longer exist, so it is dropped before the view is filled
  // again.
  content_->Sources().ClearSelection();
  content_->Sources().RefreshList();
  RefreshButtons();
}

void Tfrm00_Main::RemoveSelectedFiles() {
  SourcesPage& sources = content_->Sources();
  // Taken as a copy before the removal, since the first of these row numbers decides what is
  // selected afterwards. Removing row 4 of five rows counted from 0 leaves four, and the smaller
  // of 4 and 3 selects row 3, the new last one.
  const std::vector<int> rows = sources.SelectedRows();
  if (rows.empty()) return;
  RemoveSources(context_.FileList, rows);
  sources.ClearSelection();
  sources.RefreshList();
  // The row after the removed ones takes their place in the selection (the last, at the end).
  if (const int count = context_.FileList.Count(); count > 0) sources.SelectRows({std::min(rows.front(), count - 1)});
}

void Tfrm00_Main::SelectOutputType(const std::string& number) {
  const auto n = ParseInt32(number);
  // The text comes from a button name in the skin. Besides being a number that fits 32 bits it
  // must consist of digits alone, so "-3" and an empty text are refused.
  if (!n || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    dialogs_.ShowInformation("'" + number + "' is not a valid integer value");
    return;
  }
  outputType_ = *n;
  context_.LocSetting.SetLastOutputType(outputType_);
  (void)context_.LocSetting.Save();  // unsaved, the next start proposes the first type
  RefreshButtons();
  content_->Settings().SelectOutputType(outputType_);
}

void Tfrm00_Main::StartRun() {
  // What would stop the run or a file of it is said before it starts, naming what is wrong.
  std::string problems;
  // The problems are collected over the folder and all rows and shown in one message, so the user
  // can put everything right before trying again. A single one is enough to keep the run from
  // starting.
  const std::string folder = OutputFolder();
  if (const Status usable = CheckOutputFolder(folder); !usable) {
    problems += "\nThe output folder \"" + folder + "\" cannot be used: " + usable.message();
  }
  for (int row = 0; row < context_.FileList.Count(); ++row) {
    const TFileItem& item = context_.FileList.Item(row);
    // An end equal to the begin is empty as well: begin and end both at 5 seconds are refused. A
    // row without a positive duration is let through untested.
    if (item.FFileDuration > 0 && item.FEndPoint <= item.FStartPoint) {
      problems += "\n\"" + item.FFileName + "\": the part to convert is empty (begin " +
                  PositionText(item.FStartPoint) + ", end " + PositionText(item.FEndPoint) + ")";
    }
  }
  if (!problems.empty()) {
    dialogs_.ShowInformation("The conversion was not started:" + problems);
    return;
  }
  run_->StartConversion();
}

void Tfrm00_Main::ChooseOutputFolder() {
  // Opened where the output goes now, not where files were added from.
  if (const auto folder = dialogs_.ChooseFolderFrom(kChooseOutputTitle, OutputFolder())) {
    content_->Settings().SetOutputFolder(*folder);
    RefreshButtons();
  }
}

void Tfrm00_Main::StoreRangePoint(bool begin) {
  SourcesPage& sources = content_->Sources();
  const int row = sources.ChangedRow();
  // No file is chosen, or its row has gone since.
  if (row < 0 || row >= context_.FileList.Count()) return;
  TFileItem& item = context_.FileList.Item(row);
  std::int64_t position = sources.CurrentPosition();
  // A Flash movie plays on past its length in the preview, up to the longest that is converted.
  if (item.FVideoFormat == "swfvideo") {
    // Positions are in microseconds and the bound is in seconds: a bound of 600 gives 600000000,
    // and a later position is stored as that.
    position = std::min(position, static_cast<std::int64_t>(lengths_->Bounds().movieSeconds * 1e6));
  }
  vela::SetRangePoint(item, begin ? RangePoint::Begin : RangePoint::End, position);
  // The range bar, the time labels and the Start and End cells all show the stored points. The
  // table is only painted again, not reset, so the selected row stays selected.
  sources.RedrawRangeBar();
  sources.UpdateTimeLabels();
  sources.tvFileList->viewport()->update();
}

void Tfrm00_Main::SourceClicked() {
  // The preview still belongs to the file chosen before, so it is stopped before the buttons are
  // set for the new one.
  preview_->Stop();
  RefreshButtons();
}

void Tfrm00_Main::PlayPreview() {
  const int row = content_->Sources().ChangedRow();
  if (row >= 0 && row < context_.FileList.Count()) {
    SourcesPage& sources = content_->Sources();
    // A new slider maximum comes back only when there is one to set; it is applied before the
    // position is brought up to date.
    if (const auto maximum = PlayCommand(*preview_, context_.FileList.Item(row), sources.CurrentPosition())) {
      sources.trkProgress->setMaximum(*maximum);
    }
    FollowPicture();
  }
  RefreshButtons();
}

void Tfrm00_Main::PausePreview() {
  preview_->Pause();
  // Paused where the picture is: "Current" and a cut made now say the same.
  FollowPicture();
  RefreshButtons();
}

// Brings "Current" and the slider to the picture's position and says whether the timer has nothing
// more to follow. The dragging state is passed along because the user may be holding the slider.
// Play and pause ignore the result, since the RefreshButtons() after them starts or stops the
// timer anyway.
bool Tfrm00_Main::FollowPicture() {
  SourcesPage& sources = content_->Sources();
  const PlayTimerUpdate update =
      PlayTimerStep(preview_->PicturePosition(), preview_->State(), sources.trkProgress->Dragging());
  if (update.position) sources.SetCurrentPosition(*update.position);
  return update.stopTimer;
}

void Tfrm00_Main::PlayTimerTick() {
  if (FollowPicture()) {
    playTimer->stop();
    // The preview may have ended by itself, without a click that would have refreshed the buttons.
    RefreshButtons();
  }
}

void Tfrm00_Main::ShowHelp() {
  context_.SpecialOp.FAQURL = faqUrl_;
  // A skin without a help address makes this do nothing, without a message.
  if (faqUrl_.empty() || context_.SpecialOp.OpenHelp(OpenWithDesktop)) return;
  // Without a program that opens pages nothing would show: say where the page is.
  dialogs_.ShowInformation("No program could open the help page. It is at:\n" +
                           DesktopLocation(faqUrl_, context_.SpecialOp.AppPath));
}

void Tfrm00_Main::OpenTransferWindow() {
  TPSPInfomation info(context_.Folders.settings);
  info.LoadInfo();
  info.FLastSrcPath = OutputFolder() + "/";
  (void)info.SaveInfo();  // unsaved, the transfer window opens at its earlier folder
  // The window is given the settings folder rather than `info`, so the source path has to be saved
  // before it opens. The null means that no list of sources is handed over.
  ShowDeviceTransfer(this, context_.Folders.settings, context_.SkinPackage, dialogs_, nullptr);
}

void Tfrm00_Main::OpenDeviceTransfer(TFileList& sources) {
  ShowDeviceTransfer(this, context_.Folders.settings, context_.SkinPackage, dialogs_, &sources);
}

void Tfrm00_Main::AppendLog(const std::string& line) { content_->Log().AppendLog(line); }
void Tfrm00_Main::ReplaceLastLog(const std::string& line) { content_->Log().ReplaceLastLog(line); }
void Tfrm00_Main::ClearLog() { content_->Log().ClearLog(); }

void Tfrm00_Main::SetOverallProgress(int position, int maximum) {
  // Position 0 marks the start of a run, where the work of each file is measured anew. The overall
  // bar can then give a long file more room than a short one instead of counting files alike.
  if (position == 0) {
    // The run's sources are the list's rows.
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(std::max(maximum, 0)));
    for (int i = 0; i < maximum; ++i) {
      // A file beyond the rows of the list counts as 1.0: with a maximum of 3 and two rows, that
      // is the third.
      seconds.push_back(i < context_.FileList.Count() ? WorkSeconds(context_.FileList.Item(i)) : 1.0);
    }
    runProgress_.Start(std::move(seconds));
  }
  runProgress_.FileAt(position);
  // The bar runs in the fixed steps of RunProgress, not in files, so it can also move within a
  // file.
  content_->Log().progMain->setMaximum(RunProgress::kSteps);
  content_->Log().progMain->setValue(runProgress_.Steps());
}

// Moves both bars: the file's own by percent and the overall one by the part of this file that is
// done.
void Tfrm00_Main::SetFileProgress(int percent) {
  content_->Log().pbConverting->setValue(percent);
  runProgress_.FileDone(percent);
  content_->Log().progMain->setValue(runProgress_.Steps());
}

void Tfrm00_Main::SetMainInfo(const std::string& text) {
  content_->Log().labMainInfo->setText(QString::fromStdString(text));
}

void Tfrm00_Main::SetSubInfo(const std::string& text) {
  content_->Log().labSubInfo->setText(QString::fromStdString(text));
}

void Tfrm00_Main::SetTimes(const RunTimes& times) {
  QString text = QString::fromStdString(RunTimesText(times));
  // The test comes first because an empty text has no first character to change.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  content_->Log().labTimeInfo->setText(text);
}

// With a function given, RunEnded() calls it instead of sending a desktop notification; an empty
// one brings the notification back.
void Tfrm00_Main::SetRunNotice(double seconds, std::function<void(const std::string&, const std::string&)> notify) {
  noticeAfterSeconds_ = seconds;
  notify_ = std::move(notify);
}

void Tfrm00_Main::RunEnded(double seconds, bool aborted) {
  // A stopped run has no time left.
  if (aborted) content_->Log().labTimeInfo->clear();
  // Short runs end without a notice, as the user is probably still watching; a run of exactly the
  // limit gives one. The time label is cleared above this line, so that happens for short runs
  // too.
  if (seconds < noticeAfterSeconds_) return;
  const auto& tally = run_->Results();
  const std::string summary = aborted ? "Conversion stopped" : "Conversion finished";
  // The total is the number of rows in the list, so a stopped run may say "2 of 5 files
  // converted".
  const std::string body = std::to_string(tally.converted) + " of " + std::to_string(context_.FileList.Count()) +
                           " files converted in " + FormatSeconds("00:00:00", seconds) + ".";
  if (notify_) {
    notify_(summary, body);
  } else {
    (void)NotifyDesktop(QString::fromStdString(summary), QString::fromStdString(body));
  }
  // Marks the window in the task bar until it is activated; a window that is active already is
  // left alone.
  QApplication::alert(this);
}

// This and the next three methods read the settings page at the moment of the call and keep no
// copy here. The values stay steady during a run because RefreshButtons() disables that page.
std::string Tfrm00_Main::OutputFolder() const { return content_->Settings().OutputFolder(); }

const TMp4SettingObj& Tfrm00_Main::OutputTypeSettings() const { return content_->Settings().Presets().Settings(); }

int Tfrm00_Main::SelectedPresetRow() const { return content_->Settings().SelectedRow(); }

// On success the caller owns the returned settings object; a failure comes back in the Result.
Result<std::unique_ptr<TProfileOout>> Tfrm00_Main::BuildOutputSettings() const {
  return content_->Settings().BuildOutputSettings();
}

void Tfrm00_Main::ShowInformation(const std::string& text) { dialogs_.ShowInformation(text); }

bool Tfrm00_Main::AskYesNo(const std::string& text) { return dialogs_.AskYesNo(text); }

}  // namespace vela
