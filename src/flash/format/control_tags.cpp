/*
 * Reads, writes and dumps the bodies of the tags that set the background, place or remove
 * characters, or have no body. The place and remove tags are parsed by shared field-reader
 * functions, and the values are then copied into the tag's members; writing emits those members in
 * file order. A body counts as valid for these tags when parsing succeeds and no bytes are left
 * over. Create checks the declared length for tags of fixed size before handing the real size to
 * the base class.
 */
#include "flash/format/control_tags.h"

#include "flash/format/dump_text.h"
#include "flash/format/place_object.h"
#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr const char* kInvalidTagLength = "Invalid Tag Length.";
constexpr const char* kInvalidTagSize = "Invalid tag size.";
constexpr const char* kIndent = "        ";

// The indent matches the eight spaces that the tag dumps put before their own lines.
std::string NestedDump(const TSWF_TYPE& record) {
  std::string text;
  record.Dump(kIndent, text);
  return text;
}

// Reads a body with `read`: true when it could be read and nothing is left over.
template <typename Read>
bool ReadWhole(ByteReader& stream, std::uint8_t version, const Read& read) {
  FieldReader in(stream, version);
  try {
    // `read` should fill local variables where it can: anything it assigns stays assigned even if
    // the body is then refused.
    read(in);
  } catch (const SwfError&) {
    // Handles just SwfError; other exceptions pass through to the caller.
    return false;
  }
  // Trailing bytes make the body invalid, even though its fields were all read.
  return in.AtEnd();
}

}  // namespace

// ---- SetBackgroundColor

Status TSWF_TAG_SetBackgroundColor::Create(std::int32_t length, std::uint8_t version) {
  // Length 0 is accepted too and becomes 3, the size of one RGB colour. Any other length, such as
  // 4, is an error.
  if (length != 0 && length != 3) return Status::Error(kInvalidTagLength);
  return TSWF_TAG::Create(3, version);
}

bool TSWF_TAG_SetBackgroundColor::ReadBody(ByteReader& stream) {
  BackgroundColor.Read(stream);
  return true;
}

bool TSWF_TAG_SetBackgroundColor::WriteBody(ByteWriter& stream) {
  BackgroundColor.Write(stream);
  return true;
}

void TSWF_TAG_SetBackgroundColor::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(NestedDump(BackgroundColor));
  result = lines.Text();
}

// ---- PlaceObject

bool TSWF_TAG_PlaceObject::ReadBody(ByteReader& stream) {
  PlaceObjectFields place;
  const auto read = [&](FieldReader& in) { ReadPlaceObject(in, SwfTag::PlaceObject, place); };
  // Nothing has been copied into the tag yet, so a refused body leaves its old values in place.
  if (!ReadWhole(stream, Version, read)) return false;
  // These three are used without a check: a PlaceObject body has no flags that could leave them
  // out, so a successful read must have filled them.
  CharacterId = *place.characterId;
  Depth = *place.depth;
  Matrix = *place.matrix;
  HasColorTransform = place.colourTransform.has_value();
  // Without a colour transform in the body the old one stays stored; HasColorTransform keeps it
  // out of writes and dumps.
  if (HasColorTransform) ColorTransform = *place.colourTransform;
  return true;
}

bool TSWF_TAG_PlaceObject::WriteBody(ByteWriter& stream) {
  stream.WriteU16(CharacterId);
  stream.WriteU16(Depth);
  Matrix.Write(stream);
  // The body holds no flag for the colour transform, so a reader can tell it is there only from
  // bytes remaining. It has to stay last.
  if (HasColorTransform) ColorTransform.Write(stream);
  return true;
}

void TSWF_TAG_PlaceObject::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(Format("        CharacterId  : %d", CharacterId));
  lines.Add(Format("        Depth: %d", Depth));
  lines.Add("        Matrix Data: ");
  lines.Add(NestedDump(Matrix));
  lines.Add(Format("        HasColorTransform: %d", HasColorTransform ? 1 : 0));
  if (HasColorTransform) {
    lines.Add("        ColorTransform Data: ");
    lines.Add(NestedDump(ColorTransform));
  }
  result = lines.Text();
}

// ---- PlaceObject2

TSWF_TAG& TSWF_TAG_PlaceObject2::SetVersion(std::uint8_t version) {
  TSWF_TAG::SetVersion(version);
  // The nested records keep a version of their own. ClipActions in particular sizes its event
  // flags by it, so it must match the tag's before a read or write.
  Matrix.SetVersion(version);
  ColorTransform.SetVersion(version);
  ClipActions.SetVersion(version);
  return *this;
}

bool TSWF_TAG_PlaceObject2::ReadBody(ByteReader& stream) {
  PlaceObjectFields place;
  const auto read = [&](FieldReader& in) { ReadPlaceObject(in, SwfTag::PlaceObject2, place); };
  if (!ReadWhole(stream, Version, read)) return false;
  // The flags are rebuilt from the values that were found, so after a read they agree with the
  // members filled below.
  PlaceFlagHasClipActions = place.clipActions.has_value();
  PlaceFlagHasClipDepth = place.clipDepth.has_value();
  PlaceFlagHasName = place.name.has_value();
  PlaceFlagHasRatio = place.ratio.has_value();
  PlaceFlagHasColorTransform = place.colourTransform.has_value();
  PlaceFlagHasMatrix = place.matrix.has_value();
  PlaceFlagHasCharacter = place.characterId.has_value();
  PlaceFlagMove = place.move;
  // Depth is the one value without a presence flag; a successful read must have supplied it.
  Depth = *place.depth;
  CharacterId = place.characterId.value_or(0);
  // An absent matrix or colour transform keeps its earlier value, while an absent id, ratio, name
  // or clip depth is reset. In both cases the flag tells whether the member counts.
  if (place.matrix) Matrix = *place.matrix;
  if (place.colourTransform) ColorTransform = *place.colourTransform;
  Ratio = place.ratio.value_or(0);
  Name.Value = place.name.value_or("");
  ClipDepth = place.clipDepth.value_or(0);
  // Actions are decoded last, so if this fails the tag returns false with its other members
  // already replaced.
  return !place.clipActions || ClipActions.Take(*place.clipActions);
}

bool TSWF_TAG_PlaceObject2::WriteBody(ByteWriter& stream) {
  // For example, a tag with a character, a matrix and a name gets 0x02 + 0x04 + 0x20 = 0x26. The
  // flags come from the members as set, so filling in Matrix without its flag writes no matrix.
  const std::uint8_t flags = static_cast<std::uint8_t>(
      (PlaceFlagHasClipActions ? 0x80 : 0) | (PlaceFlagHasClipDepth ? 0x40 : 0) | (PlaceFlagHasName ? 0x20 : 0) |
      (PlaceFlagHasRatio ? 0x10 : 0) | (PlaceFlagHasColorTransform ? 0x08 : 0) | (PlaceFlagHasMatrix ? 0x04 : 0) |
      (PlaceFlagHasCharacter ? 0x02 : 0) | (PlaceFlagMove ? 0x01 : 0));
  stream.WriteU8(flags);
  stream.WriteU16(Depth);
  // From here on the optional fields follow in rising order of their flag bits, 0x02 up to 0x80.
  // Since nothing else marks where a field starts, the order and the conditions must match the
  // flag byte.
  if (PlaceFlagHasCharacter) stream.WriteU16(CharacterId);
  if (PlaceFlagHasMatrix) Matrix.Write(stream);
  if (PlaceFlagHasColorTransform) ColorTransform.Write(stream);
  if (PlaceFlagHasRatio) stream.WriteU16(Ratio);
  if (PlaceFlagHasName) Name.Write(stream);
  if (PlaceFlagHasClipDepth) stream.WriteU16(ClipDepth);
  if (PlaceFlagHasClipActions) ClipActions.Write(stream);
  return true;
}

void TSWF_TAG_PlaceObject2::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(Format("        PlaceFlagHasClipActions    : %d", PlaceFlagHasClipActions ? 1 : 0));
  lines.Add(Format("        PlaceFlagHasClipDepth      : %d", PlaceFlagHasClipDepth ? 1 : 0));
  lines.Add(Format("        PlaceFlagHasName           : %d", PlaceFlagHasName ? 1 : 0));
  lines.Add(Format("        PlaceFlagHasRatio          : %d", PlaceFlagHasRatio ? 1 : 0));
  lines.Add(Format("        PlaceFlagHasColorTransform : %d", PlaceFlagHasColorTransform ? 1 : 0));
  lines.Add(Format("        PlaceFlagHasMatrix         : %d", PlaceFlagHasMatrix ? 1 : 0));
  lines.Add(Format("        PlaceFlagHasCharacter      : %d", PlaceFlagHasCharacter ? 1 : 0));
  lines.Add(Format("        PlaceFlagMove              : %d", PlaceFlagMove ? 1 : 0));
  lines.Add(Format("        Depth : %d", Depth));
  // Optional values are listed only when their flag is set, so values kept from an earlier read do
  // not show up.
  if (PlaceFlagHasCharacter) lines.Add(Format("        CharacterId : %d", CharacterId));
  if (PlaceFlagHasMatrix) {
    lines.Add("        Matrix Data: ");
    lines.Add(TrimRight(NestedDump(Matrix)));
  }
  if (PlaceFlagHasColorTransform) {
    lines.Add("        ColorTransform Data: ");
    lines.Add(NestedDump(ColorTransform));
  }
  if (PlaceFlagHasRatio) lines.Add(Format("        Ratio : %d", Ratio));
  if (PlaceFlagHasName) lines.Add(Format("        Name : \"%s\"", Name.Value.c_str()));
  if (PlaceFlagHasClipDepth) lines.Add(Format("        ClipDepth : %d", ClipDepth));
  if (PlaceFlagHasClipActions) {
    lines.Add("        ClipActions Data: ");
    lines.Add(NestedDump(ClipActions));
  }
  result = lines.Text();
}

// ---- RemoveObject, RemoveObject2

Status TSWF_TAG_RemoveObject::Create(std::int32_t length, std::uint8_t version) {
  // 4 bytes are the 16-bit character id and the 16-bit depth. Length 0 is accepted and replaced by
  // 4.
  if (length != 0 && length != 4) return Status::Error(kInvalidTagSize);
  return TSWF_TAG::Create(4, version);
}

bool TSWF_TAG_RemoveObject::ReadBody(ByteReader& stream) {
  RemoveObjectFields remove;
  const auto read = [&](FieldReader& in) { remove = ReadRemoveObject(in, SwfTag::RemoveObject); };
  // The fields were read into a local, so a body that is too short or too long leaves the id and
  // depth unchanged.
  if (!ReadWhole(stream, Version, read)) return false;
  CharacterId = remove.characterId;
  Depth = remove.depth;
  return true;
}

bool TSWF_TAG_RemoveObject::WriteBody(ByteWriter& stream) {
  stream.WriteU16(CharacterId);
  stream.WriteU16(Depth);
  return true;
}

void TSWF_TAG_RemoveObject::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(Format("        CharacterId  : %d", CharacterId));
  lines.Add(Format("        Depth        : %d", Depth));
  result = lines.Text();
}

Status TSWF_TAG_RemoveObject2::Create(std::int32_t length, std::uint8_t version) {
  // Unlike RemoveObject, a length of 0 is refused here: the caller must pass exactly 2, the size
  // of the depth.
  if (length != 2) return Status::Error(kInvalidTagSize);
  return TSWF_TAG::Create(2, version);
}

bool TSWF_TAG_RemoveObject2::ReadBody(ByteReader& stream) {
  // Depth is assigned inside the read, so a body with bytes left over returns false but has
  // already changed it. A body too short to read leaves it alone.
  const auto read = [&](FieldReader& in) { Depth = ReadRemoveObject(in, SwfTag::RemoveObject2).depth; };
  return ReadWhole(stream, Version, read);
}

bool TSWF_TAG_RemoveObject2::WriteBody(ByteWriter& stream) {
  stream.WriteU16(Depth);
  return true;
}

void TSWF_TAG_RemoveObject2::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(Format("        Depth        : %d", Depth));
  result = lines.Text();
}

// ---- ShowFrame, End

Status TSWF_TAG_Empty::Create(std::int32_t length, std::uint8_t version) {
  // These tags consist of their header alone, so any length other than 0 is an error.
  if (length != 0) return Status::Error(kInvalidTagLength);
  return TSWF_TAG::Create(0, version);
}

}  // namespace vela
