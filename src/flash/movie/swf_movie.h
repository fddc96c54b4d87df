#pragma once
// A movie loaded for drawing: its header, the characters it defines (shapes, morph shapes,
// bitmaps, sprites, buttons, fonts, static text) and its root timeline. Definitions that cannot
// be read are left out; tags the renderer does not draw are skipped.
//
// Shapes of morph shapes at a ratio are made when first asked for and kept (a few hundred at
// most); bitmaps are decoded when asked for, and the painter keeps what it needs. A movie is used
// from one thread at a time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.h"
#include "flash/movie/bitmap_decode.h"
#include "flash/movie/edit_text.h"
#include "flash/movie/movie_timeline.h"
#include "flash/movie/shape_geometry.h"
#include "flash/movie/text_fonts.h"

namespace vela {

using GeometryHandle = std::shared_ptr<const ShapeGeometry>;

struct ShapeCharacter {
  GeometryHandle geometry;
};

struct MorphCharacter {
  MorphOutline outline;
};

struct BitmapCharacter {
  SwfTag code = SwfTag::DefineBits;
  Bytes image;  // JPEG (cleaned), PNG or GIF data; empty for lossless bitmaps
  Bytes alpha;  // the zlib alpha plane of DefineBitsJPEG3 and 4
  std::shared_ptr<const TSWF_TAG_DefineBitsLossless> lossless;
};

struct SpriteCharacter {
  Timeline timeline;
};

struct ButtonPart {
  std::uint16_t characterId = 0;
  std::uint16_t depth = 0;
  SwfMatrix matrix;
  ColorTransform colourTransform;
  std::vector<Filter> filters;
  std::uint8_t blendMode = kBlendNormal;
};

// The parts a button shows in its up state: what a movie shows without a pointer over it.
struct ButtonCharacter {
  std::vector<ButtonPart> upParts;
};

struct TextCharacter {
  TextDefinition text;
};

struct FontCharacter {
  FontDefinition font;
};

struct EditTextCharacter {
  EditTextDefinition field;
};

// Codecs of embedded video streams.
enum VideoCodec : std::uint8_t {
  kVideoH263 = 2,
  kVideoScreen = 3,
  kVideoVp6 = 4,
  kVideoVp6Alpha = 5,
  kVideoScreen2 = 6,
  kVideoH264 = 7,
};

// DefineVideoStream with the VideoFrame tags of its stream, wherever in the movie they are.
struct VideoCharacter {
  std::uint16_t frameCount = 0;
  std::uint16_t width = 0;  // pixels
  std::uint16_t height = 0;
  std::uint8_t deblocking = 0;
  bool smoothing = false;
  std::uint8_t codec = 0;
  std::map<std::uint16_t, Bytes> frames;  // by frame number
};

using Character = std::variant<ShapeCharacter, MorphCharacter, BitmapCharacter, SpriteCharacter, ButtonCharacter,
                               TextCharacter, FontCharacter, EditTextCharacter, VideoCharacter>;

// The tags of a movie's root timeline as its file holds them, up to the End tag, with the body
// they are in. The drawing reads what it draws while loading; the sound pass reads the rest here.
struct MovieTags {
  MovieTags() = default;
  MovieTags(const MovieTags&) = delete;  // the tags point into the body
  MovieTags& operator=(const MovieTags&) = delete;

  std::uint8_t version = 0;
  Bytes body;
  std::vector<RawTag> root;
};

// A movie that a script loaded into a clip, as the clip plays it.
struct LoadedMovie {
  const Timeline* root = nullptr;
  std::size_t bytes = 0;
  // The loaded movie's own ids of characters and sounds, and the ones they became.
  std::shared_ptr<const std::map<std::uint16_t, std::uint16_t>> ids;
  std::shared_ptr<const MovieTags> tags;
};

// A bitmap as the painter gets it: pixels decoded here, or PNG and GIF data for the platform;
// neither when there is no such bitmap or its data is damaged.
struct BitmapPicture {
  std::optional<DecodedBitmap> pixels;
  std::span<const std::uint8_t> foreignImage;
};

class SwfMovie {
 public:
  SwfMovie();
  ~SwfMovie();
  SwfMovie(const SwfMovie&) = delete;
  SwfMovie& operator=(const SwfMovie&) = delete;

  // Damaged tags are left out; a movie without readable headers is refused.
  Status LoadFromFile(const std::string& path);
  Status LoadFromMemory(std::span<const std::uint8_t> data);

  std::uint8_t Version() const { return version_; }
  // Frames per second as the header says; 0 when it says 0.
  double FrameRate() const { return frameRate_; }
  // The frame rectangle in twips.
  double XMin() const { return xMin_; }
  double YMin() const { return yMin_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  SwfRgba Background() const { return background_; }
  const MovieTags& Tags() const { return *tags_; }

  const Timeline& Root() const { return root_; }
  const Character* Find(std::uint16_t id) const;
  // The character a linkage name exports, its case ignored when no name matches exactly; 0 when
  // none does. With the root of a loaded movie, that movie's library is searched instead.
  std::uint16_t Exported(const std::string& name, const Timeline* loadedRoot = nullptr) const;
  // Whether `timeline` is the root of a movie that scripts loaded.
  bool IsLoadedRoot(const Timeline* timeline) const;
  // Whether the scripts of a frame or placed clip hold `text` (a name they use) anywhere.
  bool ScriptsMention(std::string_view text) const;
  // Movies for ActionScript 3 carry scripts our player does not run.
  bool ActionScript3() const { return actionScript3_; }
  // How deep the movie lets its script functions nest (ScriptLimits); none when it does not say.
  std::optional<std::uint16_t> MaxRecursion() const { return maxRecursion_; }

  // The shape of a morph character at `ratio` (0 = start, 65535 = end); none for other ids.
  GeometryHandle MorphGeometry(std::uint16_t id, std::uint16_t ratio) const;
  BitmapPicture DecodeBitmap(std::uint16_t id) const;

  // The 9-slice grid of a sprite or button (DefineScalingGrid), in its own twips; none without one.
  const SwfBounds* ScalingGrid(std::uint16_t id) const;

  // The embedded font named `name` (case ignored) with the style, or any style when none has it.
  const FontDefinition* FindFont(const std::string& name, bool bold, bool italic) const;
  // Adds the movie in `data` (a file loaded from `url`) to this one: its characters join these
  // under ids that no other character has, so the stage and the painters tell them apart by id
  // alone. The same url gives the movie added before. Refused for data that is no movie, for
  // ActionScript 3 movies and when the ids run out.
  Result<LoadedMovie> AddLoadedMovie(const std::string& url, std::span<const std::uint8_t> data);

  // ImportAssets: the symbols this movie takes from the movies it names, read by `read` (none when
  // a file cannot be read). Called once, before the movie plays; what cannot be imported is noted
  // in LeftOut.
  void ImportAssets(const std::function<std::optional<Bytes>(const std::string& url)>& read);

  // Content the movie holds that cannot be drawn, one line per kind, for the conversion log.
  const std::vector<std::string>& LeftOut() const { return leftOut_; }
  // What of a damaged movie the player leaves out, one line each: where the movie is cut ("the
  // movie is cut after frame 12 of 13") and the tags that could not be read.
  const std::vector<std::string>& Damage() const { return damage_; }

 private:
  void AddTag(const RawTag& tag);
  void Define(std::uint16_t id, const Character& character);
  void NoteLeftOut(const std::string& what);
  void NoteDamage(SwfTag code, const std::string& why);
  Result<std::map<std::uint16_t, std::uint16_t>> Renumber(SwfMovie& loaded,
                                                          std::map<std::string, std::uint16_t>& exports);

  std::uint8_t version_ = 0;
  double frameRate_ = 0;
  double xMin_ = 0;
  double yMin_ = 0;
  double width_ = 0;
  double height_ = 0;
  SwfRgba background_{255, 255, 255, 255};
  bool backgroundSet_ = false;
  bool actionScript3_ = false;
  std::optional<std::uint16_t> maxRecursion_;
  std::set<std::uint16_t> soundIds_;  // DefineSound: the sound pass reads them, ids stay taken here
  std::map<std::string, std::uint16_t> exports_;
  Bytes jpegTables_;
  std::unordered_map<std::uint16_t, Character> characters_;
  std::vector<std::pair<std::uint16_t, std::vector<ColorTransform>>> buttonTransforms_;
  std::shared_ptr<const MovieTags> tags_;
  Timeline root_;
  std::unique_ptr<TimelineBuilder> rootBuilder_;
  std::vector<std::string> leftOut_;
  TagDamage tagDamage_;
  std::vector<std::string> damage_;
  struct Import {
    std::string url;
    std::vector<std::pair<std::uint16_t, std::string>> symbols;  // the id here, the name exported there
  };
  std::vector<Import> imports_;
  std::unordered_map<std::uint16_t, SwfBounds> scalingGrids_;

  // Movies that scripts loaded, by url, with the next id to hand out (downwards, so that they
  // stay clear of the ids writers number from 1).
  struct LoadedParts {
    LoadedMovie movie;
    std::unique_ptr<Timeline> root;
    std::map<std::string, std::uint16_t> exports;  // under the ids they were given here
  };
  std::map<std::string, LoadedParts> loadedMovies_;
  std::uint32_t nextLoadedId_ = 0xFFFF;
  std::size_t loadedBytes_ = 0;

  mutable std::map<std::pair<std::uint16_t, std::uint16_t>, GeometryHandle> morphCache_;
};

}  // namespace vela
