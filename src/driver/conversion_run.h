#pragma once
// The batch conversion run: every source of the list in order, one engine worker at a time,
// polled by two 500 ms monitors on the Qt event loop. Flash movies have their sound extracted,
// are captured frame by frame and encoded with their sound, one step after the other.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

#include "flash/player/flash_player.h"
#include "driver/movie_lengths.h"
#include "driver/run_clock.h"
#include "driver/run_console.h"
#include "driver/run_scratch.h"
#include "driver/target_names.h"
#include "driver/working_file.h"
#include "engine/audio_convert_thread.h"
#include "engine/file_convert_thread.h"
#include "core/app_folders.h"
#include "model/file_item.h"
#include "model/local_settings.h"
#include "model/output_type_settings.h"
#include "model/profile_out.h"

namespace vela {

class ConversionRun {
 public:
  // What became of one source of the run.
  struct FileOutcome {
    int index = 0;                              // in the run's list
    std::string source;                         // its FFileLocation
    std::string output;                         // the file written, once whole; empty when none was
    FileState state = FileState::NotConverted;  // Done, Failed or Stopped
    std::string reason;                         // why it failed or stopped
    double seconds = 0;                         // how long it took
  };

  // `appPath` is the application folder with a trailing "/"; the engine is there.
  ConversionRun(const std::string& appPath, TFileList& sources, TLocSetting& localSettings, RunConsole& console);
  // The engine from `folders.engine`, the transfer record in `folders.settings`. The working
  // files of each run (a Flash movie's copy, sound and frames) go to a folder of its own in the
  // temporary folder, removed when the run ends.
  ConversionRun(const AppFolders& folders, TFileList& sources, TLocSetting& localSettings, RunConsole& console);
  ~ConversionRun();
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // The player of the frame-capture window; without one, Flash movies cannot be captured.
  void SetFlashPlayer(FlashPlayer* player) { flashPlayer_ = player; }
  // What measures the lengths of the list's Flash movies: a movie still being measured when its
  // turn comes is waited for.
  void SetMovieLengths(MovieLengths* lengths) { lengths_ = lengths; }
  // The most of a Flash movie's time that is converted; without it, what the local settings say.
  void SetLongestMovie(double seconds) { longestMovieSeconds_ = seconds; }
  // Called from the event loop once a run is no longer active (ended, aborted or refused).
  void SetOnEnded(std::function<void()> callback) { onEnded_ = std::move(callback); }
  // Called once for every source that was tried, when it has ended.
  void SetOnFileEnded(std::function<void(const FileOutcome&)> callback) { onFileEnded_ = std::move(callback); }
  // One of several runs side by side into the same folder: the target names are handed out
  // together (made with the sources of all of them) so that no two write one file, and the
  // opening lines count the files of all of them.
  void JoinSideBySide(TargetNames* names, int allFiles) {
    sharedTargets_ = names;
    allFiles_ = allFiles;
  }

  void StartConversion();
  void StopConversion();

  // A run is active from its start until it has ended or was aborted; a stop keeps it active
  // until the file in hand has ended.
  bool Active() const { return state_ == RunState::Converting || state_ == RunState::Stopping; }
  bool Aborted() const { return state_ == RunState::Aborted; }

  // What became of the files of the last run.
  struct Tally {
    int converted = 0;
    int failed = 0;
    int refused = 0;
    int aborted = 0;
  };
  const Tally& Results() const { return tally_; }
  // How long the last run took, in seconds, once it has ended.
  double LastRunSeconds() const { return lastRunSeconds_; }
  // Every source of the last run was converted.
  bool AllConverted() const;

 private:
  enum class RunState {
    Idle,        // never started, ended, or refused at the start
    Converting,  // file steps follow one another
    Stopping,    // stop asked; the file in hand ends as aborted
    Aborted,     // stopped: the remaining sources are not converted
  };
  // Where the current file stands. A Flash movie goes Sound, Capture, Encode; everything else
  // has one worker for the whole file.
  // WaitLength: the length of the Flash movie in turn is still being measured.
  enum class FileStep { None, WaitLength, Worker, FlashSound, FlashCapture, FlashEncode };

  void ConvertFileAt(int index);
  // True when the length of the movie at `index` is still being measured: the file step runs
  // again once it is in.
  bool WaitForLength(int index);
  // The end of the current Flash movie's range, kept within the longest converted.
  std::int64_t FlashRangeEnd(const TFileItem& item) const;
  double LongestMovieSeconds() const;
  void EndOfRun();
  // `outcome` opens the question.
  void OfferDeviceCopy(const std::string& outcome);
  void MarkFile(int index, FileState state);
  // Marks the current file and tells of its end; `output` is the whole file written.
  void EndFile(FileState state, const std::string& reason, const std::string& output = {});
  void StartCommandWorker(const std::string& commandLine);
  void StartAudioWorker(const std::string& source, const std::string& target);
  // The Flash path: each step starts the next once its own work has ended.
  void StartFlashSound();
  void CaptureFlashFrames();
  void StartFlashEncode();
  void EndFlashFile();
  void AbortAfterFlashStop(const std::string& reason = "Canceled by user.");
  // The run's working folder, made when a file first needs it.
  Result<std::string> ScratchFolder();
  std::string FrameFolder() const;
  std::string FlashSoundFile() const;
  // The movie's own sound track over the frames that the capture takes, in `soundFile`; none
  // when the movie has no sound.
  void WriteFlashSoundTrack(const std::string& soundFile, double frameRate, std::int64_t start, std::int64_t end);
  // The uncompressed copy of a compressed movie in the run's folder, else the movie itself.
  Result<std::string> PrepareFlashSource(const std::string& location);
  // Gives the whole working file its target name; false after a failure it has logged.
  bool PublishOutput(std::string& failure);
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
  void ScheduleFileStep(int index);
  void MarkAborted();
  void StopRunning();
  void NotifyEnded();

  const std::string appPath_;  // the engine's folder
  const std::string settingsFolder_;
  TFileList& sources_;
  TLocSetting& localSettings_;
  RunConsole& console_;
  FlashPlayer* flashPlayer_ = nullptr;
  MovieLengths* lengths_ = nullptr;
  std::optional<double> longestMovieSeconds_;
  int lengthWaits_ = 0;  // tells a wait from the ones before it
  std::function<void()> onEnded_;
  std::function<void(const FileOutcome&)> onFileEnded_;
  std::unique_ptr<RunScratch> scratch_;

  RunState state_ = RunState::Idle;
  FileStep step_ = FileStep::None;
  int currentIndex_ = 0;
  std::string currentFileName_;
  std::int64_t rangeLength_ = 0;
  RunClock clock_;
  double lastRunSeconds_ = 0;
  std::unique_ptr<TProfileOout> settings_;
  OutputKind outputKind_ = OutputKind::Video;
  std::string fileFormat_;
  std::string fileExtension_;
  // What the type's device needs (its settings say).
  bool makesThumbnails_ = false;
  bool offersTransfer_ = false;
  std::string outputFolder_;
  std::unique_ptr<TargetNames> targets_;
  TargetNames* sharedTargets_ = nullptr;
  int allFiles_ = -1;
  std::string sourceInUse_;
  std::string currentTarget_;
  std::unique_ptr<WorkingFile> working_;  // what the engine writes until the file is whole
  std::chrono::steady_clock::time_point fileStart_;
  bool temporaryCopy_ = false;
  std::unique_ptr<TAudioConvertThread> audioWorker_;
  std::unique_ptr<TFileConvertExThread> commandWorker_;
  Tally tally_;

  // Owns the queued calls, so none outlives the run.
  QObject context_;
  QTimer timerRefreshAudio_;
  QTimer timerRefreshFrameEx_;
};

}  // namespace vela
