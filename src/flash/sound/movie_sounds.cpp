/*
 * Turns a movie's tags into tables of its sounds: definitions by character id, exported names, and
 * for each timeline the sound starts and stream blocks of every frame. Read sends the main
 * timeline's tags through one builder and each sprite's through a builder of its own. AddLoaded
 * reads a loaded movie the same way, then merges it under the ids it was given in the loading
 * movie. Where an id, a name or a loaded root comes twice, the first one stays.
 */
#include "flash/sound/movie_sounds.h"

#include <algorithm>

#include "flash/format/field_reader.h"
#include "flash/format/swf_error.h"
#include "flash/movie/swf_movie.h"

namespace vela {

namespace {

// Collects the sound tags of one timeline frame by frame, as ShowFrame closes each frame.
class TimelineSoundBuilder {
 public:
  explicit TimelineSoundBuilder(std::uint8_t version) : version_(version) {}

  void Add(const RawTag& tag) {
    const std::span<const std::uint8_t> body = tag.body;
    switch (tag.code) {
      case SwfTag::ShowFrame:
        // Both lists grow by one entry at each ShowFrame, even an empty one, so an index into
        // either is the frame number. ShowFrame, StartSound, ShowFrame gives no start for frame 0
        // and one for frame 1.
        sounds_.starts.push_back(std::move(starts_));
        starts_.clear();
        sounds_.blocks.push_back(std::move(block_));
        // A moved-from optional still counts as holding a value, so without this reset the next
        // frame's block would be refused.
        block_.reset();
        break;
      case SwfTag::StartSound:
      case SwfTag::StartSound2:
        // A start that cannot be read is skipped alone; the frame keeps its others.
        if (auto command = ReadStartSound(body, tag.code == SwfTag::StartSound2, version_)) {
          starts_.push_back(command.value());
        }
        break;
      case SwfTag::SoundStreamHead:
      case SwfTag::SoundStreamHead2:
        // The first head of a timeline sets its stream; blocks follow it.
        if (!sounds_.streamHead) {
          // A head that cannot be read leaves the stream unset, so a later one can still set it.
          if (auto head = ReadSoundStreamHead(body, version_)) sounds_.streamHead = head.value();
        }
        break;
      case SwfTag::SoundStreamBlock:
        // A block can only be read with the format from the head, so blocks ahead of it are passed
        // over. A frame keeps the first block that reads.
        if (sounds_.streamHead && !block_) {
          if (auto block = ReadSoundStreamBlock(body, *sounds_.streamHead)) block_ = std::move(block).value();
        }
        break;
      default:
        break;
    }
  }

  // Closes the timeline and moves the result out, so the builder is used up afterwards. Starts and
  // blocks that follow the last ShowFrame belong to no frame and are not kept.
  TimelineSounds Finish() {
    // A timeline without any ShowFrame still has its one frame.
    if (sounds_.starts.empty()) Add({SwfTag::ShowFrame, {}});
    // Without a head each entry here is empty, so the list is dropped.
    if (!sounds_.streamHead) sounds_.blocks.clear();
    return std::move(sounds_);
  }

 private:
  std::uint8_t version_;
  TimelineSounds sounds_;
  std::vector<StartSoundCommand> starts_;
  std::optional<StreamBlock> block_;
};

// ExportAssets and SymbolClass: a count, then pairs of character id and name.
void ReadNames(std::span<const std::uint8_t> body, std::uint8_t version, std::map<std::string, std::uint16_t>& names) {
  ByteReader bytes(body);
  FieldReader in(bytes, version);
  try {
    // The 3 is the smallest possible pair: two bytes of id and the zero that ends an empty name.
    const std::size_t count = in.Count(in.U16(), 3);
    for (std::size_t i = 0; i < count; ++i) {
      // The id is read in its own statement because it comes first in the data, and the order in
      // which call arguments are evaluated is not fixed.
      const std::uint16_t id = in.U16();
      names.try_emplace(in.String(), id);
    }
  } catch (const SwfError&) {
    // The names read before the damage still count.
  }
}

}  // namespace

// A stream head alone does not count as sound; at least one frame must hold a start or a block.
bool TimelineSounds::Silent() const {
  const bool starts = std::any_of(this->starts.begin(), this->starts.end(), [](const auto& s) { return !s.empty(); });
  const bool stream = std::any_of(blocks.begin(), blocks.end(), [](const auto& b) { return b.has_value(); });
  return !starts && !stream;
}

MovieSounds MovieSounds::Read(const MovieTags& tags) {
  MovieSounds sounds;
  sounds.version_ = tags.version;
  TimelineSoundBuilder root(tags.version);
  for (const RawTag& tag : tags.root) {
    switch (tag.code) {
      case SwfTag::DefineSound:
        if (auto sound = ReadDefineSound(tag.body, tags.version)) {
          // Copied out first, since the sound is moved from in the call that also needs its id.
          const std::uint16_t id = sound->id;
          sounds.definitions_.try_emplace(id, std::move(sound).value());
        }
        break;
      case SwfTag::ExportAssets:
      case SwfTag::SymbolClass:
        ReadNames(tag.body, tags.version, sounds.names_);
        break;
      case SwfTag::DefineSprite: {
        // A sprite's body opens with two bytes of id and two of frame count, and its own tags
        // follow from byte 4. A shorter body is skipped.
        if (tag.body.size() < 4) break;
        // The low byte comes first: bytes 5 and 1 give 5 + 256 = 261.
        const std::uint16_t id = static_cast<std::uint16_t>(tag.body[0] | (tag.body[1] << 8));
        TimelineSoundBuilder sprite(tags.version);
        for (const RawTag& inner : SplitTags(tag.body.subspan(4))) sprite.Add(inner);
        TimelineSounds timeline = sprite.Finish();
        // Sprites without sound are not stored, which lets MovieSounds::Silent take a stored
        // sprite as one that may sound.
        if (!timeline.Silent()) sounds.sprites_.try_emplace(id, std::move(timeline));
        break;
      }
      default:
        root.Add(tag);
        break;
    }
  }
  sounds.root_ = root.Finish();
  return sounds;
}

// Null covers both an id that is no sprite and a sprite that Read found silent.
const TimelineSounds* MovieSounds::Sprite(std::uint16_t id) const {
  const auto found = sprites_.find(id);
  return found == sprites_.end() ? nullptr : &found->second;
}

const SoundDefinition* MovieSounds::Definition(std::uint16_t id) const {
  const auto found = definitions_.find(id);
  return found == definitions_.end() ? nullptr : &found->second;
}

std::optional<std::uint16_t> MovieSounds::IdOfName(const std::string& name) const {
  const auto found = names_.find(name);
  if (found == names_.end()) return std::nullopt;
  return found->second;
}

namespace {

// Starts of sounds the loaded movie does not define would name sounds of the loading one: they go.
void Renumber(TimelineSounds& timeline, const std::map<std::uint16_t, std::uint16_t>& ids) {
  // With ids holding only 3 -> 1003, a start of sound 3 becomes one of 1003 and a start of sound 4
  // is erased. A start that carries a class name does not go by id and stays as it is.
  for (std::vector<StartSoundCommand>& frame : timeline.starts) {
    std::erase_if(frame, [&](StartSoundCommand& start) {
      if (!start.className.empty()) return false;
      const auto found = ids.find(start.id);
      if (found == ids.end()) return true;
      start.id = found->second;
      return false;
    });
  }
}

}  // namespace

void MovieSounds::AddLoaded(const MovieTags& tags, const Timeline* root,
                            const std::map<std::uint16_t, std::uint16_t>& ids) {
  // The root's address is the key, so loading the same movie again changes nothing.
  if (loadedRoots_.contains(root)) return;
  MovieSounds loaded = Read(tags);
  // A character that was given no new id cannot be referred to from the loading movie, so it is
  // left out; the sprites and names below follow the same rule.
  for (auto& [id, definition] : loaded.definitions_) {
    if (const auto found = ids.find(id); found != ids.end())
      definitions_.try_emplace(found->second, std::move(definition));
  }
  for (auto& [id, sprite] : loaded.sprites_) {
    const auto found = ids.find(id);
    if (found == ids.end()) continue;
    Renumber(sprite, ids);
    sprites_.try_emplace(found->second, std::move(sprite));
  }
  for (const auto& [name, id] : loaded.names_) {
    if (const auto found = ids.find(id); found != ids.end()) names_.try_emplace(name, found->second);
  }
  // The main timeline has no character id, so it is kept by its address, and it is kept even when
  // silent.
  Renumber(loaded.root_, ids);
  loadedRoots_.emplace(root, std::move(loaded.root_));
}

const TimelineSounds* MovieSounds::LoadedRoot(const Timeline* root) const {
  const auto found = loadedRoots_.find(root);
  return found == loadedRoots_.end() ? nullptr : &found->second;
}

bool MovieSounds::Silent() const {
  // A sound exported by name may be started by a script.
  const bool named = std::any_of(names_.begin(), names_.end(),
                                 [this](const auto& entry) { return definitions_.contains(entry.second); });
  // Exported names also cover characters other than sounds, so only those that lead to a
  // definition count. A sound that is defined but neither started nor named leaves the movie
  // silent.
  return root_.Silent() && sprites_.empty() && !named;
}

}  // namespace vela
