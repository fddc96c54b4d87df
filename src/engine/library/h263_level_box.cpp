/*
 * Overwrites single bytes of a finished MP4-family file in place, leaving its length and box sizes
 * unchanged. SetH263Level steps over the top-level boxes to "moov" and reads its content into
 * memory; FindLevels descends through it with ForEachBox and collects offsets relative to that
 * content. These are then turned into file positions and written.
 */
#include "engine/library/h263_level_box.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/quoting.h"

namespace vela::engine {
namespace {

// Box fields are big-endian: the bytes 00 00 01 02 give 258.
std::uint32_t Read32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// Boxes within [begin, end) of `data`; `visit` gets each one's type, and where its content lies.
template <typename Visit>
void ForEachBox(const std::vector<std::uint8_t>& data, std::size_t begin, std::size_t end, Visit&& visit) {
  std::size_t at = begin;
  while (at + 8 <= end) {
    const std::size_t size = Read32(&data[at]);
    // A size below 8 would not get past the box's own header, and one beyond `end` would leave the
    // parent box; either stops the walk.
    if (size < 8 || at + size > end) return;
    visit(std::string(reinterpret_cast<const char*>(&data[at + 4]), 4), at + 8, at + size);
    at += size;
  }
}

// Offsets, within the moov box read into `moov`, of the level bytes to set.
void FindLevels(const std::vector<std::uint8_t>& moov, std::size_t begin, std::size_t end,
                std::vector<std::size_t>& levels) {
  ForEachBox(moov, begin, end, [&](const std::string& type, std::size_t content, std::size_t boxEnd) {
    if (type == "trak" || type == "mdia" || type == "minf" || type == "stbl") {
      FindLevels(moov, content, boxEnd, levels);
    } else if (type == "stsd" && content + 8 <= boxEnd) {
      FindLevels(moov, content + 8, boxEnd, levels);  // version, flags and entry count first
    } else if (type == "s263" && content + 78 <= boxEnd) {
      // A visual sample entry: 78 bytes of fields, then its boxes.
      ForEachBox(moov, content + 78, boxEnd, [&](const std::string& inner, std::size_t at, std::size_t innerEnd) {
        // Vendor (4 bytes) and decoder version (1), then the level.
        if (inner == "d263" && at + 6 <= innerEnd) levels.push_back(at + 5);
      });
    }
  });
}

}  // namespace

// A file that ends or stops making sense before a "moov" is left untouched and counts as success.
Status SetH263Level(const std::string& path, int level) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) return Status::Error("Cannot open " + SingleQuoted(path) + " to set its H.263 level");
  std::uint64_t at = 0;
  while (true) {
    std::uint8_t header[16];
    file.seekg(static_cast<std::streamoff>(at));
    if (!file.read(reinterpret_cast<char*>(header), 8)) return Status::Ok();  // no moov: nothing to mend
    std::uint64_t size = Read32(header);
    std::uint64_t headerSize = 8;
    // A size of 1 means that the real size follows the type as 64 bits, which makes the header 16
    // bytes long.
    if (size == 1) {
      if (!file.read(reinterpret_cast<char*>(header + 8), 8)) return Status::Ok();
      size = 0;
      for (int i = 8; i < 16; ++i) size = (size << 8) | header[i];
      headerSize = 16;
    }
    // Also catches size 0, with which `at` would never advance.
    if (size < headerSize) return Status::Ok();
    if (std::memcmp(header + 4, "moov", 4) == 0) {
      // Bounds the allocation below, since the size comes from the file: at most 64 MiB.
      if (size > (64u << 20)) return Status::Error("The index of " + SingleQuoted(path) + " is too large to mend");
      std::vector<std::uint8_t> moov(static_cast<std::size_t>(size - headerSize));
      if (!file.read(reinterpret_cast<char*>(moov.data()), static_cast<std::streamsize>(moov.size()))) {
        return Status::Error("Cannot read the index of " + SingleQuoted(path));
      }
      std::vector<std::size_t> levels;
      FindLevels(moov, 0, moov.size(), levels);
      const char byte = static_cast<char>(level);
      for (const std::size_t offset : levels) {
        // With moov at 1000, an 8-byte header and offset 300, the byte at 1308 is written.
        file.seekp(static_cast<std::streamoff>(at + headerSize + offset));
        file.write(&byte, 1);
      }
      // A failed seek or write above leaves the stream in a failed state, so this one check covers
      // them all.
      if (!file.flush()) return Status::Error("Cannot set the H.263 level of " + SingleQuoted(path));
      return Status::Ok();
    }
    at += size;
  }
}

}  // namespace vela::engine
