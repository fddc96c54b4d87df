#pragma once
// Output file names of a run.

#include <set>
#include <string>

namespace vela {

// `fileName` with its extension replaced by `extension` (which carries its dot; empty removes
// the extension).
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);

// Hands out the targets of one run so that no two sources write the same file, no target is one
// of the run's sources and no file already on disk is overwritten: a taken name gets " (2)",
// " (3)", ... before its extension.
class TargetNames {
 public:
  // `sources` are the paths of every source of the run.
  explicit TargetNames(const std::set<std::string>& sources);

  // What took the plain name of a renamed target.
  enum class Clash { None, ThisRun, OnDisk };
  // The target for `fileName` in `folder` (folder + "/" + name with `extension`) and why it had
  // to be renamed.
  struct Target {
    std::string path;
    Clash clash = Clash::None;
    bool renamed() const { return clash != Clash::None; }
    bool sourceHasTheName = false;  // the name it first had is that of its own source
  };
  Target Next(const std::string& folder, const std::string& fileName, const std::string& extension,
              const std::string& source = {});

 private:
  Clash TakenBy(const std::string& path) const;
  std::set<std::string> sources_;
  std::set<std::string> used_;
};

}  // namespace vela
