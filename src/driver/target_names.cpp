/*
 * Chooses output paths by comparing normalized spellings with the run's sources, the targets
 * already handed out and the names on disk. Next records what it returns, so its answers depend on
 * the calls before it, and the names stay reserved though no file is created here.
 */
#include "driver/target_names.h"

#include <filesystem>

#include "core/file_utils.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

// One spelling per file: "/out//a.mp4" and "/out/./a.mp4" are the same target.
std::string Normal(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

}  // namespace

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  const auto slash = fileName.find_last_of('/');
  const auto dot = fileName.find_last_of('.');
  // A dot counts only after the last slash, so "/out.d/film" has no extension and gains one.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? fileName.substr(0, dot) : fileName) + extension;
}

TargetNames::TargetNames(const std::set<std::string>& sources) {
  for (const auto& source : sources) sources_.insert(Normal(source));
}

TargetNames::Clash TargetNames::TakenBy(const std::string& path) const {
  const std::string normal = Normal(path);
  if (used_.count(normal) > 0 || sources_.count(normal) > 0) return Clash::ThisRun;
  std::error_code error;
  // A dangling link is a name taken too: writing through it would create its target.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found ? Clash::OnDisk : Clash::None;
}

TargetNames::Target TargetNames::Next(const std::string& folder, const std::string& fileName,
                                      const std::string& extension, const std::string& source) {
  Target target{folder + "/" + ChangeFileExt(fileName, extension)};
  // The clash is that of the plain name and is kept while the loop below tries others.
  target.clash = TakenBy(target.path);
  target.sourceHasTheName = !source.empty() && Normal(target.path) == Normal(source);
  // Numbering starts at 2, the plain name being the first copy, and goes on until a name is free
  // in all three places.
  for (int copy = 2; TakenBy(target.path) != Clash::None; ++copy) {
    target.path = folder + "/" + NumberedName(ChangeFileExt(fileName, extension), copy);
  }
  used_.insert(Normal(target.path));
  return target;
}

}  // namespace vela
