#pragma once
// Small helpers shared by the Flash library tests.

#include <initializer_list>
#include <string>

#include "flash/format/byte_stream.h"
#include "flash/format/records.h"

namespace vela::test {

inline Bytes B(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

// The bytes a record writes.
template <typename Record>
Bytes Written(Record& record) {
  ByteWriter out;
  record.Write(out);
  return out.Take();
}

template <typename Record>
std::string Dumped(const Record& record, const std::string& prefix = "") {
  std::string text;
  record.Dump(prefix, text);
  return text;
}

}  // namespace vela::test
