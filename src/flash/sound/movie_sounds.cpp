/*
 * Sorts a movie's sound tags into lists by frame, for the root timeline and for each sprite.
 * Starts and stream blocks gather until a ShowFrame closes their frame, while definitions and
 * exported names go into maps of their own. AddLoaded runs the same reading over a second movie
 * and moves the results in under new ids. Whenever an id or name comes twice, the first entry
 * stays.
 */
#include "flash/sound/movie_sounds.h"

#include <algorithm>

#include "flash/movie/field_reader.h"
#include "flash/movie/movie_timeline.h"
#include "flash/format/swf_error.h"
#include "flash/format/swf_file.h"
#include "flash/format/tag.h"

namespace vela {

namespace {

using namespace sound_tag_codes;

// Collects the sound tags of one timeline frame by frame, as ShowFrame closes each frame.
class TimelineSoundBuilder {
 public:
  explicit TimelineSoundBuilder(std::uint8_t version) : version_(version) {}

  // The two result lists grow together, one entry per ShowFrame, so the same index names the same
  // frame in both. Tags that follow the last ShowFrame are dropped, unless the timeline had no
  // ShowFrame at all.
  void Add(std::uint16_t code, std::span<const std::uint8_t> body) {
    switch (code) {
      case tag_codes::kShowFrame:
        sounds_.starts.push_back(std::move(starts_));
        // A vector that was moved from has no promised content; this makes it empty for the next
        // frame.
        starts_.clear();
        sounds_.blocks.push_back(std::move(block_));
        // Moving out of an optional leaves it engaged. Without the reset the next frame would seem
        // to have its block already and refuse its own.
        block_.reset();
        break;
      case kStartSound:
      case kStartSound2:
        if (auto command = ReadStartSound(body, code == kStartSound2, version_)) starts_.push_back(command.value());
        break;
      case kSoundStreamHead:
      case kSoundStreamHead2:
        // The first head of a timeline sets its stream; blocks follow it.
        if (!sounds_.streamHead) {
          if (auto head = ReadSoundStreamHead(body, version_)) sounds_.streamHead = head.value();
        }
        break;
      case kSoundStreamBlock:
        // Reading a block takes the head's format, so blocks before the head are ignored. Of
        // several blocks in one frame the first readable one is kept.
        if (sounds_.streamHead && !block_) {
          if (auto block = ReadSoundStreamBlock(body, *sounds_.streamHead)) block_ = std::move(block).value();
        }
        break;
      default:
        break;
    }
  }

  // Moves the result out, so the builder is spent afterwards.
  TimelineSounds Finish() {
    // A timeline without any ShowFrame still has its one frame.
    if (sounds_.starts.empty()) Add(tag_codes::kShowFrame, {});
    // Each ShowFrame pushed an entry even without a stream. Clearing them lets SoundFollower take
    // empty blocks as the sign that there is nothing to stream.
    if (!sounds_.streamHead) sounds_.blocks.clear();
    return std::move(sounds_);
  }

 private:
  std::uint8_t version_;
  TimelineSounds sounds_;
  std::vector<StartSoundCommand> starts_;
  std::optional<StreamBlock> block_;
};

std::string ReadName(FieldReader& in) {
  std::string text;
  for (std::uint8_t c = in.U8(); c != 0; c = in.U8()) text.push_back(static_cast<char>(c));
  return text;
}

// ExportAssets and SymbolClass: a count, then pairs of character id and name.
void ReadNames(std::span<const std::uint8_t> body, std::uint8_t version, std::map<std::string, std::uint16_t>& names) {
  ByteReader bytes(body);
  FieldReader in(bytes, version);
  try {
    // Three bytes is the smallest entry: a two-byte id and the zero that ends an empty name.
    const std::size_t count = in.Count(in.U16(), 3);
    for (std::size_t i = 0; i < count; ++i) {
      // The id is read in a statement of its own because it comes first in the data, and C++ does
      // not fix the order in which arguments are evaluated.
      const std::uint16_t id = in.U16();
      names.try_emplace(ReadName(in), id);
    }
  } catch (const SwfError&) {
    // The names read before the damage still count.
  }
}

}  // namespace

// A stream head alone makes no sound, so it does not count here.
bool TimelineSounds::Silent() const {
  const bool starts = std::any_of(this->starts.begin(), this->starts.end(), [](const auto& s) { return !s.empty(); });
  const bool stream = std::any_of(blocks.begin(), blocks.end(), [](const auto& b) { return b.has_value(); });
  return !starts && !stream;
}

MovieSounds MovieSounds::Read(const TSWFFile& file) {
  MovieSounds sounds;
  sounds.version_ = file.Version;
  TimelineSoundBuilder root(file.Version);
  for (const auto& tag : file.Tags) {
    const std::uint16_t code = tag->TagCode;
    // Handled before the cast, so a frame is closed whatever class its tag object has.
    if (code == tag_codes::kShowFrame) {
      root.Add(code, {});
      continue;
    }
    const auto* dump = dynamic_cast<const TSWF_TAG_DUMP*>(tag.get());
    if (dump == nullptr) continue;
    const std::span<const std::uint8_t> body = dump->Body;
    switch (code) {
      case kDefineSound:
        if (auto sound = ReadDefineSound(body, file.Version)) {
          const std::uint16_t id = sound->id;
          sounds.definitions_.try_emplace(id, std::move(sound).value());
        }
        break;
      case kExportAssets:
      case kSymbolClass:
        ReadNames(body, file.Version, sounds.names_);
        break;
      case tag_codes::kDefineSprite: {
        // A sprite begins with its id, low byte first, and a two-byte frame count; bytes 5 and 1
        // give id 261. The count is skipped, as the nested ShowFrames decide the frames.
        if (body.size() < 4) break;
        const std::uint16_t id = static_cast<std::uint16_t>(body[0] | (body[1] << 8));
        TimelineSoundBuilder sprite(file.Version);
        for (const RawTag& inner : SplitTags(body.subspan(4))) sprite.Add(inner.code, inner.body);
        TimelineSounds timeline = sprite.Finish();
        // Sprites without sound are left out, so Sprite returns null for them and Silent can
        // simply test whether the map is empty.
        if (!timeline.Silent()) sounds.sprites_.try_emplace(id, std::move(timeline));
        break;
      }
      default:
        root.Add(code, body);
        break;
    }
  }
  sounds.root_ = root.Finish();
  return sounds;
}

// The pointer stays good while more movies are loaded, since a std::map does not move its entries.
// SoundMixer relies on that: it keys decoded streams by this address.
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
  for (std::vector<StartSoundCommand>& frame : timeline.starts) {
    std::erase_if(frame, [&](StartSoundCommand& start) {
      // Started by class name: the id is found through the names when the frame is entered.
      if (!start.className.empty()) return false;
      // With ids mapping 3 to 40, a start of sound 3 becomes a start of 40, and a start of sound 7
      // is removed.
      const auto found = ids.find(start.id);
      if (found == ids.end()) return true;
      start.id = found->second;
      return false;
    });
  }
}

}  // namespace

void MovieSounds::AddLoaded(const TSWFFile& file, const Timeline* root,
                            const std::map<std::uint16_t, std::uint16_t>& ids) {
  // Tested before Read, so a repeated call for the same root costs no second pass over the tags.
  if (loadedRoots_.contains(root)) return;
  MovieSounds loaded = Read(file);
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
  return root_.Silent() && sprites_.empty() && !named;
}

}  // namespace vela
