/*
 * Reads and writes the header that tags share, and keeps the body of a tag without its own class
 * as raw bytes. When reading, the length comes first, through ReadHeader or Create, because the
 * raw body reader takes its size from it. Writing goes the other way: the body is made first, and
 * its size then goes into the header.
 */
#include "flash/format/tag.h"

#include "flash/format/dump_text.h"
#include "flash/format/tag_header.h"

namespace vela {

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

bool TSWF_TAG::ReadHeader(ByteReader& stream, bool restore_position) {
  const std::size_t start = stream.Position();
  std::uint16_t code = 0;
  std::uint32_t length = 0;
  const bool ok = ReadTagHeader(stream, code, length);
  if (ok) {
    SetTagCode(code);
    SetLength(static_cast<std::int32_t>(length));
    SetTagName(TagNameOf(code));
  }
  // Runs after a failed read too; the tag's own fields are then unchanged.
  if (restore_position) stream.Seek(start);
  return ok;
}

// Packs the code above a six-bit length: code 9 with length 3 gives 9 * 64 + 3 = 579. A length
// field of 63 announces a separate 32-bit length, so 62 is the longest that fits the short form.
bool TSWF_TAG::WriteHeader(ByteWriter& stream) {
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
  // An empty body is valid; a negative length is refused before the cast below would make it huge.
  if (Length <= 0) return Length == 0;
  const std::size_t wanted = static_cast<std::size_t>(Length);
  if (wanted > stream.Remaining()) return false;
  Body.assign(stream.Current(), stream.Current() + wanted);
  stream.Skip(wanted);
  return true;
}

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
