// Movies that scripts load join the movie that loads them: their characters move in under ids
// of their own, and every id they hold is renumbered to match. The display list, the painters'
// caches and the scripts then need nothing but the id to tell the two movies' characters apart.

#include <algorithm>
#include <functional>

#include "flash/movie/swf_movie.h"

namespace vela {

namespace {

// Distinct movies one movie may load, and their bytes together; a url loaded again is the movie
// loaded before.
constexpr std::size_t kMostLoadedMovies = 64;
// Counted in bytes as handed to AddLoadedMovie: 256 << 20 is 268,435,456.
constexpr std::size_t kMostLoadedBytes = std::size_t{256} << 20;

using IdMap = std::function<std::uint16_t(std::uint16_t)>;

// Of a fill's fields only a bitmap fill's `bitmapId` is a character id, so other kinds pass
// through unchanged.
void RenumberFill(FillStyle& fill, const IdMap& map) {
  if (fill.kind == FillKind::Bitmap) fill.bitmapId = map(fill.bitmapId);
}

void RenumberStyles(ShapeStyles& styles, const IdMap& map) {
  for (FillStyle& fill : styles.fills) RenumberFill(fill, map);
  for (LineStyle& line : styles.lines) RenumberFill(line.fill, map);
}

bool HasBitmapFill(const ShapeStyles& styles) {
  return std::any_of(styles.fills.begin(), styles.fills.end(),
                     [](const FillStyle& fill) { return fill.kind == FillKind::Bitmap; }) ||
         std::any_of(styles.lines.begin(), styles.lines.end(),
                     [](const LineStyle& line) { return line.fill.kind == FillKind::Bitmap; });
}

// Rewrites both places where a timeline names characters: placements and the sprite ids of init
// actions. A command without a character id, such as one that only moves what stands at a depth,
// stays without one.
void RenumberTimeline(Timeline& timeline, const IdMap& map) {
  for (std::vector<PlaceCommand>& frame : timeline.frames) {
    for (PlaceCommand& command : frame) {
      if (command.characterId) command.characterId = map(*command.characterId);
    }
  }
  for (FrameScripts& scripts : timeline.scripts) {
    for (InitActions& init : scripts.initActions) init.spriteId = map(init.spriteId);
  }
}

// Visitor with one overload per character type, so a new type in the variant will not compile
// until someone decides which ids it holds. The empty overloads mark types with nothing to
// renumber. It keeps references to the map and the tables, so both must outlive it.
struct CharacterRenumbering {
  const IdMap& map;
  const Bytes& jpegTables;

  void operator()(ShapeCharacter& shape) const {
    const bool bitmaps = std::any_of(shape.geometry->layers.begin(), shape.geometry->layers.end(),
                                     [](const ShapeLayer& layer) { return HasBitmapFill(layer.styles); });
    if (!bitmaps) return;
    // The geometry is shared and const, so it is copied, changed and put back as a new object;
    // other holders keep the old ids. Shapes without bitmap fills returned above and skip the cost
    // of the copy.
    ShapeGeometry geometry = *shape.geometry;
    for (ShapeLayer& layer : geometry.layers) RenumberStyles(layer.styles, map);
    shape.geometry = std::make_shared<const ShapeGeometry>(std::move(geometry));
  }
  void operator()(MorphCharacter& morph) const {
    RenumberStyles(morph.outline.startStyles, map);
    RenumberStyles(morph.outline.endStyles, map);
  }
  void operator()(BitmapCharacter& bitmap) const {
    // DefineBits shares the JPEG tables of its own movie: they go with the picture.
    if (bitmap.code != SwfTag::DefineBits || KindOfImageData(bitmap.image) != EmbeddedImageKind::Jpeg) return;
    bitmap.image = CleanJpegStream(jpegTables, bitmap.image);
    // With the tables merged in, the picture stands alone. The new code says so, and also keeps a
    // second visit from merging them again.
    bitmap.code = SwfTag::DefineBitsJPEG2;
  }
  void operator()(SpriteCharacter& sprite) const { RenumberTimeline(sprite.timeline, map); }
  void operator()(ButtonCharacter& button) const {
    for (ButtonPart& part : button.upParts) part.characterId = map(part.characterId);
  }
  void operator()(TextCharacter& text) const {
    for (TextRun& run : text.text.runs) run.fontId = map(run.fontId);
  }
  void operator()(FontCharacter&) const {}
  void operator()(EditTextCharacter& field) const {
    if (field.field.fontId) field.field.fontId = map(*field.field.fontId);
  }
  void operator()(VideoCharacter&) const {}
};

}  // namespace

// Parses the file as a movie of its own, renumbers it into this one, then keeps its root timeline
// and export names under the url. A failure at any step returns before the url is recorded or its
// bytes are counted, so the same url can be tried again.
Result<LoadedMovie> SwfMovie::AddLoadedMovie(const std::string& url, std::span<const std::uint8_t> data) {
  // Looked up before the limits are checked, so a movie already loaded is still returned once 64
  // are held. `data` is ignored in that case.
  if (const auto found = loadedMovies_.find(url); found != loadedMovies_.end()) return found->second.movie;
  // Comparing with the bytes that remain, not adding the sizes up, avoids overflow; it relies on
  // `loadedBytes_` never passing the limit, which this same test ensures.
  if (loadedMovies_.size() >= kMostLoadedMovies || data.size() > kMostLoadedBytes - loadedBytes_) {
    return Result<LoadedMovie>::Error("the movie loads too many movies, or too large ones");
  }
  SwfMovie loaded;
  if (const Status status = loaded.LoadFromMemory(data); !status) return status;
  if (loaded.ActionScript3()) return Result<LoadedMovie>::Error("its ActionScript 3 is not run");
  std::map<std::string, std::uint16_t> exports;
  Result<std::map<std::uint16_t, std::uint16_t>> ids = Renumber(loaded, exports);
  if (!ids) return ids.status();
  // Moved only after Renumber, which rewrites the root in place. On the heap the timeline keeps
  // its address when the owning pointer moves into `loadedMovies_`, so `movie.root` stays valid
  // and can identify the movie.
  auto root = std::make_unique<Timeline>(std::move(loaded.root_));
  const LoadedMovie movie{root.get(), data.size(),
                          std::make_shared<const std::map<std::uint16_t, std::uint16_t>>(std::move(ids).value()),
                          loaded.tags_};
  loadedMovies_.emplace(url, LoadedParts{movie, std::move(root), std::move(exports)});
  loadedBytes_ += data.size();
  return movie;
}

// Works in two stages: first it gives out ids and rewrites every reference inside `loaded`, then
// it moves the characters across. Until the exhaustion check passes, `nextLoadedId_` is the only
// thing changed in this movie, so a failure has just that to undo.
Result<std::map<std::uint16_t, std::uint16_t>> SwfMovie::Renumber(SwfMovie& loaded,
                                                                  std::map<std::string, std::uint16_t>& exports) {
  std::map<std::uint16_t, std::uint16_t> ids;
  bool exhausted = false;
  const std::uint32_t firstFree = nextLoadedId_;
  // Gives each old id one new id and remembers it, so repeated references agree. New ids count
  // down past those in use: with `nextLoadedId_` at 500 and 500 taken, the first new id is 499 and
  // the counter goes to 498. When it reaches 0 the id stays 0 and `exhausted` is set, leaving the
  // caller to check after the pass.
  const IdMap map = [&](std::uint16_t id) -> std::uint16_t {
    const auto [at, added] = ids.try_emplace(id, 0);
    if (added) {
      while (nextLoadedId_ > 0 && (characters_.contains(static_cast<std::uint16_t>(nextLoadedId_)) ||
                                   soundIds_.contains(static_cast<std::uint16_t>(nextLoadedId_)))) {
        --nextLoadedId_;
      }
      if (nextLoadedId_ == 0) {
        exhausted = true;
      } else {
        at->second = static_cast<std::uint16_t>(nextLoadedId_--);
      }
    }
    return at->second;
  };
  // Ids handed out in the order of the loaded movie's own, so that every pass over the movie
  // (pictures, sound) numbers them alike. Its sounds get ids too, for the sound pass.
  std::vector<std::uint16_t> defined;
  defined.reserve(loaded.characters_.size());
  for (const auto& entry : loaded.characters_) defined.push_back(entry.first);
  std::sort(defined.begin(), defined.end());
  for (const std::uint16_t id : defined) map(id);
  for (const std::uint16_t id : loaded.soundIds_) map(id);

  const CharacterRenumbering renumber{map, loaded.jpegTables_};
  for (auto& entry : loaded.characters_) std::visit(renumber, entry.second);
  // The root timeline is not among the characters, so it needs its own pass. An id it places
  // without a definition also gets a fresh number and cannot hit one of this movie's characters.
  RenumberTimeline(loaded.root_, map);
  if (exhausted) {
    // A smaller movie may still fit.
    nextLoadedId_ = firstFree;
    return Status::Error("the movies it loads have more characters than one movie can hold");
  }
  for (const std::uint16_t id : loaded.soundIds_) soundIds_.insert(ids[id]);

  for (const std::uint16_t id : defined) characters_.emplace(ids[id], std::move(loaded.characters_[id]));
  // Export names go to the loaded movie's own table and not into this movie's, so equal names in
  // two movies do not clash.
  for (const auto& [name, id] : loaded.exports_) exports.emplace(name, map(id));
  for (const auto& [id, grid] : loaded.scalingGrids_) scalingGrids_.emplace(map(id), grid);
  for (const std::string& what : loaded.leftOut_) NoteLeftOut(what);
  return ids;
}

// Compares addresses, not contents. Stored roots are never null, so a null timeline gives false.
bool SwfMovie::IsLoadedRoot(const Timeline* timeline) const {
  return std::any_of(loadedMovies_.begin(), loadedMovies_.end(),
                     [timeline](const auto& entry) { return entry.second.root.get() == timeline; });
}

// Loads each imported url like any other loaded movie, then files a copy of each wanted symbol
// under the id this movie's import gives it. Problems are noted and skipped, so one bad import or
// symbol does not stop the rest.
void SwfMovie::ImportAssets(const std::function<std::optional<Bytes>(const std::string& url)>& read) {
  for (const Import& import : imports_) {
    const std::optional<Bytes> data = read ? read(import.url) : std::nullopt;
    if (!data) {
      NoteLeftOut("symbols imported from a movie that is not beside it (" + import.url + ")");
      continue;
    }
    const Result<LoadedMovie> loaded = AddLoadedMovie(import.url, *data);
    if (!loaded) {
      std::string why = loaded.message();
      if (!why.empty() && why.back() == '.') why.pop_back();
      NoteLeftOut("symbols imported from " + import.url + ": " + why);
      continue;
    }
    for (const auto& [id, name] : import.symbols) {
      // 0 means the name is not exported, and is therefore never looked up as a character.
      const std::uint16_t exported = Exported(name, loaded->root);
      const Character* character = exported != 0 ? Find(exported) : nullptr;
      if (character == nullptr) {
        NoteLeftOut("a symbol imported from " + import.url + " that it does not export (" + name + ")");
        continue;
      }
      // The symbol's own characters stay under the ids they were given; it is known here by `id`.
      characters_.try_emplace(id, Character(*character));
      if (const SwfBounds* grid = ScalingGrid(exported)) {
        const SwfBounds copy = *grid;
        scalingGrids_.try_emplace(id, copy);
      }
    }
  }
  // With the list emptied, a second call neither repeats the work nor the notes.
  imports_.clear();
}

}  // namespace vela
