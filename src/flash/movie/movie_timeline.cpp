/*
 * Turns the control tags of a movie or sprite into a Timeline. SplitTags cuts a sprite body into
 * tags, whose bodies still point into the caller's data; TimelineBuilder takes tags in file order
 * through Add, and Finish hands over the result. Display list tags pass through ReadCommand and
 * gather in the current frame until ShowFrame closes it. Damage inside a tag surfaces as SwfError
 * and is caught here, so the fields or scripts read before it are kept.
 */
#include "flash/movie/movie_timeline.h"

#include "flash/movie/field_reader.h"
#include "flash/format/swf_error.h"

namespace vela {

namespace {

// Bits of the first flag byte. 0x06 places a new character with a matrix, 0x05 gives the object
// already at the depth a new matrix, and 0x07 replaces its character as well.
constexpr std::uint8_t kHasClipActions = 0x80;
constexpr std::uint8_t kHasClipDepth = 0x40;
constexpr std::uint8_t kHasName = 0x20;
constexpr std::uint8_t kHasRatio = 0x10;
constexpr std::uint8_t kHasColourTransform = 0x08;
constexpr std::uint8_t kHasMatrix = 0x04;
constexpr std::uint8_t kHasCharacter = 0x02;
constexpr std::uint8_t kMove = 0x01;

// Second flag byte of PlaceObject3.
constexpr std::uint8_t kHasOpaqueBackground = 0x40;
constexpr std::uint8_t kHasVisible = 0x20;
constexpr std::uint8_t kHasImage = 0x10;
constexpr std::uint8_t kHasClassName = 0x08;
constexpr std::uint8_t kHasCacheAsBitmap = 0x04;
constexpr std::uint8_t kHasBlendMode = 0x02;
constexpr std::uint8_t kHasFilterList = 0x01;

void SkipString(FieldReader& in) {
  while (in.U8() != 0) {
  }
}

std::string ReadString(FieldReader& in) {
  std::string text;
  for (std::uint8_t c = in.U8(); c != 0; c = in.U8()) text.push_back(static_cast<char>(c));
  return text;
}

// Two bytes up to version 5, four from version 6. The zero that ends the list of clip events has
// the same width, so it is read through here too.
std::uint32_t EventFlags(FieldReader& in) {
  if (in.SwfVersion() <= 5) return in.U16();
  return in.U32();
}

// The scripts a sprite runs on its events; what cannot be read ends the list.
std::shared_ptr<const ClipEventScripts> ReadClipEvents(FieldReader& in) {
  auto scripts = std::make_shared<ClipEventScripts>();
  try {
    // A reserved field and the union of all the events come before the records. Neither is needed,
    // but both must be read to reach the first record.
    in.U16();
    EventFlags(in);
    for (std::uint32_t events = EventFlags(in); events != 0; events = EventFlags(in)) {
      std::uint32_t size = in.U32();
      // For a key press the size counts the key code byte in front of the actions: a size of 13
      // means one key byte and 12 bytes of actions.
      if (events & clip_events::kKeyPress) {
        in.U8();
        size = size > 0 ? size - 1 : 0;
      }
      // The assign below takes `size` bytes straight from the buffer with no check of its own, so
      // this call has to stay ahead of it.
      in.Count(size, 1);
      ByteReader& bytes = in.Bytes();
      ClipEventScript script;
      script.events = events;
      script.actions.assign(bytes.Current(), bytes.Current() + size);
      bytes.Skip(size);
      scripts->push_back(std::move(script));
    }
  } catch (const SwfError&) {
  }
  if (scripts->empty()) return nullptr;
  return scripts;
}

// PlaceObject2, 3 and 4.
void ReadPlaceObject2(FieldReader& in, bool extended, PlaceCommand& command, bool& read) {
  // The optional fields carry no lengths, so each one flagged must be read in this order, even if
  // its value is dropped; skipping one would shift all that follow. `read` is set as soon as depth
  // and move are known, which lets the command survive damage further on.
  const std::uint8_t flags = in.U8();
  const std::uint8_t more = extended ? in.U8() : 0;
  command.depth = in.U16();
  command.move = (flags & kMove) != 0;
  read = true;
  const bool hasCharacter = (flags & kHasCharacter) != 0;
  // A class name sits between the depth and the character id. It is read past and not kept.
  if ((more & kHasClassName) || ((more & kHasImage) && !hasCharacter)) SkipString(in);
  if (hasCharacter) command.characterId = in.U16();
  if (flags & kHasMatrix) command.matrix = in.Matrix();
  if (flags & kHasColourTransform) command.colourTransform = in.Cxform(true);
  if (flags & kHasRatio) command.ratio = in.U16();
  if (flags & kHasName) command.name = ReadString(in);
  if (flags & kHasClipDepth) command.clipDepth = in.U16();
  if (extended) {
    if (more & kHasFilterList) command.filters = ReadFilters(in);
    if (more & kHasBlendMode) command.blendMode = in.U8();
    // Some writers end the tag where this byte belongs.
    if ((more & kHasCacheAsBitmap) && !in.Bytes().AtEnd()) in.U8();
    if (more & kHasVisible) command.visible = in.U8() != 0;
    if (more & kHasOpaqueBackground) command.opaqueBackground = in.Rgba();
  }
  // Comes last in the tag, and ReadClipEvents catches its own errors, so broken scripts do not
  // cost the command its other fields.
  if (flags & kHasClipActions) command.clipEvents = ReadClipEvents(in);
}

// A command, or none when the tag is not a display list command or too damaged to say where.
std::optional<PlaceCommand> ReadCommand(const RawTag& tag, std::uint8_t swfVersion) {
  ByteReader bytes(tag.body);
  FieldReader in(bytes, swfVersion);
  PlaceCommand command;
  bool read = false;  // the depth and the kind are known
  try {
    switch (tag.code) {
      case tag_codes::kPlaceObject:
        command.characterId = in.U16();
        command.depth = in.U16();
        read = true;
        command.matrix = in.Matrix();
        // This oldest form has no flags: a colour transform is there if bytes remain after the
        // matrix.
        if (!in.Bytes().AtEnd()) command.colourTransform = in.Cxform(false);
        break;
      case tag_codes::kPlaceObject2:
        ReadPlaceObject2(in, false, command, read);
        break;
      case tag_codes::kPlaceObject3:
      case tag_codes::kPlaceObject4:
        ReadPlaceObject2(in, true, command, read);
        break;
      case tag_codes::kRemoveObject:
        command.kind = PlaceCommand::Kind::Remove;
        // The character id comes before the depth and is read only to get past it; removal goes by
        // depth.
        in.U16();
        command.depth = in.U16();
        read = true;
        break;
      case tag_codes::kRemoveObject2:
        command.kind = PlaceCommand::Kind::Remove;
        command.depth = in.U16();
        read = true;
        break;
      default:
        return std::nullopt;
    }
  } catch (const SwfError&) {
    // The fields read before the damage still apply.
  }
  if (!read) return std::nullopt;
  return command;
}

}  // namespace

std::vector<RawTag> SplitTags(std::span<const std::uint8_t> data) {
  std::vector<RawTag> tags;
  ByteReader in(data);
  while (!in.AtEnd()) {
    std::uint16_t word = 0;
    if (!in.ReadU16(word)) break;
    // The upper ten bits are the code, the lower six the length; a length of 63 means the real one
    // follows in 32 bits. The word 0x0686 is code 26 (PlaceObject2) with a body of 6 bytes.
    std::uint32_t length = word & 63u;
    if (length == 63 && !in.ReadU32(length)) break;
    // Must come before subspan, which requires the range to lie inside the data.
    if (length > in.Remaining()) break;
    const RawTag tag{static_cast<std::uint16_t>(word >> 6), data.subspan(in.Position(), length)};
    in.Skip(length);
    if (tag.code == tag_codes::kEnd) break;
    tags.push_back(tag);
  }
  return tags;
}

bool TimelineBuilder::Add(const RawTag& tag) {
  switch (tag.code) {
    case tag_codes::kEnd:
      return false;
    case tag_codes::kShowFrame:
      // Frames and scripts are pushed in pairs, so one index serves both. A moved-from vector has
      // no promised content, hence the clear; the new FrameScripts also resets actionsFirst.
      timeline_.frames.push_back(std::move(frame_));
      timeline_.scripts.push_back(std::move(scripts_));
      frame_.clear();
      scripts_ = FrameScripts();
      return true;
    case tag_codes::kDoAction:
      // True only for a script ahead of every display list command of its frame: DoAction,
      // PlaceObject2, DoAction sets it, while PlaceObject2, DoAction does not.
      if (scripts_.actions.empty() && frame_.empty()) scripts_.actionsFirst = true;
      scripts_.actions.emplace_back(tag.body.begin(), tag.body.end());
      anyScripts_ = true;
      return true;
    case tag_codes::kDoInitAction:
      if (tag.body.size() >= 2) {
        InitActions init;
        // The sprite id is little-endian: the bytes 05 01 give 261. A body too short to hold it is
        // ignored.
        init.spriteId = static_cast<std::uint16_t>(tag.body[0] | (tag.body[1] << 8));
        init.actions.assign(tag.body.begin() + 2, tag.body.end());
        scripts_.initActions.push_back(std::move(init));
        anyScripts_ = true;
      }
      return true;
    case tag_codes::kFrameLabel: {
      std::string label;
      for (std::uint8_t c : tag.body) {
        if (c == 0) break;
        label.push_back(static_cast<char>(c));
      }
      // The number of closed frames is the index, from 0, of the frame being built: a label in the
      // third frame gets 2.
      timeline_.labels.emplace_back(std::move(label), static_cast<int>(timeline_.frames.size()));
      return true;
    }
    default:
      break;
  }
  if (std::optional<PlaceCommand> command = ReadCommand(tag, swfVersion_)) frame_.push_back(std::move(*command));
  return true;
}

// Meant to be called once per builder: the timeline is moved out, and anyScripts_ is not reset.
Timeline TimelineBuilder::Finish() {
  if (timeline_.frames.empty()) {
    timeline_.frames.push_back(std::move(frame_));
    timeline_.scripts.push_back(std::move(scripts_));
  }
  // Without any script the list is dropped, and ScriptsOf then returns null for every frame.
  if (!anyScripts_) timeline_.scripts.clear();
  frame_.clear();
  scripts_ = FrameScripts();
  return std::move(timeline_);
}

}  // namespace vela
