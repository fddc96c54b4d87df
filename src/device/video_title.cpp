/*
 * Finds the title by following MP4 box sizes down three levels: top-level boxes in the file, the
 * children of the movie box in memory, then the entries of the metadata box. Only the movie box is
 * loaded; other boxes are skipped by seeking. A size that does not fit its surroundings ends the
 * search with no title instead of an error.
 */
#include "device/video_title.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace vela {
namespace {

// The rest of the box type "uuid" + "USMT" names the PSP's metadata.
constexpr std::array<std::uint8_t, 12> kUsmtId = {0x21, 0xd2, 0x4f, 0xce, 0xbb, 0x88,
                                                  0x69, 0x5c, 0xfa, 0xc9, 0xc7, 0x40};
constexpr std::uint32_t kTitleEntry = 1;
// A movie box is small; a bigger one is not a video this reads.
constexpr std::uint64_t kMaxMovieBox = 16 << 20;

// Each byte is widened to unsigned before the shift; a plain byte becomes a signed int, and 0x80
// or more shifted by 24 would not fit it.
std::uint32_t Big32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

std::uint16_t Big16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

// The first byte carries the length and the top bits, each later byte six more bits: 0xe9 becomes
// 0xc3 0xa9.
void AppendUtf8(std::uint32_t code, std::string& text) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xc0 | code >> 6);
    text += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xe0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    text += static_cast<char>(0xf0 | code >> 18);
    text += static_cast<char>(0x80 | (code >> 12 & 0x3f));
    text += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  }
}

// UTF-16 big-endian up to its terminating zero.
std::string FromUtf16(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    std::uint32_t code = Big16(bytes + i);
    if (code == 0) break;
    // Characters above 0xffff come as two units. 0xd83d 0xde00 gives 0x10000 + (0x3d << 10) +
    // 0x200 = 0x1f600, and the extra step of 2 skips the second unit.
    if (code >= 0xd800 && code < 0xdc00 && i + 3 < size) {
      const std::uint32_t low = Big16(bytes + i + 2);
      if (low >= 0xdc00 && low < 0xe000) {
        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        i += 2;
      }
    }
    AppendUtf8(code, text);
  }
  return text;
}

// The title entry of a "MTDT" box's contents (after its size and type).
std::optional<std::string> TitleOfMetadata(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return std::nullopt;
  const int count = Big16(data);
  std::size_t at = 2;
  for (int i = 0; i < count && at + 10 <= size; ++i) {
    const std::size_t entrySize = Big16(data + at);
    // An entry's size includes its 10 leading bytes: the size itself, the type at offset 2 and
    // four more. An entry of 30 bytes thus has 20 bytes of text. A smaller size than 10 would make
    // the subtraction below wrap around.
    if (entrySize < 10 || at + entrySize > size) return std::nullopt;
    if (Big32(data + at + 2) == kTitleEntry) return FromUtf16(data + at + 10, entrySize - 10);
    at += entrySize;
  }
  return std::nullopt;
}

// The title in the children of a movie box.
std::optional<std::string> TitleInMovie(const std::vector<std::uint8_t>& movie) {
  std::size_t at = 0;
  while (at + 8 <= movie.size()) {
    const std::size_t size = Big32(movie.data() + at);
    // Sizes count from the start of the box, so less than 8 cannot even cover the size and type,
    // and 0 would keep the loop on the same box.
    if (size < 8 || at + size > movie.size()) return std::nullopt;
    const std::uint8_t* box = movie.data() + at;
    const bool usmt = std::string(reinterpret_cast<const char*>(box + 4), 8) == "uuidUSMT" && size >= 28 &&
                      std::equal(kUsmtId.begin(), kUsmtId.end(), box + 12);
    // The inner box starts at 24, after 8 bytes of header and 16 of identifier, and needs 8 bytes
    // for its own size and type. An inner size of 60 needs an outer box of at least 84.
    if (usmt && size >= 32) {
      const std::uint8_t* inner = box + 24;
      const std::size_t innerSize = Big32(inner);
      if (std::string(reinterpret_cast<const char*>(inner + 4), 4) == "MTDT" && innerSize >= 8 &&
          24 + innerSize <= size) {
        // Metadata without a title entry does not end the search; a later box may have one.
        if (auto title = TitleOfMetadata(inner + 8, innerSize - 8)) return title;
      }
    }
    at += size;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadVideoTitle(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // The top-level boxes, skipping the pictures and sound, until the movie box.
  for (;;) {
    std::uint8_t head[16];
    if (!file.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
    std::uint64_t size = Big32(head);
    std::uint64_t headSize = 8;
    // A size of 1 means that the real size follows as 64 bits, which makes the header 16 bytes
    // long.
    if (size == 1) {
      if (!file.read(reinterpret_cast<char*>(head + 8), 8)) return std::nullopt;
      size = static_cast<std::uint64_t>(Big32(head + 8)) << 32 | Big32(head + 12);
      headSize = 16;
    }
    if (size < headSize) return std::nullopt;  // a box "to the end of the file" holds no movie box after it
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    if (type == "moov") {
      // Tested before the buffer is allocated, so a damaged size cannot ask for gigabytes.
      if (size - headSize > kMaxMovieBox) return std::nullopt;
      std::vector<std::uint8_t> movie(static_cast<std::size_t>(size - headSize));
      if (!file.read(reinterpret_cast<char*>(movie.data()), static_cast<std::streamsize>(movie.size()))) {
        return std::nullopt;
      }
      return TitleInMovie(movie);
    }
    file.seekg(static_cast<std::streamoff>(size - headSize), std::ios::cur);
    if (!file) return std::nullopt;
  }
}

}  // namespace vela
