#include "driver/movie_lengths.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace vela {

namespace {

// Every measure plays scripts that may nest deeply; threads get the stack the program starts with.
constexpr int kMeasureStackBytes = 8 << 20;

LengthCutState CutState(LengthCut cut) {
  switch (cut) {
    case LengthCut::MovieTime:
      return LengthCutState::Longest;
    case LengthCut::MeasureTime:
      return LengthCutState::MeasureTime;
    case LengthCut::None:
      break;
  }
  return LengthCutState::None;
}

// The row of the record whose NodeGuid is `key`; -1 when it has gone.
int RowOf(TFileList& list, const std::string& key) {
  for (int row = 0; row < list.Count(); ++row) {
    if (list.Item(row).GetNodeGuid() == key) return row;
  }
  return -1;
}

}  // namespace

struct MovieLengths::Job {
  std::atomic<bool> cancelled{false};
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

MovieLengths::MovieLengths(TFileList& list) : list_(list) {
  pool_.setStackSize(kMeasureStackBytes);
  pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
}

MovieLengths::~MovieLengths() {
  for (auto& [key, job] : jobs_) job->cancelled = true;
  pool_.waitForDone();
}

void MovieLengths::Measure(TFileItem& item) {
  if (item.GetNodeGuid().empty()) item.SetNodeGuid(TNodeObj::NewGuid());
  const std::string key = item.GetNodeGuid();
  item.FLengthPending = true;
  item.StoreFields();
  auto job = std::make_shared<Job>();
  jobs_[key] = job;
  const LengthBounds bounds = bounds_;
  const std::string path = item.FFileLocation;
  QObject* context = &context_;
  pool_.start([this, context, job, key, path, bounds] {
    Result<MovieLength> length = MeasureMovieLength(path, {}, bounds, [&job] { return job->cancelled.load(); });
    if (job->cancelled) return;
    // The pool is waited for before the context goes, so it is there to take the length.
    QMetaObject::invokeMethod(
        context, [this, key, length = std::move(length)] { Arrived(key, length); }, Qt::QueuedConnection);
  });
}

bool MovieLengths::Measuring(const TFileItem& item) const {
  const std::string key = item.GetNodeGuid();
  return !key.empty() && jobs_.contains(key);
}

void MovieLengths::WhenMeasured(const TFileItem& item, QObject* context, std::function<void()> then) {
  const auto found = jobs_.find(item.GetNodeGuid());
  if (item.GetNodeGuid().empty() || found == jobs_.end()) {
    then();
    return;
  }
  found->second->waiting.emplace_back(context, std::move(then));
}

void MovieLengths::Arrived(const std::string& key, const Result<MovieLength>& length) {
  const auto found = jobs_.find(key);
  if (found == jobs_.end()) return;
  const std::shared_ptr<Job> job = found->second;
  jobs_.erase(found);
  // A record taken out of the list meanwhile has nothing to take the length.
  if (const int row = RowOf(list_, key); row >= 0) {
    TFileItem& item = list_.Item(row);
    if (length) ApplyMovieLength(item, length.value(), bounds_.movieSeconds);
    item.FLengthPending = false;
    item.StoreFields();
    if (onMeasured_) onMeasured_();
  }
  for (auto& [context, then] : job->waiting) {
    // Each waiter on its own turn of the event loop, so that none runs inside another's work.
    if (context) QMetaObject::invokeMethod(context.data(), std::move(then), Qt::QueuedConnection);
  }
}

void MovieLengths::WaitForAll(const std::function<bool()>& stop) {
  while (Measuring() && !(stop && stop())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
}

LengthBounds LengthBoundsOf(const TLocSetting& settings) {
  LengthBounds bounds;
  bounds.movieSeconds = settings.MaxFlashSeconds().value_or(kDefaultLongestMovieSeconds);
  return bounds;
}

void ApplyMovieLength(TFileItem& item, const MovieLength& length, double longestSeconds) {
  const std::int64_t estimate = item.FFileDuration;
  item.FFileDuration = length.Microseconds();
  item.FLengthCut = static_cast<std::int32_t>(CutState(length.cut));
  const auto longest = static_cast<std::int64_t>(longestSeconds * 1e6);
  if (item.FEndPoint == estimate) item.FEndPoint = item.FFileDuration;
  item.FEndPoint = std::min(item.FEndPoint, std::max(longest, item.FFileDuration));
  item.FStartPoint = std::min(item.FStartPoint, item.FEndPoint);
}

}  // namespace vela
