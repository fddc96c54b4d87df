#pragma once
// The lengths of the Flash movies of a source list, measured off the thread that owns the list:
// each measure runs on a thread of a pool of its own, and its length is written into the movie's
// record on the owning thread as it comes. Until then the record is marked as being measured
// (FLengthPending) and holds the estimate of the import.

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flash/measure/movie_length.h"
#include "model/file_item.h"
#include "model/local_settings.h"

namespace vela {

class MovieLengths {
 public:
  explicit MovieLengths(TFileList& list);
  // Stops the measures still running and waits for their threads.
  ~MovieLengths();
  MovieLengths(const MovieLengths&) = delete;
  MovieLengths& operator=(const MovieLengths&) = delete;

  // For the measures started from now on.
  void SetBounds(const LengthBounds& bounds) { bounds_ = bounds; }
  const LengthBounds& Bounds() const { return bounds_; }

  // Starts measuring the movie of `item`, a record of the list, and marks it as being measured.
  void Measure(TFileItem& item);
  bool Measuring() const { return !jobs_.empty(); }
  bool Measuring(const TFileItem& item) const;
  // Runs `then` on this thread once the length of `item` is in its record: at once when it is
  // already, else when it comes, unless `context` is gone by then.
  void WhenMeasured(const TFileItem& item, QObject* context, std::function<void()> then);
  // Called on this thread after each length was written into the list.
  void SetOnMeasured(std::function<void()> callback) { onMeasured_ = std::move(callback); }
  // Lets the events of this thread run until every length is in, or `stop` (read between
  // events) says to give up waiting.
  void WaitForAll(const std::function<bool()>& stop = {});

 private:
  struct Job;
  void Arrived(const std::string& key, const Result<MovieLength>& length);

  TFileList& list_;
  LengthBounds bounds_;
  QThreadPool pool_;
  QObject context_;                                   // what the threads hand their lengths to; gone with this object
  std::map<std::string, std::shared_ptr<Job>> jobs_;  // by the record's NodeGuid
  std::function<void()> onMeasured_;
};

// The bounds the local settings give: the longest a movie is measured and converted.
LengthBounds LengthBoundsOf(const TLocSetting& settings);

// Writes a measured length into a Flash movie's record: its duration, and its end point where the
// user has not moved it (the end the import set); an end past the longest length is pulled back.
void ApplyMovieLength(TFileItem& item, const MovieLength& length, double longestSeconds);

}  // namespace vela
