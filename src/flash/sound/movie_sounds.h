#pragma once
// Every sound of a movie as its timelines play them: the sounds it defines, and for the root
// timeline and each sprite, the sounds started in each frame and the stream sound's blocks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "flash/sound/sound_tags.h"

namespace vela {

struct MovieTags;
struct Timeline;

struct TimelineSounds {
  std::vector<std::vector<StartSoundCommand>> starts;  // by frame
  std::optional<StreamHead> streamHead;
  std::vector<std::optional<StreamBlock>> blocks;  // by frame; empty without a stream
  bool Silent() const;
};

class MovieSounds {
 public:
  // The sounds among a movie's tags (SwfMovie::Tags). Tags that cannot be read are left out, as
  // the movie's pictures leave out damaged definitions.
  static MovieSounds Read(const MovieTags& tags);

  std::uint8_t SwfVersion() const { return version_; }
  const TimelineSounds& Root() const { return root_; }
  // The sounds of sprite `id`; none when it has none.
  const TimelineSounds* Sprite(std::uint16_t id) const;
  const SoundDefinition* Definition(std::uint16_t id) const;
  // The sound exported or bound to a class under `name` (attachSound, StartSound2).
  std::optional<std::uint16_t> IdOfName(const std::string& name) const;
  // No timeline starts or streams any sound, and no defined sound is exported for scripts.
  bool Silent() const;

  // A movie that a script loaded (SwfMovie::AddLoadedMovie), once: its sounds and sprites join
  // these under the ids they were given there, and its root timeline is known by `root`.
  void AddLoaded(const MovieTags& tags, const Timeline* root, const std::map<std::uint16_t, std::uint16_t>& ids);
  // The sounds of a loaded movie's root timeline; none for other timelines.
  const TimelineSounds* LoadedRoot(const Timeline* root) const;

 private:
  std::uint8_t version_ = 0;
  TimelineSounds root_;
  std::map<std::uint16_t, TimelineSounds> sprites_;
  std::map<std::uint16_t, SoundDefinition> definitions_;
  std::map<std::string, std::uint16_t> names_;
  std::map<const Timeline*, TimelineSounds> loadedRoots_;
};

}  // namespace vela
