#pragma once
// The tag model: header handling common to every tag, and the generic tag that keeps the raw
// body of any tag the library has no class for.

#include <cstdint>
#include <string>

#include "core/result.h"
#include "flash/format/byte_stream.h"
#include "flash/format/tag_code.h"

namespace vela {

class TSWF_TAG {
 public:
  virtual ~TSWF_TAG() = default;

  std::int32_t FrameIndex = 0;
  std::uint8_t Version = 0;
  std::string TagName;
  std::uint16_t TagCode = 0;
  std::int32_t Length = 0;

  virtual TSWF_TAG& SetVersion(std::uint8_t version);
  virtual void SetLength(std::int32_t length) { Length = length; }
  virtual void SetTagCode(std::uint16_t code);
  virtual void SetTagName(std::string name) { TagName = std::move(name); }
  // Second stage of construction with the header's length: a class may refuse or normalise it.
  virtual Status Create(std::int32_t length, std::uint8_t version);
  // Reads a tag header; with `restore_position` the stream goes back to where it started.
  virtual bool ReadHeader(ByteReader& stream, bool restore_position);
  virtual bool WriteHeader(ByteWriter& stream);
  // `stream` holds exactly the tag body.
  virtual bool ReadBody(ByteReader& stream) = 0;
  virtual bool WriteBody(ByteWriter& stream) = 0;
  // Header and body; `Length` becomes the size the body writer produced.
  virtual bool Write(ByteWriter& stream);
  virtual void Dump(std::string& result) = 0;
  virtual void Clear() {}

 protected:
  // "TagCode: %d; TagName: %s; Length: %d"
  std::string TagLine() const;
};

// Any tag without a class of its own: the body bytes are kept unchanged.
class TSWF_TAG_DUMP : public TSWF_TAG {
 public:
  Bytes Body;

  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

// Base of definition tags.
class TSWF_TAG_Def : public TSWF_TAG {
 public:
  std::uint16_t CharacterId = 0;
};

// Base of control tags.
class TSWF_TAG_Ctrl : public TSWF_TAG {};

}  // namespace vela
