/*
 * Loading turns the tags of a movie into a table of characters by id and a root timeline; the
 * lookups below answer from those two. Each root tag goes through one switch in file order:
 * definitions fill the table, placing, frame and script tags go to the root timeline builder. Font
 * info, text settings and video frames amend a character that is already in the table, so they
 * depend on that order, while button colour transforms wait until the tags are through. A tag that
 * raises a read error becomes a damage note and the load goes on. Morph shapes and bitmaps are
 * built from the stored data when asked for.
 */
#include "flash/movie/swf_movie.h"

#include <algorithm>
#include <bit>
#include <cctype>

#include "flash/format/swf_error.h"
#include "flash/format/swf_file.h"

namespace vela {

namespace {

// Morph shapes drawn at many ratios keep at most this many shapes.
constexpr std::size_t kMorphCacheLimit = 512;

// Bits of the flags byte that opens a button record. The bits of the other button states are not
// tested, so a part without the up bit is read and dropped.
constexpr std::uint8_t kButtonStateUp = 0x01;
constexpr std::uint8_t kButtonHasFilters = 0x10;
constexpr std::uint8_t kButtonHasBlendMode = 0x20;

// Callers pass one of the four shape tags, so the default case stands for DefineShape.
int ShapeVersion(SwfTag code) {
  switch (code) {
    case SwfTag::DefineShape2:
      return 2;
    case SwfTag::DefineShape3:
      return 3;
    case SwfTag::DefineShape4:
      return 4;
    default:
      return 1;
  }
}

// Tag bodies are views into the movie's bytes; the copy gives a character data of its own that
// does not depend on them.
Bytes Copy(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

// Reads the records up to the zero flags byte and stops there, leaving the button's actions
// unread. A record is read whole even when its part is not kept, because the next one starts right
// behind it.
ButtonCharacter ReadButton(FieldReader& in, int buttonVersion) {
  ButtonCharacter button;
  // These three bytes come before the first record; left unread, they would be taken for its flags
  // and id.
  if (buttonVersion >= 2) {
    in.U8();   // track as menu
    in.U16();  // offset of the actions
  }
  // A flags byte of 0x21, for example, is an up part (0x01) with a blend mode (0x20) and no
  // filters.
  for (std::uint8_t flags = in.U8(); flags != 0; flags = in.U8()) {
    ButtonPart part;
    part.characterId = in.U16();
    part.depth = in.U16();
    part.matrix = SwfMatrix::From(in.Matrix());
    // The optional fields follow the matrix in this order. Version 1 records have none of them, so
    // their flag bits are ignored there.
    if (buttonVersion >= 2) part.colourTransform = ColorTransform::From(in.CxformWithAlpha());
    if (buttonVersion >= 2 && (flags & kButtonHasFilters)) part.filters = ReadFilters(in);
    if (buttonVersion >= 2 && (flags & kButtonHasBlendMode)) part.blendMode = in.U8();
    if (flags & kButtonStateUp) button.upParts.push_back(part);
  }
  return button;
}

}  // namespace

// Starting with an empty set of tags lets Tags() dereference the pointer before a load and after a
// refused one.
SwfMovie::SwfMovie() : tags_(std::make_shared<MovieTags>()) {}
SwfMovie::~SwfMovie() = default;

Status SwfMovie::LoadFromFile(const std::string& path) {
  Result<Bytes> data = ReadMovieFile(path);
  if (!data.ok()) return data.status();
  return LoadFromMemory(data.value());
}

// A body that cannot be read returns before any member changes. From then on the result is Ok
// whatever the tags hold, and trouble shows in Damage(). Load an object once: the character table
// is not emptied here, so definitions of an earlier load would win over new ones with the same id.
Status SwfMovie::LoadFromMemory(std::span<const std::uint8_t> data) {
  Result<MovieBody> movie = ReadMovieBody(data);
  if (!movie.ok()) return movie.status();
  version_ = movie->version;
  const TFrameInfo& header = movie->frameInfo;
  // The header holds the rate in 256ths of a frame per second: 6144 / 256 gives 24.
  frameRate_ = header.FrameRate > 0 ? header.FrameRate / 256.0 : 0;
  xMin_ = header.FrameSize.XMin;
  yMin_ = header.FrameSize.YMin;
  // Converting to double before the subtraction keeps extreme coordinates from overflowing, and a
  // rectangle with its sides swapped gets size 0 instead of a negative one.
  width_ = std::max(0.0, static_cast<double>(header.FrameSize.XMax) - header.FrameSize.XMin);
  height_ = std::max(0.0, static_cast<double>(header.FrameSize.YMax) - header.FrameSize.YMin);
  // The tags as the file holds them, up to the End tag: scripts must keep the bytes their jumps
  // count, and a damaged tag does not end what the player shows.
  auto tags = std::make_shared<MovieTags>();
  tags->version = version_;
  tags->body = std::move(movie->data);
  // The tags are spans into tags->body, so the body has to be in its final place before the split
  // and must not change afterwards.
  TagRun run = SplitTagRun(std::span<const std::uint8_t>(tags->body).subspan(movie->tagsOffset));
  tags->root = std::move(run.tags);
  tags_ = tags;
  // The builder must exist before the first AddTag, which feeds it, and NoteDamage asks it for the
  // current frame. Both write to the same tagDamage_.
  rootBuilder_ = std::make_unique<TimelineBuilder>(version_, &tagDamage_);
  for (const RawTag& tag : tags_->root) AddTag(tag);
  // Counted while the builder still exists; the cut test below needs the number after it is gone.
  const int shown = rootBuilder_->ShownFrames();
  root_ = rootBuilder_->Finish();
  root_.bytes = movie->fileLength;
  root_.storedBytes = data.size();
  root_.width = width_;
  root_.height = height_;
  // From here on AddTag must not be given a timeline tag, since it would use the null builder.
  rootBuilder_.reset();
  // A movie that ends between two tags without its End tag is cut only when frames are missing.
  if (!movie->expandedWhole || run.end == TagRunEnd::Cut ||
      (run.end == TagRunEnd::DataEnd && shown < header.FrameCount)) {
    // With 12 frames shown and 13 in the header this reads "after frame 12 of 13". When more
    // frames are shown than the header says, 15 against 13, the larger number is used for both:
    // "15 of 15".
    damage_.push_back(shown == 0 ? std::string("the movie is cut before the end of its first frame")
                                 : "the movie is cut after frame " + std::to_string(shown) + " of " +
                                       std::to_string(std::max<int>(shown, header.FrameCount)));
  }
  if (tagDamage_.Count() > 0) damage_.push_back(tagDamage_.Text());

  // Done after all tags so that a transform tag may stand before or after its button. Ids that
  // name no character or another kind are skipped.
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

// Keeps one line per kind, in the order first noted, however often it comes up.
void SwfMovie::NoteLeftOut(const std::string& what) {
  if (std::find(leftOut_.begin(), leftOut_.end(), what) == leftOut_.end()) leftOut_.push_back(what);
}

const SwfBounds* SwfMovie::ScalingGrid(std::uint16_t id) const {
  const auto found = scalingGrids_.find(id);
  return found == scalingGrids_.end() ? nullptr : &found->second;
}

// Fonts without glyphs are passed over, since nothing could be drawn with them. The exact style
// ends the search at once; otherwise the first font met with the name is returned, and with
// several that follows the order of the hash table, not of the ids.
const FontDefinition* SwfMovie::FindFont(const std::string& name, bool bold, bool italic) const {
  auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             // tolower is undefined for negative values, which bytes above 127 would be where char
             // is signed.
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

void SwfMovie::Define(std::uint16_t id, const Character& character) {
  // The first definition of an id stands, as in players.
  characters_.try_emplace(id, character);
}

// Applies one tag to the movie. Definitions call Define as their last step, so one that fails
// halfway leaves no half-read character behind.
void SwfMovie::AddTag(const RawTag& tag) {
  const SwfTag code = tag.code;
  const std::span<const std::uint8_t> body = tag.body;
  ByteReader bytes(body);
  FieldReader in(bytes, version_);
  try {
    switch (code) {
      // A frame whose stream is not defined yet is dropped, and the first data for a frame number
      // stands.
      case SwfTag::DefineVideoFrame: {
        const std::uint16_t id = in.U16();
        const std::uint16_t frame = in.U16();
        const auto found = characters_.find(id);
        if (found == characters_.end()) break;
        if (auto* video = std::get_if<VideoCharacter>(&found->second))
          video->frames.try_emplace(frame, Copy(in.Rest()));
        break;
      }
      case SwfTag::ShowFrame:
      case SwfTag::End:
      case SwfTag::PlaceObject:
      case SwfTag::PlaceObject2:
      case SwfTag::PlaceObject3:
      case SwfTag::PlaceObject4:
      case SwfTag::RemoveObject:
      case SwfTag::RemoveObject2:
      case SwfTag::DoAction:
      case SwfTag::DoInitAction:
      case SwfTag::FrameLabel:
        // Only root tags reach this case: DefineSprite gives its tags to its own builder and
        // passes AddTag nothing but video frames.
        rootBuilder_->Add(tag);
        break;
      case SwfTag::FileAttributes:
        // Bit 0x08 of the first byte marks an ActionScript 3 movie. Nothing here clears the flag
        // again, and a DoABC tag sets it even without this bit.
        if (!body.empty() && (body[0] & 0x08)) actionScript3_ = true;
        break;
      case SwfTag::DoABC:
      case SwfTag::DoABC2:
        actionScript3_ = true;
        break;
      case SwfTag::ScriptLimits:
        // The limit is the first 16-bit value of the tag. A shorter body is ignored without a
        // damage note, and a later tag replaces the value.
        if (body.size() >= 2) maxRecursion_ = in.U16();
        break;
      case SwfTag::DefineSound:
        soundIds_.insert(in.U16());
        break;
      case SwfTag::ExportAssets: {
        for (std::size_t count = in.U16(); count > 0; --count) {
          // The id needs a statement of its own: it comes before the name in the tag, and the
          // order in which call arguments are evaluated is not fixed. The first export of a name
          // stands, and those read before an error are kept.
          const std::uint16_t id = in.U16();
          exports_.emplace(in.String(), id);
        }
        break;
      }
      case SwfTag::ImportAssets:
      case SwfTag::ImportAssets2: {
        Import import;
        import.url = in.String();
        if (code == SwfTag::ImportAssets2) (void)in.U16();  // reserved
        for (std::size_t count = in.U16(); count > 0; --count) {
          const std::uint16_t id = in.U16();
          import.symbols.emplace_back(id, in.String());
        }
        // Reached when the whole list was read, so a list that fails halfway adds no import,
        // unlike the exports above.
        imports_.push_back(std::move(import));
        break;
      }
      case SwfTag::SetBackgroundColor:
        // The first colour stands. The flag is set after the read, so a tag that fails here leaves
        // the way open for a later one.
        if (!backgroundSet_) background_ = in.Rgb();
        backgroundSet_ = true;
        break;
      case SwfTag::DefineShape:
      case SwfTag::DefineShape2:
      case SwfTag::DefineShape3:
      case SwfTag::DefineShape4: {
        const std::uint16_t id = in.U16();
        const ShapeOutline outline = ReadDefineShape(in, ShapeVersion(code));
        // A cut outline does not throw: the damage is noted and the part that was read is still
        // defined.
        if (outline.cut) NoteDamage(code, kStreamReadError);
        Define(id, ShapeCharacter{std::make_shared<const ShapeGeometry>(BuildShapeGeometry(outline))});
        break;
      }
      case SwfTag::DefineMorphShape:
      case SwfTag::DefineMorphShape2: {
        const std::uint16_t id = in.U16();
        // The outline is kept as read; MorphGeometry builds a shape from it for each ratio asked
        // for.
        MorphOutline morph = ReadDefineMorphShape(in, code == SwfTag::DefineMorphShape2 ? 2 : 1);
        if (morph.cut) NoteDamage(code, kStreamReadError);
        Define(id, MorphCharacter{std::move(morph)});
        break;
      }
      case SwfTag::JPEGTables:
        // The first tables stand. DecodeBitmap joins them to DefineBits images, which do not carry
        // their own.
        if (jpegTables_.empty()) jpegTables_.assign(body.begin(), body.end());
        break;
      case SwfTag::DefineBits:
      case SwfTag::DefineBitsJPEG2: {
        BitmapCharacter bitmap;
        bitmap.code = code;
        const std::uint16_t id = in.U16();
        bitmap.image = Copy(in.Rest());
        Define(id, std::move(bitmap));
        break;
      }
      case SwfTag::DefineBitsJPEG3:
      case SwfTag::DefineBitsJPEG4: {
        BitmapCharacter bitmap;
        bitmap.code = code;
        const std::uint16_t id = in.U16();
        // The size marks where the image ends and the alpha plane begins. In a DefineBitsJPEG3
        // body of 1000 bytes with size 700, the id and size take 6, which leaves 294 for the
        // alpha.
        const std::uint32_t size = in.U32();
        if (code == SwfTag::DefineBitsJPEG4) in.U16();  // deblocking
        bitmap.image = Copy(in.Take(size));
        bitmap.alpha = Copy(in.Rest());
        Define(id, std::move(bitmap));
        break;
      }
      case SwfTag::DefineBitsLossless:
      case SwfTag::DefineBitsLossless2: {
        std::shared_ptr<TSWF_TAG_DefineBitsLossless> lossless;
        if (code == SwfTag::DefineBitsLossless2) {
          lossless = std::make_shared<TSWF_TAG_DefineBitsLossless2>();
        } else {
          lossless = std::make_shared<TSWF_TAG_DefineBitsLossless>();
        }
        lossless->SetLength(static_cast<std::int32_t>(body.size()));
        // The record reads the character id itself, so nothing may be taken from the body before
        // this call.
        if (!lossless->ReadBody(bytes)) {
          NoteDamage(code, kStreamReadError);
          break;
        }
        // Copied out first, because the pointer is empty once it has moved into the bitmap.
        const std::uint16_t id = lossless->CharacterId;
        BitmapCharacter bitmap;
        bitmap.code = code;
        bitmap.lossless = std::move(lossless);
        Define(id, std::move(bitmap));
        break;
      }
      case SwfTag::DefineSprite: {
        const std::uint16_t id = in.U16();
        in.U16();  // the frame count of the header; the ShowFrame tags decide
        TimelineBuilder builder(version_, &tagDamage_, id);
        const std::span<const std::uint8_t> stream = in.Rest();
        const TagRun inner = SplitTagRun(stream);
        // Video frames inside a sprite also go to AddTag, since they belong to a stream in the
        // character table. Other tags reach just the sprite's builder, and the loop ends when it
        // refuses more.
        for (const RawTag& spriteTag : inner.tags) {
          if (spriteTag.code == SwfTag::DefineVideoFrame) AddTag(spriteTag);
          if (!builder.Add(spriteTag)) break;
        }
        // The sprite is still defined below with the tags that came before the cut.
        if (inner.end == TagRunEnd::Cut) NoteDamage(code, "its tags are cut");
        SpriteCharacter sprite{builder.Finish()};
        // Counts the tag stream without the id and frame count: a body of 104 bytes gives 100.
        sprite.timeline.bytes = stream.size();
        Define(id, std::move(sprite));
        break;
      }
      case SwfTag::DefineButton:
      case SwfTag::DefineButton2: {
        const std::uint16_t id = in.U16();
        Define(id, ReadButton(in, code == SwfTag::DefineButton2 ? 2 : 1));
        break;
      }
      case SwfTag::DefineButtonCxform: {
        const std::uint16_t id = in.U16();
        std::vector<ColorTransform> transforms;
        while (!in.AtEnd()) transforms.push_back(ColorTransform::From(in.Cxform()));
        buttonTransforms_.emplace_back(id, std::move(transforms));
        break;
      }
      case SwfTag::DefineFont: {
        const std::uint16_t id = in.U16();
        Define(id, FontCharacter{ReadDefineFont(in)});
        break;
      }
      case SwfTag::DefineFont2:
      case SwfTag::DefineFont3: {
        const std::uint16_t id = in.U16();
        Define(id, FontCharacter{ReadDefineFont2(in, code == SwfTag::DefineFont3 ? 3 : 2)});
        break;
      }
      case SwfTag::DefineFont4: {
        const std::uint16_t id = in.U16();
        Define(id, FontCharacter{ReadDefineFont4(in)});
        break;
      }
      case SwfTag::DefineFontInfo:
      case SwfTag::DefineFontInfo2: {
        const std::uint16_t id = in.U16();
        const auto found = characters_.find(id);
        // Font info fills in a font that is already defined; before its font it has no effect.
        if (found == characters_.end()) break;
        if (auto* font = std::get_if<FontCharacter>(&found->second)) {
          ReadDefineFontInfo(in, code == SwfTag::DefineFontInfo2 ? 2 : 1, font->font);
        }
        break;
      }
      case SwfTag::DefineScalingGrid: {
        const std::uint16_t id = in.U16();
        const TSWF_RECT rect = in.Rect();
        SwfBounds grid;
        grid.Add({static_cast<double>(rect.XMin), static_cast<double>(rect.YMin)});
        grid.Add({static_cast<double>(rect.XMax), static_cast<double>(rect.YMax)});
        // A grid without width or height is dropped, so ScalingGrid answers as if the tag were
        // absent. Otherwise the first grid of an id stands.
        if (grid.xMax > grid.xMin && grid.yMax > grid.yMin) scalingGrids_.try_emplace(id, grid);
        break;
      }
      case SwfTag::DefineEditText: {
        const std::uint16_t id = in.U16();
        Define(id, EditTextCharacter{ReadDefineEditText(in)});
        break;
      }
      case SwfTag::CSMTextSettings: {
        const std::uint16_t id = in.U16();
        const std::uint8_t flags = in.U8();
        const std::uint32_t thickness = in.U32();
        const std::uint32_t sharpness = in.U32();
        const auto found = characters_.find(id);
        if (found == characters_.end()) break;
        // The settings count when the top two bits hold 1. Bits 3 to 5 are the grid fit, capped at
        // 2: flags 0x48 give 1, and 0x78 gives 7, stored as 2.
        if (auto* edit = std::get_if<EditTextCharacter>(&found->second); edit && (flags >> 6) == 1) {
          edit->field.advancedAntiAlias = true;
          edit->field.gridFit = std::min<std::uint8_t>((flags >> 3) & 7, 2);
          // The 32 bits are the float itself, not a number to convert: 0x3F800000 becomes 1.0.
          edit->field.thickness = std::bit_cast<float>(thickness);
          edit->field.sharpness = std::bit_cast<float>(sharpness);
        }
        break;
      }
      case SwfTag::DefineVideoStream: {
        const std::uint16_t id = in.U16();
        VideoCharacter video;
        video.frameCount = in.U16();
        video.width = in.U16();
        video.height = in.U16();
        const std::uint8_t flags = in.U8();
        // Bit 0 is smoothing and the three bits above it are deblocking: flags 0x05 give
        // deblocking 2 with smoothing on.
        video.deblocking = (flags >> 1) & 7;
        video.smoothing = (flags & 1) != 0;
        video.codec = in.U8();
        Define(id, std::move(video));
        break;
      }
      case SwfTag::DefineText:
      case SwfTag::DefineText2: {
        const std::uint16_t id = in.U16();
        Define(id, TextCharacter{ReadDefineText(in, code == SwfTag::DefineText2 ? 2 : 1)});
        break;
      }
      // Tags without a case are passed over silently and do not count as damage.
      default:
        break;
    }
  } catch (const SwfError& error) {
    // A definition that cannot be read is left out; the movie goes on without it.
    NoteDamage(code, error.what());
  }
}

// The frame noted is the count of root frames shown so far, also for a sprite's own damage.
// Without a root builder it is 0.
void SwfMovie::NoteDamage(SwfTag code, const std::string& why) {
  tagDamage_.Note(code, rootBuilder_ ? rootBuilder_->ShownFrames() : 0, 0, why);
}

// The pointer leads into the table itself. Adding characters does not move it, but removing its
// entry would end it.
const Character* SwfMovie::Find(std::uint16_t id) const {
  const auto found = characters_.find(id);
  return found == characters_.end() ? nullptr : &found->second;
}

// Searches the raw bytes of the compiled actions, so a longer word that contains the text counts
// as well: "foo" is found in "foobar". A hit means the name may be used, not that it is.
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
    // Clip event scripts belong to the tag that places a clip, so they are found in the frames and
    // not among the frame scripts.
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
  // Sprites are searched whether or not anything places them, since a script could attach them
  // later.
  return std::any_of(characters_.begin(), characters_.end(), [&](const auto& entry) {
    const auto* sprite = std::get_if<SpriteCharacter>(&entry.second);
    return sprite != nullptr && timelineHolds(sprite->timeline);
  });
}

std::uint16_t SwfMovie::Exported(const std::string& name, const Timeline* loadedRoot) const {
  const std::map<std::string, std::uint16_t>* exports = &exports_;
  if (loadedRoot != nullptr) {
    // Loaded movies are told apart by the address of their root timeline. A root that matches none
    // leaves this movie's own exports in use.
    for (const auto& [url, parts] : loadedMovies_) {
      if (parts.root.get() == loadedRoot) exports = &parts.exports;
    }
  }
  const auto found = exports->find(name);
  if (found != exports->end()) return found->second;
  // Players find linkage names whatever their case.
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string wanted = lower(name);
  // The map is sorted by byte, so the first match is predictable: with "Ball" and "ball" exported,
  // "BALL" finds "Ball", as capitals sort first.
  for (const auto& [exported, id] : *exports) {
    if (lower(exported) == wanted) return id;
  }
  return 0;
}

GeometryHandle SwfMovie::MorphGeometry(std::uint16_t id, std::uint16_t ratio) const {
  const auto key = std::make_pair(id, ratio);
  if (const auto cached = morphCache_.find(key); cached != morphCache_.end()) return cached->second;
  // get_if gives null for a null pointer too, so an unknown id and a character of another kind end
  // the same way, and neither enters the cache.
  const auto* morph = std::get_if<MorphCharacter>(Find(id));
  if (morph == nullptr) return nullptr;
  // The whole cache is dropped at the limit. Shapes still in use live on through their shared
  // handles.
  if (morphCache_.size() >= kMorphCacheLimit) morphCache_.clear();
  // Dividing by 65535 makes the highest ratio exactly 1, the end shape; 0 gives the start shape.
  auto geometry = std::make_shared<const ShapeGeometry>(BuildShapeGeometry(morph->outline.At(ratio / 65535.0)));
  morphCache_.emplace(key, geometry);
  return geometry;
}

// Decodes anew on each call. Lossless data is tested first because its image bytes are empty and
// would tell nothing about the kind.
BitmapPicture SwfMovie::DecodeBitmap(std::uint16_t id) const {
  BitmapPicture picture;
  const auto* bitmap = std::get_if<BitmapCharacter>(Find(id));
  if (bitmap == nullptr) return picture;
  if (bitmap->lossless) {
    picture.pixels = DecodeLossless(*bitmap->lossless);
  } else if (KindOfImageData(bitmap->image) != EmbeddedImageKind::Jpeg) {
    // A view into the character's own bytes, not a copy, so it must not outlive the movie.
    picture.foreignImage = bitmap->image;
  } else {
    const std::span<const std::uint8_t> tables = bitmap->code == SwfTag::DefineBits
                                                     ? std::span<const std::uint8_t>(jpegTables_)
                                                     : std::span<const std::uint8_t>();
    picture.pixels = DecodeJpeg(CleanJpegStream(tables, bitmap->image));
    // The alpha plane goes onto decoded JPEG pixels; PNG and GIF data leaves above without it.
    if (picture.pixels && !bitmap->alpha.empty()) ApplyAlphaPlane(*picture.pixels, bitmap->alpha);
  }
  return picture;
}

}  // namespace vela
