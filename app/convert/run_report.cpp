/*
 * Measures each tried or refused source, turns the result into one JSON line and appends it to a
 * report file. It also reads such a file back, so that a later run can find outputs that are
 * already there. Paths are made absolute and normal before they are written, and the source texts
 * become the keys of a later lookup. ReadConvertedOutputs has to run before WholeEarlierOutput,
 * which searches the map it returns.
 */
#include "run_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <QJsonDocument>
#include <QJsonObject>

#include "core/path_parts.h"
#include "engine/media_report_parser.h"
#include "engine/media_report_request.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

// Empty text is written as null, not as "". ReadConvertedOutputs depends on this: it drops a line
// whose "output" is not a string.
QJsonValue Text(const std::string& text) {
  return text.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromStdString(text));
}

QJsonValue Number(const std::optional<double>& number) {
  return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

// Works on the text of the path, so the file need not exist and symbolic links stay unresolved.
// From /home/u, "a/../b.avi" gives "/home/u/b.avi". When no absolute path can be formed, the path
// is normalised as given.
std::string Normal(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

// JSON numbers are doubles, which hold whole numbers exactly up to 2^53, so the length can later
// be compared for equality.
std::optional<double> BytesOf(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return std::nullopt;
  return static_cast<double>(size);
}

// The duration is in microseconds: 2500000 gives 2.5. A file that cannot be read or parsed, or has
// no positive duration, gives no value, which the report shows as null and not as 0.
std::optional<double> SecondsOf(const std::string& engineFolder, const std::string& path) {
  const Result<std::string> report = ReadMediaReport(engineFolder, path);
  if (!report) return std::nullopt;
  TFileInfo info;
  const auto parsed = info.Parse(report.value());
  if (!parsed || !parsed.value() || info.Duration <= 0) return std::nullopt;
  return static_cast<double>(info.Duration) / 1e6;
}

// ReadConvertedOutputs looks for the word "converted", so the two must change together. States
// other than Done and Stopped count as failed.
const char* StatusText(FileState state) {
  switch (state) {
    case FileState::Done:
      return "converted";
    case FileState::Stopped:
      return "stopped";
    default:
      return "failed";
  }
}

}  // namespace

ReportEntry ReportEntryOf(const ConversionRun::FileOutcome& outcome, const TFileItem& item,
                          const std::string& engineFolder) {
  ReportEntry entry;
  entry.source = Normal(outcome.source);
  entry.status = StatusText(outcome.state);
  entry.reason = outcome.reason;
  entry.sourceBytes = BytesOf(outcome.source);
  if (item.FFileDuration > 0) entry.sourceSeconds = static_cast<double>(item.FFileDuration) / 1e6;
  // The output is measured from the file on disk, so one that has gone by now keeps its path but
  // has null for its bytes.
  if (!outcome.output.empty()) {
    entry.output = Normal(outcome.output);
    entry.outputBytes = BytesOf(outcome.output);
    entry.outputSeconds = SecondsOf(engineFolder, outcome.output);
  }
  entry.seconds = outcome.seconds;
  return entry;
}

ReportEntry RefusedEntry(const std::string& source, const std::string& reason) {
  ReportEntry entry;
  entry.source = Normal(source);
  entry.status = "refused";
  entry.reason = reason;
  entry.sourceBytes = BytesOf(source);
  return entry;
}

std::string ReportLine(const ReportEntry& entry) {
  const QJsonObject line{{"source", Text(entry.source)},
                         {"output", Text(entry.output)},
                         {"status", Text(entry.status)},
                         {"reason", Text(entry.reason)},
                         {"sourceBytes", Number(entry.sourceBytes)},
                         {"sourceSeconds", Number(entry.sourceSeconds)},
                         {"outputBytes", Number(entry.outputBytes)},
                         {"outputSeconds", Number(entry.outputSeconds)},
                         {"seconds", entry.seconds}};
  return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

Result<std::unique_ptr<RunReport>> RunReport::Open(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!file.valid()) {
    return Result<std::unique_ptr<RunReport>>::Error("the report \"" + path +
                                                     "\" cannot be opened: " + std::strerror(errno));
  }
  // A report made now is still there after a crash.
  const std::string folder = FolderOf(path);
  // A new file's name is stored in its folder, so the folder is synced as well. Failing to do so
  // does not stop the report from opening.
  FileDescriptor parent(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.valid()) ::fsync(parent.get());
  return std::unique_ptr<RunReport>(new RunReport(std::move(file)));
}

Status RunReport::Append(const ReportEntry& entry) {
  const std::string line = ReportLine(entry);
  // One write under O_APPEND: other runs appending to the same file never come between its bytes.
  const ssize_t written = ::write(file_.get(), line.data(), line.size());
  // A short write is an error and is not continued, because the rest could land behind a line of
  // another run.
  if (written != static_cast<ssize_t>(line.size())) {
    return Status::Error(std::string("a line of the report could not be written: ") +
                         (written < 0 ? std::strerror(errno) : "the disk is full"));
  }
  // EINVAL means that the target, such as a pipe, does not support syncing; the line has been
  // written all the same.
  if (::fsync(file_.get()) != 0 && errno != EINVAL) {
    return Status::Error(std::string("the report could not be saved: ") + std::strerror(errno));
  }
  return Status::Ok();
}

std::map<std::string, ConvertedOutput> ReadConvertedOutputs(const std::string& path) {
  std::map<std::string, ConvertedOutput> done;
  std::ifstream file(path, std::ios::binary);
  // A report that cannot be opened ends the loop at once and gives an empty map.
  for (std::string line; std::getline(file, line);) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) continue;
    const QJsonObject entry = document.object();
    if (entry["status"].toString() != "converted" || !entry["output"].isString() || !entry["outputBytes"].isDouble())
      continue;
    // Assignment lets a later conversion replace an earlier one. A later "failed" line was skipped
    // above, so it does not remove the entry.
    done[entry["source"].toString().toStdString()] =
        ConvertedOutput{entry["output"].toString().toStdString(), entry["outputBytes"].toDouble()};
  }
  return done;
}

// `source` must be in the form that Normal gives, since it is compared with the reported text as
// it stands.
std::optional<std::string> WholeEarlierOutput(const std::map<std::string, ConvertedOutput>& done,
                                              const std::string& source, const std::string& folder) {
  const auto found = done.find(source);
  if (found == done.end()) return std::nullopt;
  const std::string& output = found->second.output;
  // The added slash makes "/out" and "/out/" both normalise to "/out/".
  if (FolderOf(Normal(output)) != Normal(folder + "/")) return std::nullopt;
  std::error_code error;
  // The link itself is examined, not its target, so a symbolic link under the output's name is not
  // accepted.
  const auto status = fs::symlink_status(output, error);
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  const auto size = fs::file_size(output, error);
  if (error || static_cast<double>(size) != found->second.bytes) return std::nullopt;
  return output;
}

}  // namespace vela
