/*
 * Reads, writes and dumps the tags that carry ActionScript 3 bytecode, class links and metadata.
 * Each ReadBody fills the tag's fields from its body and WriteBody puts them out in the same
 * order, so a change to one needs the matching change in the other. The bytecode passes through as
 * raw bytes and is parsed here only for a dump. Strings go through ReadTagString and
 * WriteTagString, which agree on a closing zero.
 */
#include "flash/format/abc_tags.h"

#include "flash/format/abc_dump.h"
#include "flash/format/abc_file.h"
#include "flash/format/dump_text.h"

namespace vela {

namespace {

constexpr const char* kIndent = "        ";

void WriteTagString(ByteWriter& stream, const std::string& text) {
  stream.Write(text.data(), text.size());
  stream.WriteU8(0);
}

}  // namespace

// When it returns false, text keeps its old value. A lone zero byte still counts as a string: it
// gives an empty text and true.
bool ReadTagString(ByteReader& stream, std::string& text) {
  if (stream.AtEnd()) return false;
  text.clear();
  std::uint8_t byte = 0;
  while (stream.ReadU8(byte) && byte != 0) text += static_cast<char>(byte);
  return true;
}

// ---- DoABC

bool TSWF_TAG_DoABC::ReadBody(ByteReader& stream) {
  stream.CopyExact(stream.Remaining(), AbcData);
  return true;
}

bool TSWF_TAG_DoABC::WriteBody(ByteWriter& stream) {
  stream.Write(AbcData);
  return true;
}

// Parses AbcData anew on each call and keeps no result. A parse failure becomes one line with the
// size and the parser's message, so the dump still completes.
void TSWF_TAG_DoABC::DumpAbc(std::vector<std::string>& lines) const {
  Result<abc::AbcFile> file = abc::ReadAbc(AbcData);
  if (!file) {
    lines.push_back(kIndent + Format("ABC data of %zu bytes cannot be read: ", AbcData.size()) + file.message());
    return;
  }
  abc::DumpAbcFile(file.value(), lines, kIndent);
}

void TSWF_TAG_DoABC::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  DumpAbc(lines.Lines());
  result = lines.Text();
}

// ---- DoABC2

bool TSWF_TAG_DoABC2::ReadBody(ByteReader& stream) {
  if (!stream.ReadU32(Flags) || !ReadTagString(stream, AbcName)) return false;
  // The bytecode has no length field, so it must come last and takes everything after the name.
  stream.CopyExact(stream.Remaining(), AbcData);
  return true;
}

bool TSWF_TAG_DoABC2::WriteBody(ByteWriter& stream) {
  stream.WriteU32(Flags);
  WriteTagString(stream, AbcName);
  stream.Write(AbcData);
  return true;
}

void TSWF_TAG_DoABC2::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(Format("        Flags: %u%s", Flags, (Flags & kLazyInitialize) ? " (lazy initialise)" : ""));
  lines.Add("        Name: " + AbcName);
  DumpAbc(lines.Lines());
  result = lines.Text();
}

// ---- SymbolClass

bool TSWF_TAG_SymbolClass::ReadBody(ByteReader& stream) {
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) return false;
  Symbols.clear();
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t id = 0;
    std::string name;
    // A list that ends early fails the read, but the pairs read up to then stay in Symbols.
    if (!stream.ReadU16(id) || !ReadTagString(stream, name)) return false;
    Symbols.emplace_back(id, std::move(name));
  }
  return true;
}

bool TSWF_TAG_SymbolClass::WriteBody(ByteWriter& stream) {
  stream.WriteU16(static_cast<std::uint16_t>(Symbols.size()));
  for (const auto& [id, name] : Symbols) {
    stream.WriteU16(id);
    WriteTagString(stream, name);
  }
  return true;
}

void TSWF_TAG_SymbolClass::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  for (const auto& [id, name] : Symbols) lines.Add(Format("        %u: ", id) + name);
  result = lines.Text();
}

// ---- Metadata

bool TSWF_TAG_Metadata::ReadBody(ByteReader& stream) {
  Text.clear();
  // An empty body is accepted as an empty text, which WriteBody then puts out as a single zero
  // byte.
  if (!stream.AtEnd()) ReadTagString(stream, Text);
  return true;
}

bool TSWF_TAG_Metadata::WriteBody(ByteWriter& stream) {
  WriteTagString(stream, Text);
  return true;
}

void TSWF_TAG_Metadata::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(kIndent + Text);
  result = lines.Text();
}

}  // namespace vela
