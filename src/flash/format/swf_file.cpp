/*
 * Loads Flash movies from disk or memory, saves them to memory and unpacks compressed ones to a
 * new file. ReadMovieBody checks the header, expands the body by its signature letter (F plain, C
 * zlib, Z LZMA) and reads the frame header, keeping whatever a damaged body still yields. TSWFFile
 * builds on it but accepts only a body that expanded whole, then has the tag factory split it into
 * tags. Saving runs the other way: the body is written first, because the header needs its length.
 */
#include "flash/format/swf_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include "flash/format/compression.h"
#include "flash/format/swf_error.h"
#include "flash/format/tag_factory.h"

namespace vela {

namespace {

// Three signature bytes, the version, and the movie's length in four bytes, little-endian.
constexpr std::size_t kHeaderSize = 8;
// "ZWS" movies keep the compressed size (4 bytes) and the LZMA properties (5) after the header.
constexpr std::size_t kLzmaSizeField = 4;

}  // namespace

Result<Bytes> ReadMovieFile(const std::string& path) {
  std::error_code error;
  // A directory or other special file gets the same answer as a missing one.
  if (!std::filesystem::is_regular_file(path, error)) {
    return Result<Bytes>::Error("File not found: " + path);
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Result<Bytes>::Error("Cannot read " + path + ": " + error.message());
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxMovieBodyBytes + kHeaderSize) {
    return Result<Bytes>::Error("Movie too large: " + path);
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return Result<Bytes>::Error("Cannot open " + path);
  Bytes data(static_cast<std::size_t>(size));
  file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Catches a file that became shorter after its size was taken, as well as read errors.
  if (static_cast<std::uintmax_t>(file.gcount()) != size) {
    return Result<Bytes>::Error("Cannot read " + path);
  }
  return data;
}

namespace {

// The lowest byte comes first: 10 02 00 00 in hexadecimal is 0x210, or 528.
std::uint32_t ReadLittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr const char* kCompressedDamaged = "Compressed data is damaged.";

// The uncompressed body of a compressed movie, no longer than its header declares, as far as it
// expands.
Result<ExpandedBytes> ExpandAvailableBody(char kind, std::span<const std::uint8_t> data) {
  const std::uint32_t declared_length = ReadLittleEndian32(data.data() + 4);
  // The declared length counts the 8 header bytes, so 1008 means a body of 1000. A length of 8 or
  // less gives 0 rather than wrapping below zero.
  const std::size_t declared_body = declared_length > kHeaderSize ? declared_length - kHeaderSize : 0;
  if (declared_body > kMaxMovieBodyBytes) {
    return Result<ExpandedBytes>::Error("Movie too large: it declares " + std::to_string(declared_length) + " bytes.");
  }
  const std::span<const std::uint8_t> rest = data.subspan(kHeaderSize);
  if (kind == 'Z') {
    // A movie cut off inside the size field counts as an empty, incomplete body, not as an error;
    // the callers decide whether that will do.
    if (rest.size() < kLzmaSizeField) return ExpandedBytes{{}, false};
    // The compressed size is stepped over unread. The data passed on starts with the LZMA
    // properties.
    return DecodeSwfLzmaAvailable(rest.subspan(kLzmaSizeField), declared_body);
  }
  return InflateAvailable(rest, declared_body);
}

// The same, refused unless it expands whole.
Result<Bytes> ExpandBody(char kind, std::span<const std::uint8_t> data) {
  Result<ExpandedBytes> expanded = ExpandAvailableBody(kind, data);
  if (!expanded.ok()) return expanded.status();
  if (!expanded->whole) return Result<Bytes>::Error(kCompressedDamaged);
  return std::move(expanded->data);
}

Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> header,
                      std::span<const std::uint8_t> body) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return Status::Error("Cannot create " + path);
    file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    file.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    // Closing flushes what is still buffered, so the test that follows also sees a failure of the
    // last write.
    file.close();
    if (file) return Status::Ok();
  }
  std::error_code ignored;
  // The stream's block has ended by now, so the file is closed before the partial output is
  // removed. A failure to remove it is ignored: the failed write is what gets reported.
  std::filesystem::remove(path, ignored);
  return Status::Error("Cannot write " + path);
}

}  // namespace

// ---- frame header

std::int32_t TFrameInfo::Read(ByteReader& stream) {
  const std::int32_t rect = FrameSize.Read(stream);
  if (rect < 0) return -1;
  if (!stream.ReadS16(FrameRate) || !stream.ReadU16(FrameCount)) return -1;
  // The bytes taken: the rectangle's own size plus two each for rate and count.
  return rect + 4;
}

void TFrameInfo::Write(ByteWriter& stream) {
  FrameSize.Write(stream);
  stream.WriteU16(static_cast<std::uint16_t>(FrameRate));
  stream.WriteU16(FrameCount);
}

// ---- movie

Result<MovieBody> ReadMovieBody(std::span<const std::uint8_t> file) {
  try {
    MovieBody movie;
    if (file.size() < kHeaderSize) {
      return Result<MovieBody>::Error("Not a Flash movie: shorter than a movie header.");
    }
    if (!TSWFFile::HasMovieSignature(file)) return Result<MovieBody>::Error("Not a Flash movie: unknown signature.");
    const char kind = static_cast<char>(file[0]);
    movie.signature = {kind, 'W', 'S'};
    movie.version = file[3];
    movie.fileLength = ReadLittleEndian32(file.data() + 4);
    if (kind == 'F') {
      // For a plain movie the limit applies to the bytes present; the declared length is only
      // recorded.
      if (file.size() - kHeaderSize > kMaxMovieBodyBytes) return Result<MovieBody>::Error("Movie too large.");
      movie.data.assign(file.begin() + kHeaderSize, file.end());
    } else {
      Result<ExpandedBytes> expanded = ExpandAvailableBody(kind, file);
      if (!expanded.ok()) return expanded.status();
      movie.data = std::move(expanded->data);
      movie.expandedWhole = expanded->whole;
    }
    ByteReader body(movie.data);
    if (movie.frameInfo.Read(body) < 0) {
      // When the body expanded only in part, the compressed data gets the blame rather than the
      // frame header.
      return Result<MovieBody>::Error(movie.expandedWhole ? "The frame header cannot be read." : kCompressedDamaged);
    }
    // The frame rectangle varies in size, so the start of the tags is known only after the frame
    // header has been read.
    movie.tagsOffset = body.Position();
    return movie;
  } catch (const std::bad_alloc&) {
    return Result<MovieBody>::Error("Not enough memory to read the movie.");
  }
}

Status TSWFFile::LoadFromFile(const std::string& path) {
  Result<Bytes> data = ReadMovieFile(path);
  if (!data.ok()) return data.status();
  return LoadFromMemory(data.value());
}

Status TSWFFile::LoadFromMemory(std::span<const std::uint8_t> data) {
  // The old movie goes first, so a failed load never leaves it in place.
  Clear();
  Result<MovieBody> movie = ReadMovieBody(data);
  if (!movie.ok()) return movie.status();
  // ReadMovieBody tolerates a partly expanded body; loading for the tag classes does not.
  if (!movie->expandedWhole) return Status::Error(kCompressedDamaged);
  Signature = movie->signature;
  Version = movie->version;
  FileLength = movie->fileLength;
  FrameInfo = movie->frameInfo;
  try {
    // The tags are read out of `movie`, which must stay alive until this call returns.
    return ReadTags(movie->Tags());
  } catch (const SwfError& error) {
    return Status::Error(error.what());
  } catch (const std::bad_alloc&) {
    return Status::Error("Not enough memory to read the movie.");
  }
}

bool TSWFFile::HasMovieSignature(std::span<const std::uint8_t> data) {
  return data.size() >= 3 && (data[0] == 'F' || data[0] == 'C' || data[0] == 'Z') && data[1] == 'W' && data[2] == 'S';
}

Status TSWFFile::ReadTags(std::span<const std::uint8_t> tags) {
  ByteReader body(tags);
  TSWF_TAG_Factory factory = TagFactory();
  // Set before the first tag is read, because some bodies are laid out by version.
  factory.SetVersion(Version);
  std::int32_t frame = 0;
  // The loop runs to the end of the body and does not stop at an End tag.
  while (!body.AtEnd()) {
    Result<std::unique_ptr<TSWF_TAG>> tag = factory.ReadTag(body);
    // Tags read before a failure stay in Tags, although the load reports an error.
    if (!tag.ok()) return tag.status();
    std::unique_ptr<TSWF_TAG> read = std::move(tag).value();
    read->FrameIndex = frame;
    // Counting after the index is assigned keeps ShowFrame in the frame it closes: place, show,
    // place, show get 0, 0, 1, 1.
    if (read->TagCode == CodeOf(SwfTag::ShowFrame)) ++frame;
    Tags.push_back(std::move(read));
  }
  return Status::Ok();
}

Result<Bytes> TSWFFile::SaveToMemory() {
  ByteWriter body;
  FrameInfo.Write(body);
  for (const auto& tag : Tags) tag->Write(body);
  // The length is that of the uncompressed movie, header included, whichever signature is saved.
  FileLength = static_cast<std::uint32_t>(kHeaderSize + body.Position());

  ByteWriter movie;
  movie.Write(Signature.data(), Signature.size());
  movie.WriteU8(Version);
  movie.WriteU32(FileLength);
  switch (Signature[0]) {
    case 'F':
      movie.Write(body.Data());
      break;
    case 'C':
      movie.Write(Deflate(body.Data()));
      break;
    case 'Z': {
      Result<Bytes> packed = EncodeSwfLzma(body.Data());
      if (!packed.ok()) return packed.status();
      const Bytes& lzma = packed.value();
      // The size field leaves out the 5 property bytes at the front of the packed data: 105 packed
      // bytes are stored as 100.
      movie.WriteU32(static_cast<std::uint32_t>(lzma.size() - 5));
      movie.Write(lzma);
      break;
    }
    default:
      return Result<Bytes>::Error("Unknown signature.");
  }
  return movie.Take();
}

Status DecompressSwfFile(const std::string& source, const std::string& target) {
  Result<Bytes> data = ReadMovieFile(source);
  if (!data.ok()) return data.status();
  const Bytes& bytes = data.value();
  if (bytes.size() < kHeaderSize) return Status::Error("Not a Flash movie: " + source);
  // Anything but an LZMA movie is taken for zlib: an uncompressed movie fails to inflate.
  Result<Bytes> body = ExpandBody(bytes[0] == 'Z' ? 'Z' : 'C', bytes);
  if (!body.ok()) return body.status();
  std::uint8_t header[kHeaderSize];
  std::copy(bytes.begin(), bytes.begin() + kHeaderSize, header);
  // Only the signature letter changes. The length field already describes the uncompressed movie,
  // so it is copied as it stands.
  header[0] = 'F';
  return WriteWholeFile(target, header, body.value());
}

}  // namespace vela
