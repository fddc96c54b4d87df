#include "driver/conversion_run.h"

#include <filesystem>
#include <set>

#include <QCoreApplication>
#include <QEventLoop>

#include "core/file_utils.h"
#include "core/guid.h"
#include "core/number_text.h"
#include "core/quoting.h"
#include "driver/command_lines.h"
#include "driver/frame_capture.h"
#include "driver/output_folder_check.h"
#include "driver/progress_text.h"
#include "engine/device_thumbnail.h"
#include "flash/format/swf_file.h"

namespace vela {
namespace {

constexpr int kMonitorIntervalMs = 500;
constexpr int kFlashWaitStepMs = 100;

std::string OneOf(int number, int count) { return std::to_string(number) + " of " + std::to_string(count); }

bool IsFlashMovie(const std::string& path) { return EqualsIgnoringCase(ExtensionOf(path), ".swf"); }

}  // namespace

ConversionRun::ConversionRun(std::string appPath, TFileList& sources, TLocSetting& localSettings,
                             RunConsole& console)
    : appPath_(std::move(appPath)),
      frameFolder_(appPath_ + "SwfImgTemp/"),
      sources_(sources),
      localSettings_(localSettings),
      console_(console) {
  timerRefreshAudio_.setInterval(kMonitorIntervalMs);
  timerRefreshFrameEx_.setInterval(kMonitorIntervalMs);
  QObject::connect(&timerRefreshAudio_, &QTimer::timeout, &context_, [this] { MonitorAudio(); });
  QObject::connect(&timerRefreshFrameEx_, &QTimer::timeout, &context_, [this] { MonitorCommand(); });
}

ConversionRun::~ConversionRun() {
  // A worker still converting is told to stop; its destructor waits for the engine to return.
  if (audioWorker_) audioWorker_->Cancel();
  if (commandWorker_) commandWorker_->Cancel();
  // Joined here, while the object their end is reported to still exists.
  audioWorker_.reset();
  commandWorker_.reset();
}

bool ConversionRun::AllConverted() const {
  return !aborted_ && tally_.failed == 0 && tally_.refused == 0 && tally_.converted == sources_.Count();
}

void ConversionRun::StartConversion() {
  if (Active()) return;
  running_ = true;
  aborted_ = false;
  currentIndex_ = 0;
  tally_ = Tally();

  console_.ClearLog();
  console_.ShowLogPage();
  console_.AppendLog("Begin Conversion ... ...");
  console_.AppendLog(std::to_string(sources_.Count()) + " video files are imported into this conversion!");
  outputFolder_ = console_.OutputFolder();
  console_.AppendLog("You selected " + DoubleQuoted(outputFolder_) + " as output path.");
  console_.AppendLog("Checking output Path!");

  const auto refuse = [this](const std::string& reason) {
    console_.AppendLog("Can not start the conversion: " + reason);
    StopRunning();
    console_.RefreshButtons();
  };

  if (const Status folder = CheckOutputFolder(outputFolder_); !folder) {
    console_.ReplaceLastLog("Checking output Path!Failed!");
    console_.AppendLog("Because of :" + folder.message());
    StopRunning();
    console_.RefreshButtons();
    return;
  }
  console_.ReplaceLastLog("Checking output Path! OK");

  // A run that could never end, or whose settings the engine cannot use, does not start.
  const TMp4SettingObj& typeSettings = console_.OutputTypeSettings();
  outputKind_ = typeSettings.OutType();
  fileFormat_ = typeSettings.FileFormat();
  fileExtension_ = typeSettings.FileExt();
  if (outputKind_ < 0 || outputKind_ > 4) {
    return refuse("the output type runs an unknown kind of conversion (" + std::to_string(outputKind_) + ").");
  }
  const int presetRow = console_.SelectedPresetRow();
  if (presetRow < 0) return refuse("no preset is selected.");
  auto settings = console_.BuildOutputSettings();
  if (!settings) return refuse(settings.message());

  const int outputType = console_.OutputType();
  localSettings_.SetLastPath(outputType, outputFolder_);
  localSettings_.SetOutProfile(outputType, presetRow);
  (void)localSettings_.Save();  // unsaved, the run goes on; only next start's proposal is lost

  settings_ = std::move(settings).value();
  console_.AppendLog("Selected preset solution :" + settings_->FProfileName);
  console_.AppendLog(" ");

  std::set<std::string> sourcePaths;
  for (int i = 0; i < sources_.Count(); ++i) sourcePaths.insert(sources_.Item(i).FFileLocation);
  targets_ = std::make_unique<TargetNames>(sourcePaths);

  ConvertFileAt(0);
  console_.RefreshButtons();
}

void ConversionRun::ConvertFileAt(int index) {
  cancelRequested_ = false;
  flashAudioPhase_ = false;
  flashCapturePhase_ = false;
  flashEncodeWait_ = false;

  const int count = sources_.Count();
  console_.SetOverallProgress(index, count);
  if (index >= count) {
    EndOfRun();
    console_.RefreshButtons();
    return;
  }
  if (!Active()) {
    console_.RefreshButtons();
    return;
  }

  TFileItem& item = sources_.Item(index);
  const std::string location = item.FFileLocation;
  const std::int64_t start = item.FStartPoint;
  const std::int64_t end = item.FEndPoint;
  const std::int32_t sourceWidth = item.FVideoWidth;
  const std::int32_t sourceHeight = item.FVideoHeight;
  const double frameRate = item.FVideoFrameRate;
  currentFileName_ = item.FFileName;
  currentIndex_ = index;

  const TargetNames::Target target = targets_->Next(outputFolder_, item.FFileName, fileExtension_, location);
  console_.SetMainInfo(OneOf(index + 1, count));
  console_.SetFileProgress(0);
  console_.AppendLog(OneOf(index + 1, count));
  console_.AppendLog("    Source : " + location);
  console_.AppendLog("    Target : " + target.path);
  if (target.renamed) {
    const std::string name = DoubleQuoted(ChangeFileExt(item.FFileName, fileExtension_));
    console_.AppendLog(target.sourceHasTheName
                           ? "    (renamed: the source has the name " + name + ")"
                           : "    (renamed: another file of this conversion already has the name " + name + ")");
  }
  console_.AppendLog("Start...");

  settings_->SourceWidth = sourceWidth;
  settings_->SourceHeight = sourceHeight;
  settings_->ComputeLetterbox();
  rangeLength_ = end - start;

  sourceInUse_ = IsFlashMovie(location) ? PrepareFlashSource(location) : location;
  temporaryCopy_ = sourceInUse_ != location;
  sources_.Item(index).WriteText(kDestFileAttribute, target.path);

  if (!CanQuoteInCommandLine(sourceInUse_) || !CanQuoteInCommandLine(target.path)) {
    RefuseFile(location, "A path that contains a double quote (\") cannot be passed to the conversion engine.");
    return;
  }

  switch (outputKind_) {
    case 1:
      StartAudioWorker(sourceInUse_, target.path);
      break;
    case 3:
      StartCommandWorker(
          AudioOnlyCommandLine(sourceInUse_, start, rangeLength_, *settings_, fileFormat_, target.path));
      break;
    case 0:
    case 2:
    case 4:
      if (IsFlashMovie(sourceInUse_)) {
        RunFlashPath(target.path, frameRate, start, end, sourceWidth, sourceHeight);
      } else {
        StartCommandWorker(VideoCommandLine(sourceInUse_, start, rangeLength_, *settings_, fileFormat_, target.path));
      }
      break;
    default:
      break;
  }
  console_.RefreshButtons();
}

void ConversionRun::EndOfRun() {
  const int count = sources_.Count();
  console_.SetOverallProgress(count, count);
  console_.SetFileProgress(100);
  console_.AppendLog("---------------------------------");
  console_.AppendLog("All Finished");
  if (fileFormat_ == "psp") {
    OfferDeviceCopy();
  } else {
    console_.ShowInformation("All Conversion finished!");
  }
  StopRunning();
}

void ConversionRun::OfferDeviceCopy() {
  if (!console_.AskYesNo("All Conversion Finished!\n\r\n\rDo You want to copy video file to your PSP?")) return;
  TPSPInfomation info(appPath_);
  info.LoadInfo();
  info.FLastSrcPath = outputFolder_ + "/";
  (void)info.SaveInfo();  // unsaved, the transfer window opens at its earlier folder
  console_.OpenDeviceTransfer(sources_);
}

void ConversionRun::MarkAborted() {
  if (!aborted_) ++tally_.aborted;
  aborted_ = true;
  NotifyEnded();
}

void ConversionRun::StopRunning() {
  running_ = false;
  timerRefreshAudio_.stop();
  timerRefreshFrameEx_.stop();
  NotifyEnded();
}

void ConversionRun::NotifyEnded() {
  QTimer::singleShot(0, &context_, [this] {
    if (!Active() && onEnded_) onEnded_();
  });
}

void ConversionRun::ScheduleFileStep(int index) {
  // From the event loop rather than inside the monitor's tick, so that the monitors can tick
  // again while a Flash movie's step waits for its workers.
  QTimer::singleShot(0, &context_, [this, index] { ConvertFileAt(index); });
}

void ConversionRun::CheckSoon(std::function<void()> monitor) {
  // A short file would otherwise wait up to a whole monitor interval before the next one starts.
  QMetaObject::invokeMethod(&context_, std::move(monitor), Qt::QueuedConnection);
}

void ConversionRun::RefuseFile(const std::string& location, const std::string& reason) {
  console_.ReplaceLastLog("File " + DoubleQuoted(location) + " Convert Failed.");
  console_.AppendLog(reason);
  console_.AppendLog(" ");
  ++tally_.refused;
  DeleteTemporaryCopy();
  ScheduleFileStep(currentIndex_ + 1);
}

void ConversionRun::StartCommandWorker(const std::string& commandLine) {
  commandWorker_ = std::make_unique<TFileConvertExThread>(appPath_, commandLine);
  commandWorker_->OnFinished = [this] { CheckSoon([this] { MonitorCommand(); }); };
  timerRefreshFrameEx_.start();
  commandWorker_->Resume();
}

void ConversionRun::StartAudioWorker(const std::string& source, const std::string& target) {
  const auto sampleRate = ParseInt32(settings_->FAudioFR);
  const auto bitRate = ParseInt32(settings_->FAudioQ);
  if (!sampleRate || !bitRate) {
    RefuseFile(sources_.Item(currentIndex_).FFileLocation,
               "The sample rate \"" + settings_->FAudioFR + "\" or audio bit rate \"" + settings_->FAudioQ +
                   "\" is not a whole number.");
    return;
  }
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

std::string ConversionRun::PrepareFlashSource(const std::string& location) const {
  const std::string expanded = TempFolder() + NewGuid() + ".swf";
  return DecompressSwfFile(location, expanded) ? expanded : location;
}

void ConversionRun::DeleteTemporaryCopy() {
  if (!temporaryCopy_) return;
  std::error_code error;
  std::filesystem::remove(sourceInUse_, error);
}

std::string ConversionRun::FlashSoundFile() { return TempFolder() + "swftovideo.mp3"; }

void ConversionRun::RemoveFlashWorkingFiles() {
  // A worker still reading the copy or writing the sound removes them when it ends.
  if (flashStepActive_ || audioWorker_ || commandWorker_) return;
  DeleteTemporaryCopy();
  std::error_code error;
  std::filesystem::remove(FlashSoundFile(), error);
}

void ConversionRun::WaitWhile(const bool& flag) {
  while (flag && !cancelRequested_) {
    QEventLoop loop;
    QTimer::singleShot(kFlashWaitStepMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void ConversionRun::RunFlashPath(const std::string& target, double frameRate, std::int64_t start, std::int64_t end,
                                 std::int32_t sourceWidth, std::int32_t sourceHeight) {
  const std::string soundFile = FlashSoundFile();
  flashStepActive_ = true;
  cancelRequested_ = false;
  std::error_code error;
  std::filesystem::remove(soundFile, error);

  if (!cancelRequested_) {
    flashAudioPhase_ = true;
    console_.AppendLog("Extract Audio From Swf File");
    console_.AppendLog("");
    const auto sampleRate = ParseInt32(settings_->FAudioFR).value_or(44100);
    const auto bitRate = ParseInt32(settings_->FAudioQ).value_or(128);
    audioWorker_ = std::make_unique<TAudioConvertThread>(appPath_, sourceInUse_, soundFile, bitRate * 1000,
                                                         sampleRate, settings_->FChannel, start, rangeLength_, "mp3");
    ResumeAudioWorker();
  }
  WaitWhile(flashAudioPhase_);

  bool captureFailed = false;
  if (!cancelRequested_) {
    flashCapturePhase_ = true;
    FrameCaptureRequest request{sourceInUse_, frameFolder_, frameRate, end, start, settings_->OutputHeight,
                                settings_->OutputWidth, sourceHeight, sourceWidth};
    FrameCaptureHooks hooks{console_, [this] { return cancelRequested_; },
                            [] { QCoreApplication::processEvents(); }};
    const FrameCaptureResult captured = ExtractFrames(flashPlayer_, request, hooks);
    flashCapturePhase_ = false;
    if (captured.outcome == FrameCaptureOutcome::NoPlayer) cancelRequested_ = true;
    if (captured.outcome == FrameCaptureOutcome::Failed) {
      captureFailed = true;
      console_.AppendLog("File " + DoubleQuoted(sources_.Item(currentIndex_).FFileLocation) + " Convert Failed.");
      console_.AppendLog("The frames of the movie could not be captured: " + captured.error);
      console_.AppendLog(" ");
      ++tally_.failed;
    }
  }

  if (!cancelRequested_ && !captureFailed) {
    console_.AppendLog("Create Output Video File.");
    console_.AppendLog("");
    flashEncodeWait_ = true;
    const bool withSound = FileSizeOf(soundFile).value_or(0) > 0;
    const double rate = frameRate > 0 ? frameRate : kFallbackFlashFrameRate;
    StartCommandWorker(FlashCommandLine(withSound ? soundFile : std::string(), rate, frameFolder_ + "swf%6d.jpg",
                                        *settings_, target));
    WaitWhile(flashEncodeWait_);
  }

  DeleteFiles(frameFolder_, "*.jpg");
  flashStepActive_ = false;
  RemoveFlashWorkingFiles();
  if (captureFailed) {
    DeleteTemporaryCopy();
    ScheduleFileStep(currentIndex_ + 1);
    return;
  }
  if (cancelRequested_) {
    console_.AppendLog("Canceled by user.");
    if (!audioWorker_ && !commandWorker_) {
      MarkAborted();
      StopRunning();
    }
  }
}

void ConversionRun::StopConversion() {
  if (!Active()) return;
  switch (outputKind_) {
    case 1:
      if (audioWorker_) audioWorker_->Cancel();
      break;
    case 3:
      if (commandWorker_) commandWorker_->Cancel();
      break;
    case 0:
    case 2:
    case 4:
      // A stop must stop whatever phase a Flash movie is in, for every video kind.
      if (flashCapturePhase_) {
        MarkAborted();
        StopRunning();
      } else if (flashAudioPhase_) {
        if (audioWorker_) audioWorker_->Cancel();
      } else if (commandWorker_) {
        commandWorker_->Cancel();
      }
      cancelRequested_ = true;
      break;
    default:
      break;
  }
  console_.RefreshButtons();
}

void ConversionRun::ShowProgress(const TConvertWorker& worker, bool countsFrames) {
  const std::int32_t frame = worker.Frame.load(std::memory_order_relaxed);
  const double seconds = worker.TimeSeconds.load(std::memory_order_relaxed);
  console_.ReplaceLastLog(ProgressText(countsFrames && frame != 0, frame,
                                       worker.SizeBytes.load(std::memory_order_relaxed), seconds,
                                       worker.BitrateKbps.load(std::memory_order_relaxed)));
  if (const auto percent = ProgressPercent(seconds, rangeLength_)) {
    console_.SetFileProgress(*percent);
    console_.SetSubInfo(currentFileName_ + ":" + std::to_string(*percent) + "%");
  }
}

void ConversionRun::ReportWorkerEnd(const TConvertWorker& worker, bool makeThumbnail) {
  const std::string location = sources_.Item(currentIndex_).FFileLocation;
  if (worker.CancelRequested.load(std::memory_order_relaxed)) {
    MarkAborted();
    console_.AppendLog("File " + DoubleQuoted(location) + " Convert Aborted.");
    console_.AppendLog(" ");
    console_.AppendLog("Canceled by user.");
    console_.RefreshButtons();
    return;
  }
  if (!worker.Succeeded()) {
    ++tally_.failed;
    console_.AppendLog("File " + DoubleQuoted(location) + " Convert Failed.");
    console_.AppendLog(worker.ErrorText());
    console_.AppendLog(" ");
    return;
  }
  ++tally_.converted;
  // The last tick may have come before the end, or the range may reach past the source's end.
  console_.SetFileProgress(100);
  console_.SetSubInfo(currentFileName_ + ":100%");
  console_.AppendLog("File " + DoubleQuoted(location) + " Convert Finished.");
  if (!worker.DamageNote().empty()) console_.AppendLog(worker.DamageNote());
  if (makeThumbnail && fileFormat_ == "psp") {
    // A video without its thumbnail still plays on the device.
    (void)MakeDeviceThumbnail(appPath_, sources_.Item(currentIndex_).ReadText(kDestFileAttribute));
  }
  console_.AppendLog(" ");
}

void ConversionRun::MonitorAudio() {
  const bool goOn = !(flashAudioPhase_ && !cancelRequested_);
  if (!audioWorker_) return;
  ShowProgress(*audioWorker_, false);
  if (!audioWorker_->Finished.load(std::memory_order_acquire)) return;

  if (temporaryCopy_ && !flashAudioPhase_) DeleteTemporaryCopy();
  if (audioWorker_->CancelRequested.load(std::memory_order_relaxed) || !flashAudioPhase_) {
    ReportWorkerEnd(*audioWorker_, false);
  } else {
    flashAudioPhase_ = false;  // the movie's sound is ready; its step goes on by itself
  }
  audioWorker_.reset();
  RemoveFlashWorkingFiles();
  if (goOn && !aborted_) ScheduleFileStep(currentIndex_ + 1);
  if (!running_ || aborted_) timerRefreshAudio_.stop();
}

void ConversionRun::MonitorCommand() {
  if (!commandWorker_) return;
  ShowProgress(*commandWorker_, true);
  if (!commandWorker_->Finished.load(std::memory_order_acquire)) return;

  ReportWorkerEnd(*commandWorker_, true);
  commandWorker_.reset();
  DeleteTemporaryCopy();
  RemoveFlashWorkingFiles();
  if (!aborted_) ScheduleFileStep(currentIndex_ + 1);
  if (!running_ || aborted_) timerRefreshFrameEx_.stop();
}

}  // namespace vela
