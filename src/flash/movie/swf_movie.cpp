/*
 * Builds a movie's characters, main timeline and lookup tables from a Flash file, then answers
 * queries about them. Load passes the tags in file order to AddTag, which sends timeline tags to a
 * TimelineBuilder and stores definitions by character id. Order matters for tags that add to a
 * character: font info and video frames need it defined before them, while button colour
 * transforms are held back until all tags are read. Bitmaps stay encoded until DecodeBitmap is
 * called, and morph shapes are built on demand and cached by id and ratio.
 */
#include "flash/movie/swf_movie.h"

#include <algorithm>
#include <cctype>

#include "flash/format/swf_error.h"
#include "flash/format/swf_file.h"
#include "flash/format/tag.h"

namespace vela {

namespace {

using namespace tag_codes;

// Morph shapes drawn at many ratios keep at most this many shapes.
constexpr std::size_t kMorphCacheLimit = 512;

constexpr std::uint8_t kButtonStateUp = 0x01;
constexpr std::uint8_t kButtonHasFilters = 0x10;
constexpr std::uint8_t kButtonHasBlendMode = 0x20;

int ShapeVersion(std::uint16_t code) {
  switch (code) {
    case kDefineShape2:
      return 2;
    case kDefineShape3:
      return 3;
    case kDefineShape4:
      return 4;
    default:
      return 1;
  }
}

// A zero-ended string of the export and import tags.
std::string ReadName(FieldReader& in) {
  std::string name;
  for (std::uint8_t c = in.U8(); c != 0; c = in.U8()) name.push_back(static_cast<char>(c));
  return name;
}

Bytes BodyOf(TSWF_TAG& tag) {
  // A dump tag still holds its bytes as they were read; other tags are written out again from
  // their fields. Load needs this just when it cannot split the tags from the file's own data.
  if (auto* dump = dynamic_cast<TSWF_TAG_DUMP*>(&tag)) return dump->Body;
  ByteWriter writer;
  tag.WriteBody(writer);
  return writer.Take();
}

Bytes Rest(FieldReader& in) {
  ByteReader& bytes = in.Bytes();
  // Copies the bytes, because the file object they come from lives no longer than the load.
  Bytes rest(bytes.Current(), bytes.Current() + bytes.Remaining());
  bytes.Skip(bytes.Remaining());
  return rest;
}

Bytes Take(FieldReader& in, std::size_t count) {
  in.Count(count, 1);
  ByteReader& bytes = in.Bytes();
  Bytes taken(bytes.Current(), bytes.Current() + count);
  bytes.Skip(count);
  return taken;
}

ButtonCharacter ReadButton(FieldReader& in, int buttonVersion) {
  ButtonCharacter button;
  if (buttonVersion >= 2) {
    in.U8();   // track as menu
    in.U16();  // offset of the actions
  }
  // A zero flag byte ends the list. The records follow each other without lengths, so each one is
  // read in full, even though just the parts shown in the up state are kept.
  for (std::uint8_t flags = in.U8(); flags != 0; flags = in.U8()) {
    ButtonPart part;
    part.characterId = in.U16();
    part.depth = in.U16();
    part.matrix = in.Matrix();
    if (buttonVersion >= 2) part.colourTransform = in.Cxform(true);
    if (buttonVersion >= 2 && (flags & kButtonHasFilters)) part.filters = ReadFilters(in);
    if (buttonVersion >= 2 && (flags & kButtonHasBlendMode)) part.blendMode = in.U8();
    if (flags & kButtonStateUp) button.upParts.push_back(part);
  }
  return button;
}

}  // namespace

SwfMovie::SwfMovie() = default;
SwfMovie::~SwfMovie() = default;

Status SwfMovie::LoadFromFile(const std::string& path) {
  TSWFFile file;
  const Status loaded = file.LoadFromFile(path);
  // The status is passed on untested, since Load still uses the tags of a file that failed
  // partway.
  return Load(file, loaded);
}

Status SwfMovie::LoadFromMemory(std::span<const std::uint8_t> data) {
  TSWFFile file;
  const Status loaded = file.LoadFromMemory(data);
  return Load(file, loaded);
}

Status SwfMovie::Load(TSWFFile& file, const Status& loaded) {
  // A failed load is given up just when it yielded no tags. Otherwise what was read is played and
  // truncated_ records the failure.
  if (!loaded && file.Tags.empty()) return loaded;
  version_ = file.Version;
  // The rate is an 8.8 number: 0x1800 is 6144, which gives 24 frames per second.
  frameRate_ = file.FrameInfo.FrameRate > 0 ? file.FrameInfo.FrameRate / 256.0 : 0;
  const TSWF_RECT& frame = file.FrameInfo.FrameSize;
  xMin_ = frame.XMin;
  yMin_ = frame.YMin;
  // The subtraction is done in doubles, so extreme coordinates cannot overflow, and a reversed
  // frame gets size 0.
  width_ = std::max(0.0, static_cast<double>(frame.XMax) - frame.XMin);
  height_ = std::max(0.0, static_cast<double>(frame.YMax) - frame.YMin);
  truncated_ = !loaded;
  rootBuilder_ = std::make_unique<TimelineBuilder>(version_);
  // Bodies as the file holds them, up to the End tag: scripts must keep the bytes their jumps
  // count, and a tag the format library refuses does not end what the player shows.
  const std::size_t frameHeader = file.Data.empty() ? 0 : (5 + 4 * (file.Data[0] >> 3) + 7) / 8 + 4;
  // The frame rectangle takes 5 bits for a field width and four fields of that width, rounded up
  // to bytes; 4 more bytes hold the rate and the frame count. A width of 15 gives 65 bits, so 9
  // bytes, and tags starting at byte 13. Without usable data the parsed tags serve instead.
  if (frameHeader > 0 && frameHeader <= file.Data.size()) {
    for (const RawTag& tag : SplitTags(std::span<const std::uint8_t>(file.Data).subspan(frameHeader))) {
      AddTag(tag.code, tag.body);
    }
  } else {
    for (const auto& tag : file.Tags) {
      const Bytes body = BodyOf(*tag);
      AddTag(tag->TagCode, body);
    }
  }
  // The builder has to live through the loop above, as AddTag passes the main timeline's tags to
  // it. Sprites use builders of their own.
  root_ = rootBuilder_->Finish();
  rootBuilder_.reset();

  // Applied after all tags, so the transforms may come before or after their button in the file.
  // They match the kept parts by position, extra ones on either side are ignored, and a later tag
  // for the same button overwrites an earlier one.
  for (const auto& [id, transforms] : buttonTransforms_) {
    const auto found = characters_.find(id);
    if (found == characters_.end()) continue;
    if (auto* button = std::get_if<ButtonCharacter>(&found->second)) {
      for (std::size_t i = 0; i < button->upParts.size() && i < transforms.size(); ++i) {
        button->upParts[i].colourTransform = transforms[i];
      }
    }
  }
  buttonTransforms_.clear();
  return Status::Ok();
}

void SwfMovie::NoteLeftOut(const std::string& what) {
  // Keeps each text once, in the order first noted.
  if (std::find(leftOut_.begin(), leftOut_.end(), what) == leftOut_.end()) leftOut_.push_back(what);
}

const SwfBounds* SwfMovie::ScalingGrid(std::uint16_t id) const {
  const auto found = scalingGrids_.find(id);
  return found == scalingGrids_.end() ? nullptr : &found->second;
}

// A font of the right name and style is returned at once. Failing that, the first one found with
// the same name serves whatever its style, and null means there is none. Names match without
// regard to case, and fonts without glyphs are passed over.
const FontDefinition* SwfMovie::FindFont(const std::string& name, bool bold, bool italic) const {
  auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  const FontDefinition* anyStyle = nullptr;
  for (const auto& [id, character] : characters_) {
    const auto* font = std::get_if<FontCharacter>(&character);
    if (font == nullptr || font->font.glyphs.empty() || !same(font->font.name, name)) continue;
    if (font->font.bold == bold && font->font.italic == italic) return &font->font;
    if (anyStyle == nullptr) anyStyle = &font->font;
  }
  return anyStyle;
}

void SwfMovie::Define(std::uint16_t id, Character character) {
  // The first definition of an id stands, as in players.
  characters_.try_emplace(id, std::move(character));
}

// Handles one tag with a reader that covers its body alone, so a misread cannot run into the next
// tag. An error ends this tag, but what it had already stored, such as the first names of an
// export list, stays.
void SwfMovie::AddTag(std::uint16_t code, std::span<const std::uint8_t> body) {
  ByteReader bytes(body);
  FieldReader in(bytes, version_);
  try {
    switch (code) {
      case kVideoFrame: {
        const std::uint16_t id = in.U16();
        const std::uint16_t frame = in.U16();
        const auto found = characters_.find(id);
        if (found == characters_.end()) break;
        // The stream must already be defined, or the frame is dropped. The first data given for a
        // frame number stands.
        if (auto* video = std::get_if<VideoCharacter>(&found->second)) video->frames.try_emplace(frame, Rest(in));
        break;
      }
      case kShowFrame:
      case kEnd:
      case kPlaceObject:
      case kPlaceObject2:
      case kPlaceObject3:
      case kPlaceObject4:
      case kRemoveObject:
      case kRemoveObject2:
      case kDoAction:
      case kDoInitAction:
      case kFrameLabel:
        rootBuilder_->Add({code, body});
        break;
      case kFileAttributes:
        if (!body.empty() && (body[0] & 0x08)) actionScript3_ = true;
        break;
      case kDoAbc:
      case kDoAbc2:
        actionScript3_ = true;
        break;
      case kDefineSound:
        soundIds_.insert(in.U16());
        break;
      case kExportAssets: {
        for (std::size_t count = in.U16(); count > 0; --count) {
          // The id comes before the name in the tag. It is read in its own statement because C++
          // does not fix the order in which the arguments of a call are evaluated.
          const std::uint16_t id = in.U16();
          exports_.emplace(ReadName(in), id);
        }
        break;
      }
      case kImportAssets:
      case kImportAssets2: {
        Import import;
        import.url = ReadName(in);
        if (code == kImportAssets2) (void)in.U16();  // reserved
        for (std::size_t count = in.U16(); count > 0; --count) {
          const std::uint16_t id = in.U16();
          import.symbols.emplace_back(id, ReadName(in));
        }
        // Added after all symbols are read, so an import list cut short leaves no entry, unlike
        // exports, which are stored one by one.
        imports_.push_back(std::move(import));
        break;
      }
      case kSetBackgroundColor:
        if (!backgroundSet_) background_ = in.Rgb();
        backgroundSet_ = true;
        break;
      case kDefineShape:
      case kDefineShape2:
      case kDefineShape3:
      case kDefineShape4: {
        const std::uint16_t id = in.U16();
        const ShapeOutline outline = ReadDefineShape(in, ShapeVersion(code));
        // The outline is needed just to build the geometry, which is then held by a shared
        // pointer.
        Define(id, ShapeCharacter{std::make_shared<const ShapeGeometry>(BuildShapeGeometry(outline))});
        break;
      }
      case kDefineMorphShape:
      case kDefineMorphShape2: {
        const std::uint16_t id = in.U16();
        // Morphs keep their outline instead of geometry, because the shape depends on the ratio
        // asked for; MorphGeometry builds it then.
        Define(id, MorphCharacter{ReadDefineMorphShape(in, code == kDefineMorphShape2 ? 2 : 1)});
        break;
      }
      case kJpegTables:
        // The first tables stand. DecodeBitmap hands them to DefineBits images, even ones defined
        // before this tag.
        if (jpegTables_.empty()) jpegTables_.assign(body.begin(), body.end());
        break;
      case kDefineBits:
      case kDefineBitsJpeg2: {
        BitmapCharacter bitmap;
        bitmap.code = code;
        const std::uint16_t id = in.U16();
        bitmap.image = Rest(in);
        Define(id, std::move(bitmap));
        break;
      }
      case kDefineBitsJpeg3:
      case kDefineBitsJpeg4: {
        BitmapCharacter bitmap;
        bitmap.code = code;
        const std::uint16_t id = in.U16();
        const std::uint32_t size = in.U32();
        if (code == kDefineBitsJpeg4) in.U16();  // deblocking
        // `size` covers the image data alone; all bytes after it are the alpha plane.
        bitmap.image = Take(in, size);
        bitmap.alpha = Rest(in);
        Define(id, std::move(bitmap));
        break;
      }
      case kDefineBitsLossless:
      case kDefineBitsLossless2: {
        std::shared_ptr<TSWF_TAG_DefineBitsLossless> tag;
        if (code == kDefineBitsLossless2) {
          tag = std::make_shared<TSWF_TAG_DefineBitsLossless2>();
        } else {
          tag = std::make_shared<TSWF_TAG_DefineBitsLossless>();
        }
        tag->SetLength(static_cast<std::int32_t>(body.size()));
        // This tag class reads the character id itself, so it gets the untouched reader and no id
        // is taken from `in` first.
        if (!tag->ReadBody(bytes)) break;
        // The id must be copied out before the tag is moved into the bitmap below.
        const std::uint16_t id = tag->CharacterId;
        BitmapCharacter bitmap;
        bitmap.code = code;
        bitmap.lossless = std::move(tag);
        Define(id, std::move(bitmap));
        break;
      }
      case kDefineSprite: {
        const std::uint16_t id = in.U16();
        in.U16();  // the frame count of the header; the ShowFrame tags decide
        TimelineBuilder builder(version_);
        const Bytes tags = Rest(in);
        for (const RawTag& tag : SplitTags(tags)) {
          // Video frames inside a sprite belong to a stream in the movie's character table, so
          // they go through AddTag as well as to the sprite's builder. Once the builder returns
          // false, the rest of the sprite's tags are ignored.
          if (tag.code == kVideoFrame) AddTag(tag.code, tag.body);
          if (!builder.Add(tag)) break;
        }
        Define(id, SpriteCharacter{builder.Finish()});
        break;
      }
      case kDefineButton:
      case kDefineButton2: {
        const std::uint16_t id = in.U16();
        Define(id, ReadButton(in, code == kDefineButton2 ? 2 : 1));
        break;
      }
      case kDefineButtonCxform: {
        const std::uint16_t id = in.U16();
        std::vector<ColorTransform> transforms;
        while (!in.Bytes().AtEnd()) transforms.push_back(in.Cxform(false));
        buttonTransforms_.emplace_back(id, std::move(transforms));
        break;
      }
      case kDefineFont: {
        const std::uint16_t id = in.U16();
        Define(id, FontCharacter{ReadDefineFont(in)});
        break;
      }
      case kDefineFont2:
      case kDefineFont3: {
        const std::uint16_t id = in.U16();
        Define(id, FontCharacter{ReadDefineFont2(in, code == kDefineFont3 ? 3 : 2)});
        break;
      }
      case kDefineFont4: {
        const std::uint16_t id = in.U16();
        Define(id, FontCharacter{ReadDefineFont4(in)});
        break;
      }
      case kDefineFontInfo:
      case kDefineFontInfo2: {
        const std::uint16_t id = in.U16();
        const auto found = characters_.find(id);
        if (found == characters_.end()) break;
        // Font info adds to a font already defined; for an unknown id or another kind of character
        // it does nothing.
        if (auto* font = std::get_if<FontCharacter>(&found->second)) {
          ReadDefineFontInfo(in, code == kDefineFontInfo2 ? 2 : 1, font->font);
        }
        break;
      }
      case kDefineScalingGrid: {
        const std::uint16_t id = in.U16();
        const TSWF_RECT rect = in.Rect();
        SwfBounds grid;
        grid.Add({static_cast<double>(rect.XMin), static_cast<double>(rect.YMin)});
        grid.Add({static_cast<double>(rect.XMax), static_cast<double>(rect.YMax)});
        // Grids without width or height are dropped, so ScalingGrid returns null for them. The
        // first usable grid for an id stands.
        if (grid.xMax > grid.xMin && grid.yMax > grid.yMin) scalingGrids_.try_emplace(id, grid);
        break;
      }
      case kDefineEditText: {
        const std::uint16_t id = in.U16();
        Define(id, EditTextCharacter{ReadDefineEditText(in)});
        break;
      }
      case kDefineVideoStream: {
        const std::uint16_t id = in.U16();
        VideoCharacter video;
        video.frameCount = in.U16();
        video.width = in.U16();
        video.height = in.U16();
        const std::uint8_t flags = in.U8();
        // Bit 0 is smoothing and the next three bits are deblocking: 0x05 means deblocking 2 with
        // smoothing on.
        video.deblocking = (flags >> 1) & 7;
        video.smoothing = (flags & 1) != 0;
        video.codec = in.U8();
        Define(id, std::move(video));
        break;
      }
      case kDefineText:
      case kDefineText2: {
        const std::uint16_t id = in.U16();
        Define(id, TextCharacter{ReadDefineText(in, code == kDefineText2 ? 2 : 1)});
        break;
      }
      default:
        break;
    }
  } catch (const SwfError&) {
    // A definition that cannot be read is left out; the movie goes on without it.
  }
}

const Character* SwfMovie::Find(std::uint16_t id) const {
  const auto found = characters_.find(id);
  return found == characters_.end() ? nullptr : &found->second;
}

// Searches the raw action bytes of frame scripts, init actions and clip events, in the main
// timeline and all sprites. Nothing is decoded, so a match may also be chance bytes: true means
// the text may be used, not that it is.
bool SwfMovie::ScriptsMention(std::string_view text) const {
  const auto holds = [text](const Bytes& actions) {
    return std::search(actions.begin(), actions.end(), text.begin(), text.end()) != actions.end();
  };
  const auto timelineHolds = [&](const Timeline& timeline) {
    for (const FrameScripts& frame : timeline.scripts) {
      if (std::any_of(frame.actions.begin(), frame.actions.end(), holds)) return true;
      for (const InitActions& init : frame.initActions) {
        if (holds(init.actions)) return true;
      }
    }
    for (const auto& frame : timeline.frames) {
      for (const PlaceCommand& place : frame) {
        if (!place.clipEvents) continue;
        for (const ClipEventScript& script : *place.clipEvents) {
          if (holds(script.actions)) return true;
        }
      }
    }
    return false;
  };
  if (timelineHolds(root_)) return true;
  return std::any_of(characters_.begin(), characters_.end(), [&](const auto& entry) {
    const auto* sprite = std::get_if<SpriteCharacter>(&entry.second);
    return sprite != nullptr && timelineHolds(sprite->timeline);
  });
}

std::uint16_t SwfMovie::Exported(const std::string& name, const Timeline* loadedRoot) const {
  // Names are looked up in this movie's exports unless `loadedRoot` is the root of a loaded movie,
  // which then uses its own. A root that is not found falls back to this movie.
  const std::map<std::string, std::uint16_t>* exports = &exports_;
  if (loadedRoot != nullptr) {
    for (const auto& [url, parts] : loadedMovies_) {
      if (parts.root.get() == loadedRoot) exports = &parts.exports;
    }
  }
  // An exact match wins over one that differs in case. Among several of the latter the first in
  // map order is taken, and 0 means the name is not exported.
  const auto found = exports->find(name);
  if (found != exports->end()) return found->second;
  // Players find linkage names whatever their case.
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string wanted = lower(name);
  for (const auto& [exported, id] : *exports) {
    if (lower(exported) == wanted) return id;
  }
  return 0;
}

GeometryHandle SwfMovie::MorphGeometry(std::uint16_t id, std::uint16_t ratio) const {
  const auto key = std::make_pair(id, ratio);
  if (const auto cached = morphCache_.find(key); cached != morphCache_.end()) return cached->second;
  const auto* morph = std::get_if<MorphCharacter>(Find(id));
  if (morph == nullptr) return nullptr;
  // A full cache is emptied at once rather than entry by entry. Geometry already handed out stays
  // valid through its shared pointer.
  if (morphCache_.size() >= kMorphCacheLimit) morphCache_.clear();
  // Ratio 0 gives the start shape and 65535 the end shape, with 32768 just past halfway.
  auto geometry = std::make_shared<const ShapeGeometry>(BuildShapeGeometry(morph->outline.At(ratio / 65535.0)));
  morphCache_.emplace(key, geometry);
  return geometry;
}

BitmapPicture SwfMovie::DecodeBitmap(std::uint16_t id) const {
  BitmapPicture picture;
  const auto* bitmap = std::get_if<BitmapCharacter>(Find(id));
  if (bitmap == nullptr) return picture;
  // Lossless images come first, as their `image` bytes are empty. Data that is not JPEG is handed
  // back still encoded, in foreignImage, without its alpha plane applied.
  if (bitmap->lossless) {
    picture.pixels = DecodeLossless(*bitmap->lossless);
  } else if (KindOfImageData(bitmap->image) != EmbeddedImageKind::Jpeg) {
    picture.foreignImage = bitmap->image;
  } else {
    // DefineBits images leave their tables to the shared JPEG tables tag; the other JPEG tags get
    // an empty span.
    const std::span<const std::uint8_t> tables =
        bitmap->code == kDefineBits ? std::span<const std::uint8_t>(jpegTables_) : std::span<const std::uint8_t>();
    picture.pixels = DecodeJpeg(CleanJpegStream(tables, bitmap->image));
    // The alpha plane needs decoded pixels to work on, so it is skipped when decoding gave none.
    if (picture.pixels && !bitmap->alpha.empty()) ApplyAlphaPlane(*picture.pixels, bitmap->alpha);
  }
  return picture;
}

}  // namespace vela
