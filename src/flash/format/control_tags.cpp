/*
 * Bodies of the tags that set the background colour and place or remove objects on the display
 * list. Create fixes or checks the length where it is known beforehand, ReadBody parses the
 * fields, and WriteBody puts them out in the same order. The placement and removal readers also
 * compare what they consumed with Length and refuse a mismatch. Optional parts hang on boolean
 * members, which steer reading, writing and dumping alike.
 */
#include "flash/format/control_tags.h"

#include "flash/format/dump_text.h"

namespace vela {

namespace {

constexpr const char* kInvalidTagLength = "Invalid Tag Length.";
constexpr const char* kInvalidTagSize = "Invalid tag size.";
constexpr const char* kIndent = "        ";

std::string NestedDump(const TSWF_TYPE& record) {
  std::string text;
  record.Dump(kIndent, text);
  return text;
}

}  // namespace

// ---- SetBackgroundColor

Status TSWF_TAG_SetBackgroundColor::Create(std::int32_t length, std::uint8_t version) {
  // A length of 0 means the caller leaves the size to the tag: 0 and 3 both create a body of 3
  // bytes, and other values are refused.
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
  if (!stream.ReadU16(CharacterId) || !stream.ReadU16(Depth)) return false;
  const std::int32_t matrix = Matrix.Read(stream);
  if (matrix < 0) return false;
  // The 4 stands for the two 16-bit fields just read.
  std::int32_t consumed = 4 + matrix;
  // This tag has no flag for the colour transform, so its presence follows from the bytes left.
  // With a matrix of 6 bytes, a Length of 10 means none (4 + 6 = 10), while 13 leaves 3 bytes for
  // one.
  HasColorTransform = consumed < Length;
  if (HasColorTransform) {
    const std::int32_t transform = ColorTransform.Read(stream);
    if (transform < 0) return false;
    consumed += transform;
  }
  // Leftover bytes or a nested record running past Length both make the tag invalid.
  return consumed == Length;
}

bool TSWF_TAG_PlaceObject::WriteBody(ByteWriter& stream) {
  stream.WriteU16(CharacterId);
  stream.WriteU16(Depth);
  Matrix.Write(stream);
  // Nothing is inferred when writing: code that fills in ColorTransform must set HasColorTransform
  // as well, or the transform is left out.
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
  // The nested records keep a version of their own, and ClipActions takes the width of its flags
  // from it. Call this before ReadBody or WriteBody.
  TSWF_TAG::SetVersion(version);
  Matrix.SetVersion(version);
  ColorTransform.SetVersion(version);
  ClipActions.SetVersion(version);
  return *this;
}

bool TSWF_TAG_PlaceObject2::ReadBody(ByteReader& stream) {
  std::uint8_t flags = 0;
  if (!stream.ReadU8(flags)) return false;
  // One bit for each optional part. For example 0x26 is 0x20 + 0x04 + 0x02: a name, a matrix and a
  // character id.
  PlaceFlagHasClipActions = flags & 0x80;
  PlaceFlagHasClipDepth = flags & 0x40;
  PlaceFlagHasName = flags & 0x20;
  PlaceFlagHasRatio = flags & 0x10;
  PlaceFlagHasColorTransform = flags & 0x08;
  PlaceFlagHasMatrix = flags & 0x04;
  PlaceFlagHasCharacter = flags & 0x02;
  PlaceFlagMove = flags & 0x01;
  if (!stream.ReadU16(Depth)) return false;
  // One byte of flags and two of depth, which are present in each tag of this kind.
  std::int32_t consumed = 3;
  if (PlaceFlagHasCharacter) {
    if (!stream.ReadU16(CharacterId)) return false;
    consumed += 2;
  }
  // Both records share the TSWF_TYPE interface, so one loop reads them. The order in the list is
  // the order in the file: matrix first, then colour transform.
  for (auto [present, record] :
       {std::pair<bool, TSWF_TYPE*>{PlaceFlagHasMatrix, &Matrix}, {PlaceFlagHasColorTransform, &ColorTransform}}) {
    if (!present) continue;
    const std::int32_t read = record->Read(stream);
    if (read < 0) return false;
    consumed += read;
  }
  // A part whose flag is clear keeps the value it had before, here and below, so test the flag
  // before using the field.
  if (PlaceFlagHasRatio) {
    if (!stream.ReadU16(Ratio)) return false;
    consumed += 2;
  }
  if (PlaceFlagHasName) {
    const std::int32_t read = Name.Read(stream);
    if (read < 0) return false;
    consumed += read;
  }
  if (PlaceFlagHasClipDepth) {
    if (!stream.ReadU16(ClipDepth)) return false;
    consumed += 2;
  }
  if (PlaceFlagHasClipActions) {
    const std::int32_t read = ClipActions.Read(stream);
    if (read < 0) return false;
    consumed += read;
  }
  // Each part read above must add to `consumed`; a new field that forgets to do so makes valid
  // tags fail here.
  return consumed == Length;
}

bool TSWF_TAG_PlaceObject2::WriteBody(ByteWriter& stream) {
  // The flag byte comes from the booleans and not from the contents, so a name that is set without
  // PlaceFlagHasName is not written. The fields below must keep the order of ReadBody, because
  // nothing in the data marks where one ends and the next begins.
  const std::uint8_t flags = static_cast<std::uint8_t>(
      (PlaceFlagHasClipActions ? 0x80 : 0) | (PlaceFlagHasClipDepth ? 0x40 : 0) | (PlaceFlagHasName ? 0x20 : 0) |
      (PlaceFlagHasRatio ? 0x10 : 0) | (PlaceFlagHasColorTransform ? 0x08 : 0) | (PlaceFlagHasMatrix ? 0x04 : 0) |
      (PlaceFlagHasCharacter ? 0x02 : 0) | (PlaceFlagMove ? 0x01 : 0));
  stream.WriteU8(flags);
  stream.WriteU16(Depth);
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
  if (PlaceFlagHasCharacter) lines.Add(Format("        CharacterId : %d", CharacterId));
  if (PlaceFlagHasMatrix) {
    lines.Add("        Matrix Data: ");
    // The matrix text is trimmed at its right end here, while PlaceObject prints it as it comes,
    // so the two dumps may differ in trailing space.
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
  // As with the background colour, 0 leaves the size to the tag, which is 4: two 16-bit fields.
  if (length != 0 && length != 4) return Status::Error(kInvalidTagSize);
  return TSWF_TAG::Create(4, version);
}

bool TSWF_TAG_RemoveObject::ReadBody(ByteReader& stream) {
  if (!stream.ReadU16(CharacterId) || !stream.ReadU16(Depth)) return false;
  // The reads above catch a body that is too short; this catches one that is too long, such as a
  // Length of 6.
  return Length == 4;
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
  // Unlike RemoveObject, 0 is refused here, so a caller making a new tag has to pass 2.
  if (length != 2) return Status::Error(kInvalidTagSize);
  return TSWF_TAG::Create(2, version);
}

// The depth is read before the length is tested, so Depth may already have changed when this
// returns false.
bool TSWF_TAG_RemoveObject2::ReadBody(ByteReader& stream) { return stream.ReadU16(Depth) && Length == 2; }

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
  // These tags have no body, so 0 is the one valid length.
  if (length != 0) return Status::Error(kInvalidTagLength);
  return TSWF_TAG::Create(0, version);
}

}  // namespace vela
