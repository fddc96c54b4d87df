/*
 * Converts a list of sources one after the other on the event loop. StartConversion checks the
 * folder, type and preset, then ConvertFileAt prepares one file and starts a worker; timers poll
 * that worker, report its end and schedule the next index until the list runs out. Flash movies
 * first have their sound and frames extracted in the calling thread, with events let through,
 * before a worker encodes them. Two members steer it all: state_ says whether the run goes on, is
 * stopping or has ended, and step_ says what the current file is doing, which decides how a stop
 * is carried out. The engine writes to a working file that gets its real name after success.
 */
#include "driver/conversion_run.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <QCoreApplication>

#include "core/file_utils.h"
#include "core/guid.h"
#include "core/number_text.h"
#include "core/path_parts.h"
#include "core/quoting.h"
#include "core/time_text.h"
#include "driver/command_lines.h"
#include "driver/frame_capture.h"
#include "driver/output_folder_check.h"
#include "driver/progress_text.h"
#include "engine/device_thumbnail.h"
#include "flash/format/swf_file.h"
#include "flash/player/movie_files.h"
#include "flash/player/movie_services.h"
#include "flash/sound/movie_sound_track.h"

namespace vela {
namespace {

// The interval sets how often progress is shown; the end of a worker is also looked at right away
// through CheckSoon.
constexpr int kMonitorIntervalMs = 500;

bool IsFlashMovie(const std::string& path) { return EqualsIgnoringCase(ExtensionOf(path), ".swf"); }

// What the letterbox does to the picture; empty when it fills the frame.
std::string LetterboxText(const TProfileOout& settings) {
  // The pads are counted once per side, hence twice in the size: a 480x272 frame with a Pad of 16
  // holds a 480x240 picture.
  const std::string picture = std::to_string(settings.OutputWidth - 2 * settings.SidePad) + "x" +
                              std::to_string(settings.OutputHeight - 2 * settings.Pad);
  const std::string frame = std::to_string(settings.OutputWidth) + "x" + std::to_string(settings.OutputHeight);
  // Rows are tested first, so with both pads set the text names the rows, though the picture size
  // takes off both.
  if (settings.Pad > 0) {
    return "Letterbox : picture " + picture + " in " + frame + ", black bars of " + std::to_string(settings.Pad) +
           " rows at the top and bottom";
  }
  if (settings.SidePad > 0) {
    return "Letterbox : picture " + picture + " in " + frame + ", black bars of " + std::to_string(settings.SidePad) +
           " columns at the left and right";
  }
  return {};
}

// Where a movie's measured length was cut and how to convert more of it; empty when it was not
// cut, or the range ends before the cut.
std::string LengthCutText(const TFileItem& item, std::int64_t rangeEnd, double longestSeconds) {
  const auto cut = static_cast<LengthCutState>(item.FLengthCut);
  // FFileDuration is the length up to the cut. A range that ends earlier does not touch the cut,
  // so the user is told nothing.
  if (cut == LengthCutState::None || rangeEnd < item.FFileDuration) return {};
  const std::string at = FormatSeconds("00:00:00", static_cast<double>(item.FFileDuration) / 1e6);
  const std::string longest = FormatSeconds("00:00:00", longestSeconds);
  if (cut == LengthCutState::MeasureTime) {
    return "The movie took too long to measure; it is converted to " + at +
           ", as far as it was measured. For more of it, set a later end (up to " + longest + ").";
  }
  return "The movie plays on past " + at +
         ", the longest a movie is converted, and is cut there. For more of it, "
         "raise \"MaxFlashSeconds\" in loc.setting (vela-convert: --longest-movie SECONDS) and set a later end.";
}

// Tries before a published name is given up: each is a name another conversion took meanwhile.
constexpr int kPublishAttempts = 100;

// Only a compressed movie needs an expanded copy; an uncompressed one is read as it is.
bool IsCompressedMovie(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[3] = {};
  // A file that cannot be opened or has fewer than three bytes counts as uncompressed and is
  // passed on as it is.
  if (!file.read(head, sizeof head)) return false;
  // SWF files start with "FWS" when plain, "CWS" when packed with zlib and "ZWS" when packed with
  // LZMA.
  return (head[0] == 'C' || head[0] == 'Z') && head[1] == 'W' && head[2] == 'S';
}

}  // namespace

ConversionRun::ConversionRun(const std::string& appPath, TFileList& sources, TLocSetting& localSettings,
                             RunConsole& console)
    : ConversionRun(AppFolders::Portable(appPath), sources, localSettings, console) {}

ConversionRun::ConversionRun(const AppFolders& folders, TFileList& sources, TLocSetting& localSettings,
                             RunConsole& console)
    : appPath_(folders.engine),
      settingsFolder_(folders.settings),
      sources_(sources),
      localSettings_(localSettings),
      console_(console) {
  timerRefreshAudio_.setInterval(kMonitorIntervalMs);
  timerRefreshFrameEx_.setInterval(kMonitorIntervalMs);
  // context_ is the receiver of the timers and of the queued calls further down, so none of them
  // reaches this object once context_ is gone.
  QObject::connect(&timerRefreshAudio_, &QTimer::timeout, &context_, [this] { MonitorAudio(); });
  QObject::connect(&timerRefreshFrameEx_, &QTimer::timeout, &context_, [this] { MonitorCommand(); });
}

ConversionRun::~ConversionRun() {
  // A worker still converting is told to stop; its destructor waits for the engine to return.
  if (audioWorker_) audioWorker_->Cancel();
  if (commandWorker_) commandWorker_->Cancel();
  // Joined here, while the object their end is reported to still exists.
  const bool converting = audioWorker_ || commandWorker_;
  audioWorker_.reset();
  commandWorker_.reset();
  // The order matters: the encoder must have returned before its frames are deleted, and
  // EndFlashFile takes the paths from scratch_, which therefore goes last.
  if (converting && step_ == FileStep::FlashEncode) EndFlashFile();
  working_.reset();  // an unfinished output goes
  scratch_.reset();
}

// Refused files count against the run just as failed ones do. After a run over an empty list the
// result is true, since zero conversions match zero sources.
bool ConversionRun::AllConverted() const {
  return !Aborted() && tally_.failed == 0 && tally_.refused == 0 && tally_.converted == sources_.Count();
}

// Each refusal below ends the run through StopRunning before the buttons are refreshed, so that
// they are drawn for the idle state. Settings are remembered after the checks have passed, which
// keeps a refused folder from becoming the next proposal.
void ConversionRun::StartConversion() {
  if (Active()) return;
  state_ = RunState::Converting;
  step_ = FileStep::None;
  currentIndex_ = 0;
  tally_ = Tally();
  std::vector<double> weights;
  // The lower bound guards the cast: a negative count would turn into an enormous size to reserve.
  weights.reserve(static_cast<std::size_t>(std::max(sources_.Count(), 0)));
  for (int i = 0; i < sources_.Count(); ++i) weights.push_back(WorkSeconds(sources_.Item(i)));
  clock_.StartRun(std::move(weights), RunClock::Clock::now());
  // Runs of this user that were killed left their working folders behind.
  RunScratch::RemoveLeftovers(TempFolder());

  // Nothing of the last run stays on show, even when this one is refused.
  console_.SetOverallProgress(0, sources_.Count());
  console_.SetFileProgress(0);
  console_.SetMainInfo("");
  console_.SetSubInfo("");
  for (int i = 0; i < sources_.Count(); ++i) MarkFile(i, FileState::NotConverted);
  console_.ClearLog();
  console_.ShowLogPage();
  console_.AppendLog("Begin Conversion ... ...");
  // A negative allFiles_ means that no total was set from outside, and the log then gives the
  // length of this list.
  const int files = allFiles_ >= 0 ? allFiles_ : sources_.Count();
  console_.AppendLog(std::to_string(files) + " video files are imported into this conversion!");
  // Read once and kept, so a folder chosen in the window during the run does not move the files
  // still to come.
  outputFolder_ = console_.OutputFolder();
  console_.AppendLog("You selected " + DoubleQuoted(outputFolder_) + " as output path.");
  console_.AppendLog("Checking output Path!");

  // Every source ends unconverted with the reason.
  const auto tellRefused = [this](const std::string& reason) {
    if (!onFileEnded_) return;
    // No file was begun, so each outcome carries an empty output and a time of zero.
    for (int i = 0; i < sources_.Count(); ++i) {
      onFileEnded_(FileOutcome{i, sources_.Item(i).FFileLocation, {}, FileState::Failed, reason, 0});
    }
  };
  const auto refuse = [this, &tellRefused](const std::string& reason) {
    console_.AppendLog("Can not start the conversion: " + reason);
    tellRefused("The conversion could not start: " + reason);
    StopRunning();
    console_.RefreshButtons();
  };

  if (const Status folder = CheckOutputFolder(outputFolder_); !folder) {
    console_.ReplaceLastLog("Checking output Path!Failed!");
    console_.AppendLog("Because of :" + folder.message());
    tellRefused("The output folder cannot be used: " + folder.message());
    StopRunning();
    console_.RefreshButtons();
    return;
  }
  console_.ReplaceLastLog("Checking output Path! OK");

  // A run that could never end, or whose settings the engine cannot use, does not start.
  const TMp4SettingObj& typeSettings = console_.OutputTypeSettings();
  const std::optional<OutputKind> kind = typeSettings.Kind();
  // The type's values are copied into members, so later files use what was selected at the start.
  fileFormat_ = typeSettings.FileFormat();
  fileExtension_ = typeSettings.FileExt();
  makesThumbnails_ = typeSettings.MakesThumbnails();
  offersTransfer_ = typeSettings.OffersTransfer();
  if (!kind) {
    return refuse("the output type runs an unknown kind of conversion (" + std::to_string(typeSettings.OutType()) +
                  ").");
  }
  outputKind_ = *kind;
  const int presetRow = console_.SelectedPresetRow();
  if (presetRow < 0) return refuse("no preset is selected.");
  auto settings = console_.BuildOutputSettings();
  if (!settings) return refuse(settings.message());

  const int outputType = console_.OutputType();
  localSettings_.SetLastPath(outputType, outputFolder_);
  localSettings_.SetOutProfile(outputType, presetRow);
  (void)localSettings_.Save();  // unsaved, the run goes on; only next start's proposal is lost

  settings_ = std::move(settings).value();
  // A language that the preset names wins over the user's general choice.
  if (settings_->AudioLanguage.empty()) settings_->AudioLanguage = localSettings_.AudioLanguage();
  UseTypeSettings(typeSettings, *settings_);
  console_.AppendLog("Selected preset solution :" + settings_->FProfileName);
  console_.AppendLog(" ");

  // The name chooser gets the paths of the sources, so that it can tell when a target would fall
  // on one of them.
  std::set<std::string> sourcePaths;
  for (int i = 0; i < sources_.Count(); ++i) sourcePaths.insert(sources_.Item(i).FFileLocation);
  // With shared targets the names are handed out by an object from outside, and this run makes
  // none of its own.
  if (!sharedTargets_) targets_ = std::make_unique<TargetNames>(sourcePaths);

  // An empty list needs no special case: index 0 is already past its end and leads straight to
  // EndOfRun.
  ConvertFileAt(0);
  console_.RefreshButtons();
}

// Carries the run one file further. It ends the run, waits for a length, starts a worker, or
// refuses the file and schedules the next one. The Flash branch may do its sound and frame work
// inside this call, so it can last long.
void ConversionRun::ConvertFileAt(int index) {
  // Until a step is set below, a stop finds FileStep::None and ends the run at once.
  step_ = FileStep::None;
  const int count = sources_.Count();
  console_.SetOverallProgress(index, count);
  if (index >= count) {
    EndOfRun();
    console_.RefreshButtons();
    return;
  }
  // The call was queued, so a stop may have come between the scheduling and now.
  if (state_ != RunState::Converting) {
    console_.RefreshButtons();
    return;
  }
  // This comes before the range is read, because the item's end point and duration may change once
  // its length is measured.
  if (WaitForLength(index)) return;

  TFileItem& item = sources_.Item(index);
  const std::string location = item.FFileLocation;
  const std::int64_t start = item.FStartPoint;
  const std::int64_t end = IsFlashMovie(location) ? FlashRangeEnd(item) : item.FEndPoint;
  currentFileName_ = item.FFileName;
  currentIndex_ = index;
  clock_.StartFile(index, RunClock::Clock::now());
  fileStart_ = std::chrono::steady_clock::now();

  TargetNames& targets = sharedTargets_ ? *sharedTargets_ : *targets_;
  const TargetNames::Target target = targets.Next(outputFolder_, item.FFileName, fileExtension_, location);
  currentTarget_ = target.path;
  // Drops the working file of the file before, ahead of making the new one.
  working_.reset();
  console_.SetMainInfo(FileNumberText(index + 1, count));
  console_.SetFileProgress(0);
  console_.AppendLog(FileNumberText(index + 1, count));
  console_.AppendLog("    Source : " + location);
  console_.AppendLog("    Target : " + target.path);
  const std::string plainName = DoubleQuoted(ChangeFileExt(item.FFileName, fileExtension_));
  // The reasons are tried in order and one is logged: a name held by the source itself goes before
  // a clash within the run, and that before a file on disk.
  if (target.sourceHasTheName) {
    console_.AppendLog("    (renamed: the source has the name " + plainName + ")");
  } else if (target.clash == TargetNames::Clash::ThisRun) {
    console_.AppendLog("    (renamed: another file of this conversion already has the name " + plainName + ")");
  } else if (target.clash == TargetNames::Clash::OnDisk) {
    console_.AppendLog("    (renamed: " + plainName + " already exists in the output folder and is kept)");
  }
  // Videos copied to the device are renamed there; the device shows them by their title: the
  // source's own title, which the engine carries, else the file's name.
  settings_->Title = offersTransfer_ && item.FTitle.empty() ? ChangeFileExt(item.FFileName, "") : std::string();
  // settings_ is shared by all files of the run, so the values that depend on the source are
  // written anew for each, and before ComputeLetterbox works out the bars from them.
  settings_->SourceWidth = item.FVideoWidth;
  settings_->SourceHeight = item.FVideoHeight;
  settings_->SourceFrameRate = item.FVideoFrameRate;
  settings_->ComputeLetterbox();
  if (IsVideoKind(outputKind_)) {
    if (const std::string bars = LetterboxText(*settings_); !bars.empty()) console_.AppendLog("    " + bars);
  }
  // This line is a placeholder: the first progress text, or the failure line of RefuseFile,
  // replaces it.
  console_.AppendLog("Start...");
  rangeLength_ = end - start;

  sourceInUse_ = location;
  // Cleared before anything can refuse the file. RefuseFile calls DeleteTemporaryCopy, and a flag
  // left over from the previous movie would make it delete the user's own source, which
  // sourceInUse_ names at this point.
  temporaryCopy_ = false;
  if (IsFlashMovie(location)) {
    Result<std::string> prepared = PrepareFlashSource(location);
    if (!prepared) return RefuseFile(location, prepared.message());
    sourceInUse_ = std::move(prepared).value();
  }
  // An uncompressed movie is used in place, and so is one that could not be expanded; in both
  // cases the paths are equal and nothing is marked for deletion.
  temporaryCopy_ = sourceInUse_ != location;
  // The thumbnail step reads the output's path back from this attribute, so PublishOutput has to
  // update it when the name changes.
  sources_.Item(index).WriteText(kDestFileAttribute, target.path);

  // The engine gets the path of the working file, so an aborted or failed conversion leaves no
  // half-written video under the target name.
  Result<std::unique_ptr<WorkingFile>> working = WorkingFile::Create(target.path);
  if (!working) return RefuseFile(location, working.message());
  working_ = std::move(working).value();
  const std::string& workingTarget = working_->Path();
  if (!CanQuoteInCommandLine(sourceInUse_) || !CanQuoteInCommandLine(workingTarget)) {
    RefuseFile(location, "A path that contains a double quote (\") cannot be passed to the conversion engine.");
    return;
  }

  if (outputKind_ == OutputKind::AudioCall) {
    // The step is set before the call because StartAudioWorker may refuse the file and put it back
    // to None; set afterwards, it would claim a worker that does not exist.
    step_ = FileStep::Worker;
    StartAudioWorker(sourceInUse_, workingTarget);
  } else if (outputKind_ == OutputKind::AudioCommandLine) {
    step_ = FileStep::Worker;
    StartCommandWorker(AudioOnlyCommandLine(sourceInUse_, start, rangeLength_, *settings_, fileFormat_, workingTarget));
  } else if (IsFlashMovie(sourceInUse_)) {
    StartFlashSound();
  } else {
    step_ = FileStep::Worker;
    StartCommandWorker(VideoCommandLine(sourceInUse_, start, rangeLength_, *settings_, fileFormat_, workingTarget));
  }
  console_.RefreshButtons();
}

// Returns true when the file has to wait; the caller then leaves, and ConvertFileAt is called
// again for the same index once the length is known.
bool ConversionRun::WaitForLength(int index) {
  const TFileItem& item = sources_.Item(index);
  if (lengths_ == nullptr || !lengths_->Measuring(item)) return false;
  step_ = FileStep::WaitLength;
  console_.AppendLog("Waiting until the length of " + DoubleQuoted(item.FFileName) + " is measured ...");
  // The number identifies this wait. If it is 3 and a stop raises the counter to 4, the callback
  // for 3 finds itself outdated and does nothing, even if a new run is converting by then.
  const int wait = ++lengthWaits_;
  lengths_->WhenMeasured(item, &context_, [this, index, wait] {
    // A stop, or another run since, has made this wait old.
    if (wait != lengthWaits_ || step_ != FileStep::WaitLength || state_ != RunState::Converting) return;
    ConvertFileAt(index);
  });
  console_.RefreshButtons();
  return true;
}

double ConversionRun::LongestMovieSeconds() const {
  // A limit set for this run comes first, then the one in the user's settings, then the built-in
  // default.
  return longestMovieSeconds_.value_or(localSettings_.MaxFlashSeconds().value_or(kDefaultLongestMovieSeconds));
}

std::int64_t ConversionRun::FlashRangeEnd(const TFileItem& item) const {
  // The limit is in seconds and the end point in microseconds: with a limit of 600, an end point
  // of 700000000 is brought down to 600000000.
  return std::min(item.FEndPoint, static_cast<std::int64_t>(LongestMovieSeconds() * 1e6));
}

void ConversionRun::EndOfRun() {
  // Taken before the question or message below, so the time the user needs to answer does not
  // count as conversion time.
  lastRunSeconds_ = clock_.RunSeconds(RunClock::Clock::now());
  console_.RunEnded(lastRunSeconds_, false);
  const int count = sources_.Count();
  console_.SetOverallProgress(count, count);
  console_.SetFileProgress(100);
  console_.AppendLog("---------------------------------");
  // Files refused before the engine started and files that failed later are counted apart but told
  // to the user as one number.
  const int failed = tally_.failed + tally_.refused;
  const std::string summary = RunSummaryText(tally_.converted, failed);
  console_.AppendLog(summary);
  // Only a run without failures is announced as wholly finished; nothing converted, nothing to copy.
  if (offersTransfer_ && tally_.converted > 0) {
    OfferDeviceCopy(failed == 0 ? "All conversions finished." : summary);
  } else {
    console_.ShowInformation(failed == 0 ? "All Conversion finished!" : summary);
  }
  // The state stays as it was while the dialog is open; the run is over, and its end is announced,
  // from here on.
  StopRunning();
}

void ConversionRun::MarkFile(int index, FileState state) {
  TFileItem& item = sources_.Item(index);
  item.FFileState = static_cast<std::int32_t>(state);
  item.StoreFields();
}

void ConversionRun::EndFile(FileState state, const std::string& reason, const std::string& output) {
  // The item is marked before the callback runs, so a listener that looks at the list sees the
  // final state.
  MarkFile(currentIndex_, state);
  if (!onFileEnded_) return;
  // Counted from ConvertFileAt, so preparing the source and extracting the Flash sound and frames
  // are included, but waiting for the length is not.
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - fileStart_;
  onFileEnded_(
      FileOutcome{currentIndex_, sources_.Item(currentIndex_).FFileLocation, output, state, reason, taken.count()});
}

void ConversionRun::OfferDeviceCopy(const std::string& outcome) {
  if (!console_.AskYesNo(outcome + "\n\nDo you want to copy the videos to your PSP?")) return;
  TPSPInfomation info(settingsFolder_);
  // The record is loaded first so that saving it changes the source folder and keeps the rest.
  info.LoadInfo();
  info.FLastSrcPath = outputFolder_ + "/";
  (void)info.SaveInfo();  // unsaved, the transfer window opens at its earlier folder
  console_.OpenDeviceTransfer(sources_);
}

// Ends the run as stopped. Stopping the timers and dropping the scratch folder again does no harm,
// but the time and the count are taken on the first call alone.
void ConversionRun::MarkAborted() {
  if (state_ != RunState::Aborted) {
    lastRunSeconds_ = clock_.RunSeconds(RunClock::Clock::now());
    console_.RunEnded(lastRunSeconds_, true);
    ++tally_.aborted;
  }
  state_ = RunState::Aborted;
  step_ = FileStep::None;
  timerRefreshAudio_.stop();
  timerRefreshFrameEx_.stop();
  // The paths built from scratch_ are empty after this, so Flash files are cleaned up earlier or
  // their cleanup is skipped.
  scratch_.reset();
  NotifyEnded();
}

void ConversionRun::StopRunning() {
  // An aborted run stays aborted, so that it can still be told from one that ran to its end.
  if (state_ != RunState::Aborted) state_ = RunState::Idle;
  step_ = FileStep::None;
  timerRefreshAudio_.stop();
  timerRefreshFrameEx_.stop();
  scratch_.reset();
  NotifyEnded();
}

void ConversionRun::NotifyEnded() {
  // Delivered from the event loop, after the caller has finished its own log lines and button
  // updates. If a new run has started by then, the notice for the old one is dropped.
  QTimer::singleShot(0, &context_, [this] {
    if (!Active() && onEnded_) onEnded_();
  });
}

void ConversionRun::ScheduleFileStep(int index) {
  // From the event loop rather than inside the monitor's tick.
  QTimer::singleShot(0, &context_, [this, index] { ConvertFileAt(index); });
}

void ConversionRun::CheckSoon(std::function<void()> monitor) {
  // A short file would otherwise wait up to a whole monitor interval before the next one starts.
  QMetaObject::invokeMethod(&context_, std::move(monitor), Qt::QueuedConnection);
}

// Gives up a file before its worker starts and goes on with the next. The refusal is counted apart
// from engine failures, and the run itself continues.
void ConversionRun::RefuseFile(const std::string& location, const std::string& reason) {
  console_.ReplaceLastLog("File " + DoubleQuoted(location) + " Convert Failed.");
  console_.AppendLog(reason);
  console_.AppendLog(" ");
  ++tally_.refused;
  EndFile(FileState::Failed, reason);
  step_ = FileStep::None;
  working_.reset();
  DeleteTemporaryCopy();
  ScheduleFileStep(currentIndex_ + 1);
}

void ConversionRun::StartCommandWorker(const std::string& commandLine) {
  commandWorker_ = std::make_unique<TFileConvertExThread>(appPath_, commandLine);
  // Set before Resume, so that even a worker that ends at once finds the callback in place.
  commandWorker_->OnFinished = [this] { CheckSoon([this] { MonitorCommand(); }); };
  timerRefreshFrameEx_.start();
  commandWorker_->Resume();
}

void ConversionRun::StartAudioWorker(const std::string& source, const std::string& target) {
  // Both values are texts in the preset. They are checked here because this kind of conversion
  // takes numbers, not a command line.
  const auto sampleRate = ParseInt32(settings_->FAudioFR);
  const auto bitRate = ParseInt32(settings_->FAudioQ);
  if (!sampleRate || !bitRate) {
    RefuseFile(sources_.Item(currentIndex_).FFileLocation, "The sample rate \"" + settings_->FAudioFR +
                                                               "\" or audio bit rate \"" + settings_->FAudioQ +
                                                               "\" is not a whole number.");
    return;
  }
  // The bit rate is kept in thousands: "128" is passed on as 128000. The sample rate is passed
  // unchanged.
  audioWorker_ = std::make_unique<TAudioConvertThread>(appPath_, source, target, *bitRate * 1000, *sampleRate,
                                                       settings_->FChannel, sources_.Item(currentIndex_).FStartPoint,
                                                       rangeLength_, settings_->FAudioFormat);
  ResumeAudioWorker();
}

void ConversionRun::ResumeAudioWorker() {
  audioWorker_->OnFinished = [this] { CheckSoon([this] { MonitorAudio(); }); };
  timerRefreshAudio_.start();
  audioWorker_->Resume();
}

Result<std::string> ConversionRun::ScratchFolder() {
  // Made when a Flash movie first needs it and reused by later ones; MarkAborted and StopRunning
  // drop it at the end of the run.
  if (!scratch_) {
    Result<std::unique_ptr<RunScratch>> made = RunScratch::Create(TempFolder());
    if (!made) return made.status();
    scratch_ = std::move(made).value();
  }
  return scratch_->Folder();
}

// Empty without a scratch folder, so callers that delete by this path must check scratch_ first,
// as EndFlashFile does.
std::string ConversionRun::FrameFolder() const { return scratch_ ? scratch_->Folder() + "SwfImgTemp/" : std::string(); }

std::string ConversionRun::FlashSoundFile() const {
  return scratch_ ? scratch_->Folder() + "swftovideo.wav" : std::string();
}

Result<std::string> ConversionRun::PrepareFlashSource(const std::string& location) {
  // Asked for even when the movie is not compressed, since the sound file and the frames go there
  // as well.
  const Result<std::string> folder = ScratchFolder();
  if (!folder) return folder.status();
  if (!IsCompressedMovie(location)) return location;
  // A fresh name for each copy keeps movies of the same name in different folders apart.
  const std::string expanded = folder.value() + NewGuid() + ".swf";
  // A damaged body is left to the reader of the movie itself, which says what it can show.
  return DecompressSwfFile(location, expanded) ? expanded : location;
}

void ConversionRun::DeleteTemporaryCopy() {
  // The flag is not cleared here, so a second call may find the copy already gone; the error code
  // takes up that case without an exception.
  if (!temporaryCopy_) return;
  std::error_code error;
  std::filesystem::remove(sourceInUse_, error);
}

void ConversionRun::StartFlashSound() {
  step_ = FileStep::FlashSound;
  std::error_code error;
  // StartFlashEncode decides by the size of this file whether there is sound, so one left from an
  // earlier movie would end up in this video.
  std::filesystem::remove(FlashSoundFile(), error);
  const TFileItem& item = sources_.Item(currentIndex_);
  const std::string cut = LengthCutText(item, FlashRangeEnd(item), LongestMovieSeconds());
  if (!cut.empty()) console_.AppendLog(cut);
  console_.AppendLog("Extract Audio From Swf File");
  // An empty line for the sound progress to replace; without it the heading above would be
  // overwritten.
  console_.AppendLog("");
  // Returns after a stop too, because the cancel hook lets events through. CaptureFlashFrames
  // therefore looks at the state before it does anything else.
  WriteFlashSoundTrack(FlashSoundFile(), item.FVideoFrameRate, item.FStartPoint, FlashRangeEnd(item));
  CaptureFlashFrames();
}

void ConversionRun::CaptureFlashFrames() {
  if (state_ != RunState::Converting) return AbortAfterFlashStop();
  step_ = FileStep::FlashCapture;
  const TFileItem& item = sources_.Item(currentIndex_);
  FrameCaptureRequest request{sourceInUse_,        item.FFileLocation, FrameFolder(),           item.FVideoFrameRate,
                              FlashRangeEnd(item), item.FStartPoint,   settings_->OutputHeight, settings_->OutputWidth,
                              item.FVideoHeight,   item.FVideoWidth};
  const std::string location = item.FFileLocation;
  // The second hook lets events through, which is how a click on stop gets to StopConversion
  // during the capture; the first one then sees the state Stopping.
  FrameCaptureHooks hooks{console_, [this] { return state_ == RunState::Stopping; },
                          [] { QCoreApplication::processEvents(); }};
  const FrameCaptureResult captured = ExtractFrames(flashPlayer_, request, hooks);
  // Without a player no other Flash movie could be captured either, so this ends the whole run,
  // whereas a failed capture costs one file.
  if (captured.outcome == FrameCaptureOutcome::NoPlayer) {
    return AbortAfterFlashStop("Can not create flash play control. Please install FLASH at first!");
  }
  // Tested before the failure, so a capture broken off by the user is recorded as stopped and not
  // as failed.
  if (state_ != RunState::Converting) return AbortAfterFlashStop();
  if (captured.outcome == FrameCaptureOutcome::Failed) {
    const std::string reason = "The frames of the movie could not be captured: " + captured.error;
    console_.AppendLog("File " + DoubleQuoted(location) + " Convert Failed.");
    console_.AppendLog(reason);
    console_.AppendLog(" ");
    ++tally_.failed;
    EndFile(FileState::Failed, reason);
    working_.reset();
    EndFlashFile();
    ScheduleFileStep(currentIndex_ + 1);
    return;
  }
  StartFlashEncode();
}

void ConversionRun::StartFlashEncode() {
  step_ = FileStep::FlashEncode;
  console_.AppendLog("Create Output Video File.");
  console_.AppendLog("");
  // A missing sound file and an empty one both mean a silent video.
  const bool withSound = FileSizeOf(FlashSoundFile()).value_or(0) > 0;
  const double frameRate = sources_.Item(currentIndex_).FVideoFrameRate;
  // WriteFlashSoundTrack falls back to the same rate when the movie gives none, which keeps sound
  // and pictures at one speed.
  const double rate = frameRate > 0 ? frameRate : kFallbackFlashFrameRate;
  StartCommandWorker(FlashCommandLine(withSound ? FlashSoundFile() : std::string(), rate, FrameFolder() + "swf%6d.jpg",
                                      *settings_, working_->Path()));
}

void ConversionRun::EndFlashFile() {
  // After a cancelled encode MarkAborted has already dropped scratch_, and the expanded copy is
  // then all that is left to delete here.
  if (scratch_) {
    DeleteFiles(FrameFolder(), "*.jpg");
    std::error_code error;
    std::filesystem::remove(FlashSoundFile(), error);  // made for this file only
  }
  DeleteTemporaryCopy();
}

// Ends the file and the run from inside the Flash steps, where no monitor would do it. The frames
// and sound are removed before MarkAborted, which drops the folder their paths are built from.
void ConversionRun::AbortAfterFlashStop(const std::string& reason) {
  EndFile(FileState::Stopped, reason);
  working_.reset();
  EndFlashFile();
  console_.AppendLog("Canceled by user.");
  MarkAborted();
  console_.RefreshButtons();
}

void ConversionRun::WriteFlashSoundTrack(const std::string& soundFile, double frameRate, std::int64_t start,
                                         std::int64_t end) {
  const FrameRange range = FramesOfRange(frameRate, start, end);
  SoundTrackRequest request;
  request.movie = sourceInUse_;
  request.target = soundFile;
  request.firstFrame = range.first;
  request.lastFrame = range.last;
  request.frameRate = frameRate > 0 ? frameRate : kFallbackFlashFrameRate;
  // A sample rate that is not a number becomes 44100 here, while StartAudioWorker refuses the file
  // for it.
  request.sampleRate = ParseInt32(settings_->FAudioFR).value_or(44100);
  // Mono is kept; any other channel setting gives stereo.
  request.channels = settings_->FChannel == 1 ? 1 : 2;
  // The movie in use is a copy: the video files its scripts play are beside the user's movie.
  request.loadFile = [origin = sources_.Item(currentIndex_).FFileLocation](const std::string& url) {
    return LoadFileBesideMovie(origin, url);
  };
  request.layout = MovieLayoutServer();
  SoundTrackHooks hooks;
  hooks.cancelRequested = [this] {
    // Events go first, so a stop clicked just before this check is already seen by it.
    QCoreApplication::processEvents();
    return state_ == RunState::Stopping;
  };
  hooks.progress = [this](int percent) {
    console_.ReplaceLastLog("Finished Sound: " + std::to_string(percent) + "%");
    console_.SetFileProgress(percent);
  };
  const Result<SoundTrack> track = WriteMovieSoundTrack(request, hooks);
  if (!track) {
    // The pictures are still worth converting; the video goes without sound.
    console_.AppendLog("The sound of the movie could not be made: " + track.message());
    std::error_code error;
    // Removed so that a partly written track is not taken for the movie's sound when the video is
    // encoded.
    std::filesystem::remove(soundFile, error);
    return;
  }
  for (const std::string& problem : track->problems)
    console_.AppendLog("A sound of the movie stays silent: " + problem);
}

// Asks for the end of the run. Where a worker or a Flash step is active, the file's end is
// reported later by that step or its monitor; further calls find the state Stopping and return.
void ConversionRun::StopConversion() {
  if (state_ != RunState::Converting) return;
  state_ = RunState::Stopping;
  switch (step_) {
    case FileStep::WaitLength:
      // Makes the callback of the pending wait outdated, then ends the run like a stop between two
      // files.
      ++lengthWaits_;
      [[fallthrough]];
    case FileStep::None:
      // Between two files: nothing is running that could end the run later.
      MarkAborted();
      console_.AppendLog("Canceled by user.");
      break;
    case FileStep::Worker:
      // The worker is only asked here. MonitorAudio or MonitorCommand sees it finish, and
      // ReportWorkerEnd then marks the run aborted.
      if (audioWorker_) audioWorker_->Cancel();
      if (commandWorker_) commandWorker_->Cancel();
      break;
    case FileStep::FlashEncode:
      if (commandWorker_) commandWorker_->Cancel();
      console_.AppendLog("Canceled by user.");
      break;
    case FileStep::FlashSound:
    case FileStep::FlashCapture:
      break;  // the step stops at its next check and ends the run itself
  }
  console_.RefreshButtons();
}

void ConversionRun::ShowProgress(const TConvertWorker& worker, bool countsFrames) {
  // Relaxed loads are enough for figures that are just displayed; a tick may mix values from two
  // moments, and the next one corrects that.
  const std::int32_t frame = worker.Frame.load(std::memory_order_relaxed);
  const double seconds = worker.TimeSeconds.load(std::memory_order_relaxed);
  const auto percent = ProgressPercent(seconds, rangeLength_);
  // Without a percentage the clock counts the current file as not begun, and the progress bar
  // keeps its last value.
  console_.SetTimes(clock_.At(percent ? *percent / 100.0 : 0.0, RunClock::Clock::now()));
  console_.ReplaceLastLog(ProgressText(countsFrames && frame != 0, frame,
                                       worker.SizeBytes.load(std::memory_order_relaxed), seconds,
                                       worker.BitrateKbps.load(std::memory_order_relaxed)));
  if (percent) {
    console_.SetFileProgress(*percent);
    console_.SetSubInfo(currentFileName_ + ":" + std::to_string(*percent) + "%");
  }
}

// Books the end of a file as stopped, failed or converted. It must run while the worker still
// exists and after Finished was seen, and it leaves scheduling the next file to the monitors.
void ConversionRun::ReportWorkerEnd(const TConvertWorker& worker, bool makeThumbnail) {
  const std::string location = sources_.Item(currentIndex_).FFileLocation;
  // A cancel request counts even if the engine got to the end: the output is not published and the
  // file is recorded as stopped.
  if (worker.CancelRequested.load(std::memory_order_relaxed)) {
    EndFile(FileState::Stopped, "Canceled by user.");
    MarkAborted();
    console_.AppendLog("File " + DoubleQuoted(location) + " Convert Aborted.");
    if (working_ && working_->Discard())
      console_.AppendLog("The unfinished output " + DoubleQuoted(currentTarget_) + " was removed.");
    console_.AppendLog(" ");
    console_.AppendLog("Canceled by user.");
    console_.RefreshButtons();
    return;
  }
  bool failed = !worker.Succeeded();
  std::string failure = worker.ErrorText();
  // A conversion that worked can still fail here, when the output does not get its final name; the
  // text in failure then gives that reason.
  if (!failed) failed = !PublishOutput(failure);
  if (failed) {
    working_.reset();
    ++tally_.failed;
    EndFile(FileState::Failed, failure);
    console_.AppendLog("File " + DoubleQuoted(location) + " Convert Failed.");
    console_.AppendLog(failure);
    console_.AppendLog(" ");
    return;
  }
  ++tally_.converted;
  EndFile(FileState::Done, {}, currentTarget_);
  // The last tick may have come before the end, or the range may reach past the source's end.
  console_.SetFileProgress(100);
  console_.SetSubInfo(currentFileName_ + ":100%");
  console_.AppendLog("File " + DoubleQuoted(location) + " Convert Finished.");
  // The engine's notes, one line each: what it did to the pictures and tracks, and damage.
  std::istringstream notes(worker.DamageNote());
  for (std::string note; std::getline(notes, note);) {
    if (!note.empty()) console_.AppendLog(note);
  }
  // Both must agree: the command monitor asks for a thumbnail, the audio monitor does not, and the
  // output type has to want one.
  if (makeThumbnail && makesThumbnails_) {
    // A video without its thumbnail still plays on the device.
    (void)MakeDeviceThumbnail(appPath_, sources_.Item(currentIndex_).ReadText(kDestFileAttribute));
  }
  console_.AppendLog(" ");
}

// Gives the working file its target name. An error from Publish ends the attempt with its message,
// while a result of false means that the name was taken in the meantime and another one is tried.
bool ConversionRun::PublishOutput(std::string& failure) {
  TargetNames& targets = sharedTargets_ ? *sharedTargets_ : *targets_;
  TFileItem& item = sources_.Item(currentIndex_);
  // The limit keeps the loop from going on for ever if each new name is taken as well.
  for (int attempt = 0; attempt < kPublishAttempts; ++attempt) {
    const Result<bool> published = working_->Publish(currentTarget_);
    if (!published) {
      failure = published.message();
      return false;
    }
    if (published.value()) return true;
    // Another conversion wrote a file of this name meanwhile: this one takes the next free name.
    const std::string taken = currentTarget_;
    // Both the member and the item's attribute follow the new name, because the log and the
    // outcome use the one and the thumbnail the other.
    currentTarget_ = targets.Next(outputFolder_, item.FFileName, fileExtension_, item.FFileLocation).path;
    item.WriteText(kDestFileAttribute, currentTarget_);
    console_.AppendLog("    (renamed: " + DoubleQuoted(taken) +
                       " was written by another conversion meanwhile; this is " + DoubleQuoted(currentTarget_) + ")");
  }
  failure = "No free name was found for the converted file beside " + DoubleQuoted(currentTarget_) + ".";
  return false;
}

void ConversionRun::MonitorAudio() {
  // A queued check and a timer tick can both follow the same end; the later one finds no worker
  // here, or the next file's worker, whose progress it simply shows.
  if (!audioWorker_) return;
  ShowProgress(*audioWorker_, false);
  // The acquire load makes sure that what the worker wrote before setting the flag is visible when
  // its result is read below.
  if (!audioWorker_->Finished.load(std::memory_order_acquire)) return;

  ReportWorkerEnd(*audioWorker_, false);
  audioWorker_.reset();
  timerRefreshAudio_.stop();
  // After the worker is gone, because until then the engine may still have the copy open.
  DeleteTemporaryCopy();
  // After a cancel the state is Aborted by now, and no further file is started.
  if (state_ == RunState::Converting) ScheduleFileStep(currentIndex_ + 1);
}

void ConversionRun::MonitorCommand() {
  if (!commandWorker_) return;
  ShowProgress(*commandWorker_, true);
  if (!commandWorker_->Finished.load(std::memory_order_acquire)) return;

  // Remembered before the report, since MarkAborted sets step_ to None and a cancelled encode
  // could no longer be recognised as one.
  const bool flashEncode = step_ == FileStep::FlashEncode;
  ReportWorkerEnd(*commandWorker_, true);
  // Destroying the worker waits for the engine to return, so the frames it reads can be deleted
  // afterwards.
  commandWorker_.reset();
  timerRefreshFrameEx_.stop();
  if (flashEncode) {
    EndFlashFile();
  } else {
    DeleteTemporaryCopy();
  }
  if (state_ == RunState::Converting) ScheduleFileStep(currentIndex_ + 1);
}

}  // namespace vela
