#pragma once
// Tags of ActionScript 3 movies: the bytecode (DoABC, and DoABC2 with its flags and name), the
// classes linked to symbols and to the main timeline (SymbolClass), and the movie's metadata.
// The bytecode is kept as it is; it is read when the movie runs it (abc_file.h) or dumps it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "flash/format/tag.h"
#include "flash/format/tag_code.h"

namespace vela {

class TSWF_TAG_DoABC : public TSWF_TAG {
 public:
  static constexpr std::uint16_t kCode = CodeOf(SwfTag::DoABC);
  Bytes AbcData;

  TSWF_TAG_DoABC() { SetTagCode(kCode); }
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;

 protected:
  void DumpAbc(std::vector<std::string>& lines) const;
};

// DoABC with flags and a name; the lazy-initialise flag leaves the scripts to run until one of
// their definitions is first used.
class TSWF_TAG_DoABC2 : public TSWF_TAG_DoABC {
 public:
  static constexpr std::uint16_t kCode = CodeOf(SwfTag::DoABC2);
  static constexpr std::uint32_t kLazyInitialize = 1;
  std::uint32_t Flags = 0;
  std::string AbcName;

  TSWF_TAG_DoABC2() { SetTagCode(kCode); }
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

// Character ids with the names of their classes; id 0 is the main timeline.
class TSWF_TAG_SymbolClass : public TSWF_TAG {
 public:
  static constexpr std::uint16_t kCode = CodeOf(SwfTag::SymbolClass);
  std::vector<std::pair<std::uint16_t, std::string>> Symbols;

  TSWF_TAG_SymbolClass() { SetTagCode(kCode); }
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

// An XML text (RDF) describing the movie.
class TSWF_TAG_Metadata : public TSWF_TAG {
 public:
  static constexpr std::uint16_t kCode = CodeOf(SwfTag::Metadata);
  std::string Text;

  TSWF_TAG_Metadata() { SetTagCode(kCode); }
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

// A zero-terminated string of a tag body; the rest of the body when no zero ends it. False only
// when nothing remains.
bool ReadTagString(ByteReader& stream, std::string& text);

}  // namespace vela
