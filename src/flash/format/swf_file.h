#pragma once
// The Flash movie reader: file header, frame header, and every tag through the tag factory.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "flash/format/byte_stream.h"
#include "flash/format/records.h"
#include "flash/format/tag.h"

namespace vela {

// Uncompressed movie bodies (inflated or read as they are) larger than this are refused.
inline constexpr std::size_t kMaxMovieBodyBytes = 256u << 20;

class TFrameInfo {
 public:
  TSWF_RECT FrameSize;         // twips
  std::int16_t FrameRate = 0;  // 8.8 fixed point frames per second
  std::uint16_t FrameCount = 0;

  // Bytes consumed, or -1 when a part cannot be read in full.
  std::int32_t Read(ByteReader& stream);
  void Write(ByteWriter& stream);
};

// A movie's headers and its uncompressed body, before any tag is read: what every reader of a
// movie starts from.
struct MovieBody {
  std::array<char, 3> signature{'F', 'W', 'S'};
  std::uint8_t version = 0;
  std::uint32_t fileLength = 0;
  TFrameInfo frameInfo;
  Bytes data;  // the frame header and the tags, uncompressed
  std::size_t tagsOffset = 0;
  // False when the compressed body is cut or damaged: `data` holds what expands before that.
  bool expandedWhole = true;

  std::span<const std::uint8_t> Tags() const { return std::span<const std::uint8_t>(data).subspan(tagsOffset); }
};

// The headers and body of the movie file in `file`; refused, saying why, when it is no movie (a
// short or unknown header, a frame header that cannot be read). A compressed body that is cut or
// damaged after the frame header gives what expands before that, as a player plays a movie that
// did not arrive whole.
Result<MovieBody> ReadMovieBody(std::span<const std::uint8_t> file);
// The bytes of a movie file; refused when it is missing, cannot be read or is larger than any
// movie may be.
Result<Bytes> ReadMovieFile(const std::string& path);

class TSWFFile {
 public:
  TFrameInfo FrameInfo;
  std::array<char, 3> Signature{'F', 'W', 'S'};
  std::uint8_t Version = 7;
  std::uint32_t FileLength = 0;
  std::vector<std::unique_ptr<TSWF_TAG>> Tags;

  // Destroys the tags; the header fields stay.
  void Clear() { Tags.clear(); }

  // Whether `data` starts as a movie does: "FWS", "CWS" (zlib) or "ZWS" (LZMA).
  static bool HasMovieSignature(std::span<const std::uint8_t> data);
  // Accepts "FWS", "CWS" (zlib) and "ZWS" (LZMA). On refusal the message says why; tags read
  // before a failing tag stay in `Tags`.
  Status LoadFromFile(const std::string& path);
  Status LoadFromMemory(std::span<const std::uint8_t> data);

  // The whole movie with the current header and tags, compressed as the signature's first
  // letter says; `FileLength` becomes the uncompressed size.
  Result<Bytes> SaveToMemory();

 private:
  Status ReadTags(std::span<const std::uint8_t> tags);
};

// Writes an uncompressed copy of a compressed movie (signature "FWS", version and declared
// length unchanged). An uncompressed or damaged source is refused and leaves no target behind.
Status DecompressSwfFile(const std::string& source, const std::string& target);

}  // namespace vela
