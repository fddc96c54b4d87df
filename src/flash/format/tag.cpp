/*
 * Converts tags between their byte form and objects, and gives tag codes their names. Reading goes
 * header first, because the body reader takes its size from Length. Writing goes the other way
 * round: the body is written to a scratch buffer, its size becomes Length, and the header made
 * from that goes out ahead of the body. TSWF_TAG_DUMP fits into the same path by carrying its body
 * as plain bytes.
 */
#include "flash/format/tag.h"

#include <iterator>

#include "flash/format/dump_text.h"

namespace vela {

namespace {

struct TagCodeName {
  std::uint16_t code;
  const char* name;
};

// Searched from the first entry; the order is part of the format library's contract.
constexpr TagCodeName kTagNames[] = {
    {0, "End"},
    {1, "ShowFrame"},
    {2, "DefineShape"},
    {3, "FreeCharacter"},
    {4, "PlaceObject"},
    {6, "DefineBits"},
    {5, "RemoveObject"},
    {7, "DefineButton"},
    {8, "JPEGTables"},
    {9, "SetBackgroundColor"},
    {10, "DefineFont"},
    {11, "DefineText"},
    {12, "DoAction"},
    {13, "DefineFontInfo"},
    {14, "DefineSound"},
    {15, "StartSound"},
    {17, "DefineButtonSound"},
    {18, "SoundStreamHead"},
    {19, "SoundStreamBlock"},
    {20, "DefineBitsLossless"},
    {21, "DefineBitsJPEG2"},
    {22, "DefineShape2"},
    {23, "DefineButtonCxform"},
    {24, "Protect"},
    {26, "PlaceObject2"},
    {28, "RemoveObject2"},
    {32, "DefineShape3"},
    {33, "DefineText2"},
    {34, "DefineButton2"},
    {35, "DefineBitsJPEG3"},
    {36, "DefineBitsLossless2"},
    {37, "DefineEditText"},
    {39, "DefineSprite"},
    {40, "NameCharacter"},
    {43, "FrameLabel"},
    {45, "SoundStreamHead2"},
    {46, "DefineMorphShape"},
    {48, "DefineFont2"},
    {56, "ExportAssets"},
    {57, "ImportAssets"},
    {58, "EnableDebugger"},
    {59, "DoInitAction"},
    {60, "DefineVideoStream"},
    {61, "DefineVideoFrame"},
    {62, "DefineFontInfo2"},
    {64, "EnableDebugger2"},
    {65, "ScriptLimits"},
    {66, "SetTabIndex"},
};
// Changing the table means changing this count too, so an entry dropped or doubled by accident
// stops the build.
static_assert(std::size(kTagNames) == 48);

}  // namespace

// The result points to a string literal, so it is never null and needs no freeing.
const char* TagNameOf(std::uint16_t code) {
  for (const TagCodeName& entry : kTagNames) {
    if (entry.code == code) return entry.name;
  }
  return "";
}

TSWF_TAG& TSWF_TAG::SetVersion(std::uint8_t version) {
  Version = version;
  return *this;
}

void TSWF_TAG::SetTagCode(std::uint16_t code) {
  TagCode = code;
  TagName = TagNameOf(code);
}

Status TSWF_TAG::Create(std::int32_t length, std::uint8_t version) {
  SetLength(length);
  SetVersion(version);
  return Status::Ok();
}

// The first word holds the code in its upper ten bits and the length in its lower six: 0x0243
// gives code 9 and length 3. A length of 63 is an escape meaning that the real length follows in
// 32 bits. The fields are set only after the whole header was read, so a failed read leaves the
// tag as it was.
bool TSWF_TAG::ReadHeader(ByteReader& stream, bool restore_position) {
  const std::size_t start = stream.Position();
  std::uint16_t word = 0;
  std::uint32_t length = 0;
  bool ok = stream.ReadU16(word);
  if (ok) {
    length = word & 63u;
    if (length == 63) ok = stream.ReadU32(length);
  }
  if (ok) {
    const auto code = static_cast<std::uint16_t>(word >> 6);
    SetTagCode(code);
    SetLength(static_cast<std::int32_t>(length));
    SetTagName(TagNameOf(code));
  }
  // This runs after a failure too; without it a failed read leaves the stream wherever the reading
  // stopped.
  if (restore_position) stream.Seek(start);
  return ok;
}

bool TSWF_TAG::WriteHeader(ByteWriter& stream) {
  // A length of 63 already needs the long form, since a short 63 would be read as the escape. Code
  // 12 with length 100 becomes the word 831 and then 100 in 32 bits.
  if (Length > 62 || Length < 0) {
    stream.WriteU16(static_cast<std::uint16_t>(TagCode * 64 + 63));
    stream.WriteU32(static_cast<std::uint32_t>(Length));
  } else {
    stream.WriteU16(static_cast<std::uint16_t>(TagCode * 64 + Length));
  }
  return true;
}

bool TSWF_TAG::Write(ByteWriter& stream) {
  ByteWriter body;
  WriteBody(body);
  Length = static_cast<std::int32_t>(body.Position());
  WriteHeader(stream);
  if (Length != 0) stream.Write(body.Data());
  return true;
}

std::string TSWF_TAG::TagLine() const {
  return Format("TagCode: %d; TagName: %s; Length: %d", TagCode, TagName.c_str(), Length);
}

bool TSWF_TAG_DUMP::ReadBody(ByteReader& stream) {
  Body.clear();
  // An empty body is valid and a negative length is refused, before the cast below could turn it
  // into a huge size.
  if (Length <= 0) return Length == 0;
  const std::size_t wanted = static_cast<std::size_t>(Length);
  if (wanted > stream.Remaining()) return false;
  Body.assign(stream.Current(), stream.Current() + wanted);
  stream.Skip(wanted);
  return true;
}

// Length must match the body beforehand; on a mismatch nothing is written.
bool TSWF_TAG_DUMP::WriteBody(ByteWriter& stream) {
  if (Body.size() != static_cast<std::size_t>(Length)) return false;
  stream.Write(Body);
  return true;
}

void TSWF_TAG_DUMP::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(Format("TagCode: %d; TagName: %s; Length: %d  [NOT SUPPORTED]", TagCode, TagName.c_str(), Length));
  if (!Body.empty()) {
    lines.Add("Data:   -----------------------------");
    AppendHexRows(lines.Lines(), "      ", Body);
  }
  result = lines.Text();
}

}  // namespace vela
