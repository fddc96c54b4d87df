#pragma once
// Reads one tag at a time and builds an object of the class registered for its code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "flash/format/byte_stream.h"
#include "flash/format/tag.h"

namespace vela {

// Receives "Tag: %d %s" when a tag body fails its checks. The program decides how the user
// sees it (a message box, standard error); by default nobody is told.
using TagMessageHandler = std::function<void(const std::string& message)>;
void SetTagMessageHandler(TagMessageHandler handler);

class TSWF_TAG_Factory {
 public:
  using TagClass = std::unique_ptr<TSWF_TAG> (*)();

  std::uint8_t Version = 3;

  bool Register(std::uint16_t code, TagClass tag_class);
  TagClass FindClass(std::uint16_t code) const;
  void SetVersion(std::uint8_t version) { Version = version; }

  // One tag at the stream's position; afterwards the stream stands right after its body. When
  // there is no tag the position is restored and the message says why: a header that cannot be
  // read, "Tag: %d %s" for a body that fails its checks (also sent to the message handler), a
  // length the tag's class refuses, or a body that runs past the end of the data.
  Result<std::unique_ptr<TSWF_TAG>> ReadTag(ByteReader& stream) const;

 private:
  struct Registration {
    std::uint16_t code;
    TagClass tag_class;
  };
  std::vector<Registration> registrations_;
};

// The program's tag factory with every tag class registered. Readers copy it to set their own
// version, so loads on different threads do not disturb each other.
const TSWF_TAG_Factory& TagFactory();

}  // namespace vela
