// vela-convert: the batch conversion of the desktop program, from a terminal.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert_options.h"
#include "core/app_folders.h"
#include "core/file_utils.h"
#include "core/number_text.h"
#include "driver/conversion_run.h"
#include "driver/movie_lengths.h"
#include "driver/source_import.h"
#include "flash/player/frame_capture_control.h"
#include "model/local_settings.h"
#include "model/output_folder.h"
#include "model/output_type_presets.h"
#include "model/output_types.h"
#include "parallel_convert.h"
#include "run_report.h"
#include "startup/app_context.h"
#include "startup/stop_signals.h"
#include "terminal_console.h"

namespace {

using namespace vela;

// The exit codes for scripts. 1 means that a file was refused or not converted, or that the report
// could not be written in full; 2 means the program ended before any source file was read. Where
// Convert finds that a stop signal has come, it returns the status of StopSignals instead.
constexpr int kExitConverted = 0;
constexpr int kExitNotAllConverted = 1;
constexpr int kExitUsage = 2;

const char* KindName(const std::optional<OutputKind>& kind) {
  if (!kind) return "unknown";
  return IsVideoKind(*kind) ? "video" : "sound only";
}

// The byte array from toJson is a temporary that lives until the end of the statement, so its
// pointer is good for fputs but must not be kept.
void PrintJson(const QJsonDocument& document) {
  std::fputs(document.toJson(QJsonDocument::Indented).constData(), stdout);
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Numbers stored as text are numbers for a script; anything else stays text.
QJsonValue NumberOrText(const std::string& text) {
  // "29.97" goes out as the number 29.97, while a word stays a string, so a reader of the listing
  // has to expect both.
  if (const auto number = ParseDouble(text)) return *number;
  return Text(text);
}

// Looks the types up in the data folder anew on each call. Callers use it first, to tell an
// unknown type from one whose presets cannot be read.
bool IsOutputType(const AppFolders& folders, int n) {
  const std::vector<int> types = FindOutputTypes(folders.data);
  return std::find(types.begin(), types.end(), n) != types.end();
}

int ListTypes(const AppFolders& folders, const TLocSetting& localSettings, bool json) {
  QJsonArray types;
  for (const int n : FindOutputTypes(folders.data)) {
    // A new object for each type, so that after a failed read nothing of the type before it is
    // shown.
    OutputTypePresets presets(folders);
    (void)presets.ReadOutputType(n, localSettings);  // an unreadable preset file lists with no presets
    const TMp4SettingObj& settings = presets.Settings();
    // JSON entries are gathered and printed once after the loop, as the output has to be a single
    // document; the text form is printed type by type.
    if (json) {
      types.append(QJsonObject{{"type", n},
                               {"player", Text(settings.Player())},
                               {"format", Text(settings.FileFormat())},
                               {"extension", Text(settings.FileExt())},
                               {"kind", KindName(settings.Kind())},
                               {"presets", presets.Count()}});
      continue;
    }
    const std::string player = settings.Player().empty() ? std::string() : settings.Player() + ": ";
    std::printf("%d  %sformat \"%s\", extension \"%s\", %s, %d presets\n", n, player.c_str(),
                settings.FileFormat().c_str(), settings.FileExt().c_str(), KindName(settings.Kind()), presets.Count());
  }
  if (json) PrintJson(QJsonDocument(types));
  return kExitConverted;
}

QJsonObject PresetJson(const TProfileItem& preset, int number, bool last) {
  return QJsonObject{{"preset", number},
                     {"name", Text(preset.FProfileName)},
                     {"last", last},
                     {"video", QJsonObject{{"codec", Text(preset.FVideoFormat)},
                                           {"size", Text(preset.FVideoSize)},
                                           {"frameRate", NumberOrText(preset.FVideoFR)},
                                           {"kbps", preset.FVideoQ}}},
                     {"audio", QJsonObject{{"codec", Text(preset.FAudioFormat)},
                                           {"channels", preset.FChannel},
                                           {"sampleRate", NumberOrText(preset.FAudioFR)},
                                           {"kbps", NumberOrText(preset.FAudioQ)}}}};
}

// An unknown type and a failed read end with the same status but with messages of their own.
// Unlike in ListTypes, a failed read is an error here, as the presets are all there is to show.
int ListPresets(const AppFolders& folders, const TLocSetting& localSettings, int outputType, bool json) {
  OutputTypePresets presets(folders);
  if (!IsOutputType(folders, outputType)) {
    std::fprintf(stderr, "vela-convert: there is no output type %d (see --list-types)\n", outputType);
    return kExitUsage;
  }
  if (const Status read = presets.ReadOutputType(outputType, localSettings); !read) {
    std::fprintf(stderr, "vela-convert: %s\n", read.message().c_str());
    return kExitUsage;
  }
  QJsonArray rows;
  // Rows count from 0 here but are shown from 1, the number --preset takes: row 2 is listed as 3,
  // and Convert turns 3 back into row 2.
  for (int row = 0; row < presets.Count(); ++row) {
    const auto preset = presets.Preset(row);
    if (json) {
      rows.append(PresetJson(*preset, row + 1, row == presets.InitialRow()));
      continue;
    }
    std::printf("%d%s %s | %s %s %s fps %d kbps | %s %d ch %s Hz %s kbps\n", row + 1,
                row == presets.InitialRow() ? "*" : " ", preset->FProfileName.c_str(), preset->FVideoFormat.c_str(),
                preset->FVideoSize.c_str(), preset->FVideoFR.c_str(), preset->FVideoQ, preset->FAudioFormat.c_str(),
                preset->FChannel, preset->FAudioFR.c_str(), preset->FAudioQ.c_str());
  }
  if (json) PrintJson(QJsonDocument(QJsonObject{{"type", outputType}, {"presets", rows}}));
  return kExitConverted;
}

// The type's sub-folder, as the desktop program proposes it.
std::string SubFolder(AppContext& context, const OutputTypePresets& presets) {
  // The variable's name ends in the type's number, such as "OutPath3" for type 3. Its text is
  // handed to TypeSubFolder together with the type's settings.
  auto form = context.SkinPackage.FormByName("frmMain");
  const std::string skinSubFolder =
      form->VariableList()->VariableByName("OutPath" + std::to_string(presets.OutputType())).AsText();
  return TypeSubFolder(presets.Settings(), skinSubFolder);
}

// A Flash movie's end may go past its length, up to the longest a movie is converted; false when
// --end asked for more than that.
bool ApplyRange(TFileItem& item, const ConvertOptions& options, double longestMovieSeconds) {
  // Points are held in microseconds: --begin 1.5 becomes 1500000. Without the option the item
  // keeps the start it has.
  if (options.beginSeconds) item.FStartPoint = std::llround(*options.beginSeconds * 1e6);
  bool within = true;
  if (options.endSeconds) {
    item.FEndPoint = std::llround(*options.endSeconds * 1e6);
    const auto longest = std::llround(longestMovieSeconds * 1e6);
    // With a longest of 600 s, --end 700 on a Flash movie becomes 600000000 and the result is
    // false. Other formats keep the end as asked, and without --end the result is true.
    if (item.FVideoFormat == "swfvideo" && item.FEndPoint > longest) {
      item.FEndPoint = longest;
      within = false;
    }
  }
  item.StoreFields();
  return within;
}

RunChoices ChoicesFor(const ConvertOptions& options, const TLocSetting& settings) {
  RunChoices choices;
  // Without --subtitles the saved setting decides. "none" matches no branch and so keeps the value
  // a new RunChoices starts with; changing that default would change what --subtitles none does.
  if (!options.subtitles) {
    choices.subtitles = settings.Subtitles() ? SubtitleChoice::TypeWay : SubtitleChoice::None;
  } else if (*options.subtitles == "burn") {
    choices.subtitles = SubtitleChoice::Burn;
  } else if (*options.subtitles == "soft") {
    choices.subtitles = SubtitleChoice::Soft;
  }
  choices.audioLanguage = options.audioLanguage;
  choices.crop = options.crop;
  return choices;
}

// Works in a fixed order: check type and preset, open the report, import the files, wait for the
// lengths, set the ranges, then convert in one run or side by side. Errors in the first two steps
// return before any source is read; a file that fails to import only costs the exit status, and
// the others go on.
int Convert(AppContext& context, const ConvertOptions& options) {
  OutputTypePresets presets(context.Folders);
  if (!IsOutputType(context.Folders, options.outputType)) {
    std::fprintf(stderr, "vela-convert: there is no output type %d (see --list-types)\n", options.outputType);
    return kExitUsage;
  }
  if (const Status selected = presets.SelectOutputType(options.outputType, context.LocSetting); !selected) {
    std::fprintf(stderr, "vela-convert: %s\n", selected.message().c_str());
    return kExitUsage;
  }
  int presetRow = presets.InitialRow();
  if (options.presetNumber) {
    // The parser has ruled out numbers below 1, so only the upper end is tested.
    if (*options.presetNumber > presets.Count()) {
      std::fprintf(stderr, "vela-convert: output type %d has %d presets (see --list-presets %d)\n", options.outputType,
                   presets.Count(), options.outputType);
      return kExitUsage;
    }
    presetRow = *options.presetNumber - 1;
  }

  // Null except while the single run below is going, so a signal that comes earlier is found by
  // the Received() checks instead. The handler refers to this variable, so it has to be declared
  // before stopSignals and outlive it.
  ConversionRun* running = nullptr;
  StopSignals stopSignals([&running] {
    if (running) running->StopConversion();
  });

  // The hidden frame-capture window: it captures the frames of Flash movies for the run.
  Tfrm09_SwfCtl captureWindow;
  // Declared ahead of both ways of converting, as the runs are given only a pointer to the window.
  captureWindow.CreateFlashControl();
  // Flash movies are measured side by side while the files are read.
  LengthBounds bounds = LengthBoundsOf(context.LocSetting);
  // This one limit serves the measuring, the clipping of --end in ApplyRange and the runs, so the
  // three agree.
  if (options.longestMovieSeconds) bounds.movieSeconds = *options.longestMovieSeconds;
  MovieLengths lengths(context.FileList);
  lengths.SetBounds(bounds);

  const std::string folder = options.outputFolder.value_or(
      ProposedOutputFolder(context.LocSetting, options.outputType, SubFolder(context, presets)));

  std::map<std::string, ConvertedOutput> converted;
  std::unique_ptr<RunReport> report;
  if (options.reportFile) {
    // Read before this run appends anything, so it holds the entries of earlier runs only.
    if (options.skipDone) converted = ReadConvertedOutputs(*options.reportFile);
    Result<std::unique_ptr<RunReport>> opened = RunReport::Open(*options.reportFile);
    if (!opened) {
      std::fprintf(stderr, "vela-convert: %s\n", opened.message().c_str());
      return kExitUsage;
    }
    report = std::move(opened).value();
  }
  bool reportWhole = true;
  const auto tell = [&report, &reportWhole](const ReportEntry& entry) {
    if (!report) return;
    // Only the first failed append is told, but it turns the exit status to 1 even if every file
    // converts. Later entries are still tried.
    if (const Status appended = report->Append(entry); !appended) {
      if (reportWhole) std::fprintf(stderr, "vela-convert: %s\n", appended.message().c_str());
      reportWhole = false;
    }
  };
  // outcome.index counts in the list of the run that reports it, which is a lane's own list with
  // --jobs, so the caller hands over the item itself.
  const FileEndedHandler fileEnded = [&tell, &context](const ConversionRun::FileOutcome& outcome,
                                                       const TFileItem& item) {
    tell(ReportEntryOf(outcome, item, context.Folders.engine));
  };

  bool everyFileImported = true;
  int convertedBefore = 0;
  for (const std::string& file : options.files) {
    std::error_code error;
    // Made absolute and tidied as text: "clips/../a.mp4" in /home/me becomes "/home/me/a.mp4".
    // Links are not followed. The skip check and the import both get this form.
    const std::string path = std::filesystem::absolute(file, error).lexically_normal().string();
    if (options.skipDone) {
      if (const auto earlier = WholeEarlierOutput(converted, path, folder)) {
        std::printf("Converted before, left out: \"%s\" is \"%s\"\n", path.c_str(), earlier->c_str());
        ++convertedBefore;
        // Left out before the import, so the file is neither measured nor put in the list, and it
        // gets no new report entry.
        continue;
      }
    }
    if (const Status imported = ImportSourceFile(context.Folders.engine, path, context.FileList, &lengths); !imported) {
      std::fprintf(stderr, "vela-convert: \"%s\" skipped: %s\n", file.c_str(), imported.message().c_str());
      tell(RefusedEntry(path, imported.message()));
      everyFileImported = false;
      continue;
    }
  }
  // The range of each file once every length is known, as an end past a movie's length needs it.
  lengths.WaitForAll([&stopSignals] { return stopSignals.Received() != 0; });
  // The wait can also end because of a signal, with lengths still unknown, so this returns before
  // the ranges are worked out.
  if (stopSignals.Received() != 0) return stopSignals.ExitStatus();
  bool endWithin = true;
  for (int row = 0; row < context.FileList.Count(); ++row) {
    // ApplyRange stands on the left of && so that it runs for every item; the other way round, the
    // first clipped movie would keep all later files from getting their range.
    endWithin = ApplyRange(context.FileList.Item(row), options, bounds.movieSeconds) && endWithin;
  }
  if (!endWithin) {
    std::fprintf(stderr,
                 "vela-convert: --end is past the longest a Flash movie is converted (%s s); they end there "
                 "(--longest-movie SECONDS converts more)\n",
                 FormatGeneralFloat(bounds.movieSeconds).c_str());
  }
  // Captures by reference, so an append that fails during the run still counts when this is called
  // at the end.
  const auto exitStatus = [&](bool allConverted) {
    return everyFileImported && allConverted && reportWhole ? kExitConverted : kExitNotAllConverted;
  };
  // With one file left out and another refused by the import the list is empty too: the message is
  // printed and the status is still 1.
  if (convertedBefore > 0 && context.FileList.Count() == 0) {
    std::printf("Nothing to convert: %d files were converted before.\n", convertedBefore);
    return exitStatus(true);
  }

  const RunChoices choices = ChoicesFor(options, context.LocSetting);
  if (options.jobs > 1) {
    const bool all = ConvertSideBySide(context, presets, presetRow, folder, options.jobs, &captureWindow,
                                       bounds.movieSeconds, choices, fileEnded);
    return exitStatus(all);
  }
  TerminalConsole console(stdout, presets, presetRow, folder);
  console.SetRunChoices(choices);
  ConversionRun run(context.Folders, context.FileList, context.LocSetting, console);
  run.SetFlashPlayer(&captureWindow);
  run.SetLongestMovie(bounds.movieSeconds);
  run.SetOnEnded([] { QCoreApplication::quit(); });
  run.SetOnFileEnded([&fileEnded, &context](const ConversionRun::FileOutcome& outcome) {
    fileEnded(outcome, context.FileList.Item(outcome.index));
  });
  // A signal during the import stops before anything is converted.
  QCoreApplication::processEvents();
  if (stopSignals.Received() != 0) return stopSignals.ExitStatus();
  // Set just before the start, so that a signal can stop the run from then on, and cleared after
  // the loop, before run goes out of scope.
  running = &run;
  run.StartConversion();
  // The run may be over before StartConversion returns. Its quit() then came before exec() and has
  // no effect, so entering the loop would wait for an end that has already passed.
  if (run.Active()) QCoreApplication::exec();
  running = nullptr;
  if (stopSignals.Received() != 0) return stopSignals.ExitStatus();
  return exitStatus(run.AllConverted());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // The program's own name is left off, as the parser would take it for a file to convert.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto options = ParseConvertOptions(arguments);
  if (!options) {
    std::fprintf(stderr, "vela-convert: %s\n\n%s", options.message().c_str(), kConvertUsage);
    return kExitUsage;
  }
  // Help and version are answered before the folders are worked out, so they depend on none of
  // them.
  if (options->action == ConvertOptions::Action::Help) {
    std::fputs(kConvertUsage, stdout);
    return kExitConverted;
  }
  if (options->action == ConvertOptions::Action::Version) {
    std::printf("vela-convert %s\n", VELA_VERSION);
    return kExitConverted;
  }
  const AppFolders folders = AppFolders::For(ProgramFolder());
  if (options->action == ConvertOptions::Action::ListTypes || options->action == ConvertOptions::Action::ListPresets) {
    // A listing only reads: no settings file is made and the skin is not unpacked.
    TLocSetting localSettings;
    const std::string settingsFile = folders.settings + kLocSettingFileName;
    std::error_code error;
    // Without the file, or when loading fails, the listing still goes ahead with what
    // localSettings holds.
    if (std::filesystem::exists(settingsFile, error)) (void)localSettings.LoadFromFile(settingsFile);
    if (options->action == ConvertOptions::Action::ListTypes) return ListTypes(folders, localSettings, options->json);
    return ListPresets(folders, localSettings, options->outputType, options->json);
  }
  auto context = AppContext::Start(folders);
  // Kept rather than returned at once, so the wait below runs whichever way Convert returns.
  // context is still alive while the pool finishes.
  const int status = Convert(*context, options.value());
  // The pictures are painted on Qt's pool threads: they end here, so that none is still running
  // (and holding memory) when the program exits.
  QThreadPool::globalInstance()->waitForDone();
  return status;
}
