/*
 * Converts the files in several runs at once under one event loop. ShareOut splits the list into
 * lanes; each lane gets copies of its items, a console and a ConversionRun of its own, while the
 * terminal and the target names are shared. The runs are started one after another and the loop
 * goes on until the last has ended. Then the results are added up and one closing text is printed
 * for all.
 */
#include "parallel_convert.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "driver/conversion_run.h"
#include "driver/progress_text.h"
#include "driver/target_names.h"
#include "lane_console.h"
#include "lane_terminal.h"

namespace vela {
namespace {

// Copies field by field, so a field added to TFileItem has to be added here too, or the lanes work
// without it. The range set by ApplyRange travels this way.
void CopyItem(const TFileItem& from, TFileItem& to) {
  to.FFileSize = from.FFileSize;
  to.FFileName = from.FFileName;
  to.FFileDuration = from.FFileDuration;
  to.FFileLocation = from.FFileLocation;
  to.FVideoBitrate = from.FVideoBitrate;
  to.FVideoFrameRate = from.FVideoFrameRate;
  to.FVideoHeight = from.FVideoHeight;
  to.FVideoWidth = from.FVideoWidth;
  to.FVideoFormat = from.FVideoFormat;
  to.FAudioFormat = from.FAudioFormat;
  to.FStartPoint = from.FStartPoint;
  to.FEndPoint = from.FEndPoint;
  to.FAudio_KHZ = from.FAudio_KHZ;
  to.FFileBitrate = from.FFileBitrate;
  to.FAudioBitrate = from.FAudioBitrate;
  to.FAudio_AudioChannel = from.FAudio_AudioChannel;
  to.FFileState = from.FFileState;
  to.FLengthCut = from.FLengthCut;
}

// Indexes of the files each run converts: Flash movies to the first, then the longest files
// first, each to the run with the least work so far.
std::vector<std::vector<int>> ShareOut(TFileList& files, int lanes) {
  std::vector<std::vector<int>> shares(static_cast<std::size_t>(lanes));
  std::vector<double> work(shares.size(), 0);
  std::vector<std::pair<double, int>> videos;
  for (int i = 0; i < files.Count(); ++i) {
    const TFileItem& item = files.Item(i);
    const double seconds = static_cast<double>(std::max<std::int64_t>(item.FEndPoint - item.FStartPoint, 0)) / 1e6;
    // Only the first lane is given the Flash player, so these movies cannot be spread; their time
    // is counted before the videos are shared out.
    if (item.FVideoFormat == "swfvideo") {
      shares[0].push_back(i);
      work[0] += seconds;
    } else {
      videos.emplace_back(seconds, i);
    }
  }
  std::stable_sort(videos.begin(), videos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [seconds, index] : videos) {
    // Ties go to the lowest lane. With two lanes, a Flash movie of 100 s and videos of 300, 200
    // and 50 s: 300 goes to lane 1 (100/300), 200 to lane 0 (300/300) and 50 to lane 0 (350/300).
    const auto lane = static_cast<std::size_t>(std::min_element(work.begin(), work.end()) - work.begin());
    shares[lane].push_back(index);
    work[lane] += seconds;
  }
  // Back to list order, so each lane takes its files in the order of the command.
  for (auto& share : shares) std::sort(share.begin(), share.end());
  return shares;
}

// run is built on files and console, so it is declared after them and destroyed before them. Lanes
// are held by unique_ptr because callbacks keep pointers into them while the vector grows.
struct Lane {
  TFileList files;
  std::unique_ptr<LaneConsole> console;
  std::unique_ptr<ConversionRun> run;
  bool ended = false;
};

}  // namespace

bool ConvertSideBySide(AppContext& context, const OutputTypePresets& presets, int presetRow,
                       const std::string& outputFolder, int jobs, FlashPlayer* player, double longestMovieSeconds,
                       const RunChoices& choices, const FileEndedHandler& onFileEnded) {
  TFileList& all = context.FileList;
  const int total = all.Count();
  // No more lanes than files: 8 jobs with 3 files give 3. At least one, as shares[0] and lanes[0]
  // are used without a test.
  const int laneCount = std::max(1, std::min(jobs, total));
  const auto shares = ShareOut(all, laneCount);

  std::set<std::string> sourcePaths;
  for (int i = 0; i < total; ++i) sourcePaths.insert(all.Item(i).FFileLocation);
  // Declared before lanes, as terminal is, so that both outlive the runs and consoles that use
  // them.
  TargetNames targets(sourcePaths);
  LaneTerminal terminal(stdout, laneCount);

  std::vector<std::unique_ptr<Lane>> lanes;
  for (int l = 0; l < laneCount; ++l) {
    auto lane = std::make_unique<Lane>();
    std::vector<int> numbers;
    std::vector<std::string> names;
    for (int index : shares[static_cast<std::size_t>(l)]) {
      TFileItem copy;
      CopyItem(all.Item(index), copy);
      copy.StoreFields();
      lane->files.AddChild(copy);
      numbers.push_back(index + 1);
      names.push_back(copy.FFileName);
    }
    lane->console = std::make_unique<LaneConsole>(terminal, l, std::move(numbers), std::move(names), total, presets,
                                                  presetRow, outputFolder);
    lane->console->SetRunChoices(choices);
    lane->run = std::make_unique<ConversionRun>(context.Folders, lane->files, context.LocSetting, *lane->console);
    lane->run->JoinSideBySide(&targets, total);
    // outcome.index counts within the lane, so the item comes from the lane's own list.
    lane->run->SetOnFileEnded([&onFileEnded, files = &lane->files](const ConversionRun::FileOutcome& outcome) {
      if (onFileEnded) onFileEnded(outcome, files->Item(outcome.index));
    });
    if (l == 0) lane->run->SetFlashPlayer(player);
    lane->run->SetLongestMovie(longestMovieSeconds);
    lanes.push_back(std::move(lane));
  }

  int ended = 0;
  for (auto& lane : lanes) {
    Lane* self = lane.get();
    lane->run->SetOnEnded([&ended, &lanes, self] {
      // Counts each lane once, however often its run reports its end; the last lane to end quits
      // the event loop.
      if (self->ended) return;
      self->ended = true;
      if (++ended == static_cast<int>(lanes.size())) QCoreApplication::quit();
    });
  }
  bool anyActive = false;
  for (auto& lane : lanes) {
    lane->run->StartConversion();
    anyActive = anyActive || lane->run->Active();
  }
  // If every run was over on starting, quit() came too early to count and exec() would not return.
  if (anyActive) QCoreApplication::exec();

  bool allConverted = true;
  int converted = 0;
  int failed = 0;
  for (const auto& lane : lanes) {
    converted += lane->run->Results().converted;
    // Refused files count as failed in the common summary.
    failed += lane->run->Results().failed + lane->run->Results().refused;
  }
  for (std::size_t l = 0; l < lanes.size(); ++l) {
    // The closing lines once, after every run's files: the first run's, which also tell of a
    // conversion that could not start.
    if (l != 0) lanes[l]->console->EndRun(false);
    allConverted = allConverted && lanes[l]->run->AllConverted();
  }
  // EndRun puts the common count in place of the first lane's last line only if that line starts
  // with "All Finished"; other closing lines are printed as they are.
  lanes[0]->console->EndRun(true, RunSummaryText(converted, failed));
  return allConverted;
}

}  // namespace vela
