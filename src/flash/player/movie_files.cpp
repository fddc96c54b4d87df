/*
 * Turns a url from a movie's script into the content of a file in the movie's folder or below it.
 * The url is first reduced to a relative path by its text alone, then resolved on disk and
 * compared with the folder again, because links show only there. The bytes are read after a size
 * check, and their first bytes decide whether they are decoded to pixels or returned as they are.
 * A failure at any step gives an empty result with no reason attached.
 */
#include "flash/player/movie_files.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vela {

namespace {

// Loaded files are pictures and small movies; anything larger is refused before it is read.
constexpr std::uintmax_t kMostFileBytes = 64u << 20;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The relative path a url names, with its escapes undone; none for anything that could leave the
// movie's folder or that names no file.
std::optional<std::filesystem::path> RelativePath(const std::string& url) {
  // The query and fragment are cut before the escapes are undone, so an escaped %3F stays part of
  // the file name.
  std::string name = url.substr(0, url.find_first_of("?#"));
  std::string decoded;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // An escape needs two hex digits: "a%20b" becomes "a b", while a trailing "%4" is kept as it
    // stands.
    if (name[i] == '%' && i + 2 < name.size() && HexDigit(name[i + 1]) >= 0 && HexDigit(name[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(name[i + 1]) * 16 + HexDigit(name[i + 2]));
      i += 2;
    } else {
      decoded += name[i] == '\\' ? '/' : name[i];
    }
  }
  // Tested on the decoded text, so a leading "%2F" counts as a slash too.
  if (decoded.empty() || decoded.front() == '/' || decoded.find('\0') != std::string::npos) return std::nullopt;
  // A scheme (http:, file:, C:) names something that is not beside the movie.
  if (decoded.find(':') != std::string::npos) return std::nullopt;
  std::filesystem::path relative;
  std::size_t start = 0;
  // Empty and "." parts are dropped: "a//./b.png" gives a/b.png. The last part ends at the text's
  // size, which moves start past it and ends the loop.
  while (start <= decoded.size()) {
    const std::size_t end = std::min(decoded.find('/', start), decoded.size());
    const std::string part = decoded.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") relative /= part;
    start = end + 1;
  }
  if (relative.empty()) return std::nullopt;
  return relative;
}

// Compares whole path components, so /movies/ab is not inside /movies/a. The folder itself does
// not count as inside. Both paths must be canonical already.
bool Inside(const std::filesystem::path& folder, const std::filesystem::path& file) {
  auto f = folder.begin();
  auto p = file.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (p == file.end() || *f != *p) return false;
  }
  return p != file.end();
}

const char* PictureFormat(const std::string& bytes) {
  if (bytes.rfind("\x89PNG", 0) == 0) return "PNG";
  if (bytes.rfind("\xFF\xD8", 0) == 0) return "JPEG";
  if (bytes.rfind("GIF8", 0) == 0) return "GIF";
  return nullptr;
}

std::optional<DecodedBitmap> DecodePicture(const std::string& bytes, const char* format) {
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), format)) {
    return std::nullopt;
  }
  // Multiplied in 64 bits, since two int sides could overflow.
  if (std::int64_t{image.width()} * image.height() > kMaxBitmapPixels) return std::nullopt;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  DecodedBitmap decoded;
  decoded.width = image.width();
  decoded.height = image.height();
  decoded.pixels.reserve(static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height));
  // Copied row by row through constScanLine, which leaves the image's row stride out of the packed
  // pixels.
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    decoded.pixels.insert(decoded.pixels.end(), row, row + image.width());
  }
  return decoded;
}

}  // namespace

std::optional<LoadedFile> LoadFileBesideMovie(const std::string& moviePath, const std::string& url) {
  if (moviePath.empty()) return std::nullopt;
  const std::optional<std::filesystem::path> relative = RelativePath(url);
  if (!relative) return std::nullopt;
  std::error_code error;
  std::filesystem::path beside = std::filesystem::path(moviePath).parent_path();
  // A bare "movie.swf" has no parent path; its folder is the current one.
  if (beside.empty()) beside = ".";
  const std::filesystem::path folder = std::filesystem::canonical(beside, error);
  if (error) return std::nullopt;
  // Canonical follows links and fails for a missing file, so Inside judges the place really read.
  const std::filesystem::path file = std::filesystem::canonical(folder / *relative, error);
  if (error || !Inside(folder, file) || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMostFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  LoadedFile loaded;
  loaded.bytes = bytes.size();
  if (const char* format = PictureFormat(bytes)) {
    loaded.picture = DecodePicture(bytes, format);
    // A file that starts like a picture but does not decode is refused, not passed on as data.
    if (!loaded.picture) return std::nullopt;
  } else {
    loaded.data.assign(bytes.begin(), bytes.end());
  }
  return loaded;
}

}  // namespace vela
