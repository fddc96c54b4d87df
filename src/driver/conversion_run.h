#pragma once
// The batch conversion run: every source of the list in order, one engine worker at a time,
// polled by two 500 ms monitors on the Qt event loop. Flash movies are captured frame by frame
// and encoded with their sound.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QTimer>

#include "flash/player/flash_player.h"
#include "driver/run_console.h"
#include "driver/target_names.h"
#include "engine/audio_convert_thread.h"
#include "engine/file_convert_thread.h"
#include "model/file_item.h"
#include "model/local_settings.h"
#include "model/profile_out.h"

namespace vela {

class ConversionRun {
 public:
  // `appPath` is the application folder with a trailing "/"; the frame folder lives in it.
  ConversionRun(std::string appPath, TFileList& sources, TLocSetting& localSettings, RunConsole& console);
  ~ConversionRun();
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // The player of the frame-capture window; without one, Flash movies cannot be captured.
  void SetFlashPlayer(FlashPlayer* player) { flashPlayer_ = player; }
  // Called from the event loop once a run is no longer active (ended, aborted or refused).
  void SetOnEnded(std::function<void()> callback) { onEnded_ = std::move(callback); }

  void StartConversion();
  void StopConversion();

  bool Running() const { return running_; }
  bool Aborted() const { return aborted_; }
  bool Active() const { return running_ && !aborted_; }
  const std::string& FrameFolder() const { return frameFolder_; }

  // What became of the files of the last run.
  struct Tally {
    int converted = 0;
    int failed = 0;
    int refused = 0;
    int aborted = 0;
  };
  const Tally& Results() const { return tally_; }
  // Every source of the last run was converted.
  bool AllConverted() const;

 private:
  void ConvertFileAt(int index);
  void EndOfRun();
  void OfferDeviceCopy();
  void StartCommandWorker(const std::string& commandLine);
  void StartAudioWorker(const std::string& source, const std::string& target);
  void RunFlashPath(const std::string& target, double frameRate, std::int64_t start, std::int64_t end,
                    std::int32_t sourceWidth, std::int32_t sourceHeight);
  std::string PrepareFlashSource(const std::string& location) const;
  void RefuseFile(const std::string& location, const std::string& reason);
  void MonitorAudio();
  void MonitorCommand();
  // Starts the audio worker just made, with its monitor.
  void ResumeAudioWorker();
  // Called from a worker's thread when it has ended: runs `monitor` on the run's thread.
  void CheckSoon(std::function<void()> monitor);
  void ShowProgress(const TConvertWorker& worker, bool countsFrames);
  void ReportWorkerEnd(const TConvertWorker& worker, bool makeThumbnail);
  void DeleteTemporaryCopy();
  static std::string FlashSoundFile();
  // The expanded copy of a movie and its extracted sound, once neither the step nor a worker
  // needs them.
  void RemoveFlashWorkingFiles();
  void WaitWhile(const bool& flag);
  void ScheduleFileStep(int index);
  void MarkAborted();
  void StopRunning();
  void NotifyEnded();

  const std::string appPath_;
  const std::string frameFolder_;
  TFileList& sources_;
  TLocSetting& localSettings_;
  RunConsole& console_;
  FlashPlayer* flashPlayer_ = nullptr;
  std::function<void()> onEnded_;

  // Run state.
  bool running_ = false;
  bool aborted_ = false;
  int currentIndex_ = 0;
  std::string currentFileName_;
  std::int64_t rangeLength_ = 0;
  std::unique_ptr<TProfileOout> settings_;
  std::int32_t outputKind_ = 0;
  std::string fileFormat_;
  std::string fileExtension_;
  std::string outputFolder_;
  std::unique_ptr<TargetNames> targets_;
  std::string sourceInUse_;
  bool temporaryCopy_ = false;
  bool cancelRequested_ = false;
  bool flashStepActive_ = false;
  bool flashAudioPhase_ = false;
  bool flashCapturePhase_ = false;
  bool flashEncodeWait_ = false;
  std::unique_ptr<TAudioConvertThread> audioWorker_;
  std::unique_ptr<TFileConvertExThread> commandWorker_;
  Tally tally_;

  // Owns the queued calls, so none outlives the run.
  QObject context_;
  QTimer timerRefreshAudio_;
  QTimer timerRefreshFrameEx_;
};

}  // namespace vela
