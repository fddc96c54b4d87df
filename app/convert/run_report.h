#pragma once
// The report of vela-convert: one JSON line per source, appended whole, so that a run stopped at
// any moment leaves only complete lines, and the runs of a whole archive can be merged and
// resumed.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/file_descriptor.h"
#include "core/result.h"
#include "driver/conversion_run.h"

namespace vela {

struct ReportEntry {
  std::string source;  // absolute
  std::string output;  // absolute; empty when no file was written
  std::string status;  // "converted", "failed", "stopped" or "refused"
  std::string reason;  // why it was not converted
  std::optional<double> sourceBytes;
  std::optional<double> sourceSeconds;
  std::optional<double> outputBytes;
  std::optional<double> outputSeconds;
  double seconds = 0;  // time taken
};

// What the run made of `item`, measured: the lengths of the source and of the output (its
// duration as the engine at `engineFolder` reads it).
ReportEntry ReportEntryOf(const ConversionRun::FileOutcome& outcome, const TFileItem& item,
                          const std::string& engineFolder);
// A source the import did not take.
ReportEntry RefusedEntry(const std::string& source, const std::string& reason);

// The entry as one line of JSON, with its line feed.
std::string ReportLine(const ReportEntry& entry);

class RunReport {
 public:
  // Opens `path` for appending, creating it.
  static Result<std::unique_ptr<RunReport>> Open(const std::string& path);

  // Appends the line with one write and makes it durable before returning.
  Status Append(const ReportEntry& entry);

 private:
  explicit RunReport(FileDescriptor file) : file_(std::move(file)) {}
  FileDescriptor file_;
};

// The outputs that earlier runs converted, by source, as the report at `path` records them: the
// last "converted" line of each source. Lines that are not whole are passed over.
struct ConvertedOutput {
  std::string output;
  double bytes = 0;
};
std::map<std::string, ConvertedOutput> ReadConvertedOutputs(const std::string& path);

// The earlier output of `source` when it is still whole in `folder`: there, and of the length
// the report recorded. A working file of a run that did not finish never has its final name.
std::optional<std::string> WholeEarlierOutput(const std::map<std::string, ConvertedOutput>& done,
                                              const std::string& source, const std::string& folder);

}  // namespace vela
