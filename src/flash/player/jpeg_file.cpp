/*
 * Compresses a picture completely in memory and only then creates the file, so an encoding failure
 * leaves an existing file at the path untouched. The small deleters release encoder, buffer and
 * file on every way out.
 */
#include "flash/player/jpeg_file.h"

#include <turbojpeg.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace vela {

namespace {

struct TurboJpegFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

struct JpegBufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Status WriteJpegFile(const QImage& image, const std::string& path, int quality) {
  if (image.isNull()) return Status::Error("No picture to write to " + path);
  // 32-bit pixels are 0xAARRGGBB words, which are B, G, R, X bytes in memory here.
  const QImage pixels = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  std::unique_ptr<void, TurboJpegFree> encoder(tjInitCompress());
  if (!encoder) return Status::Error("The JPEG encoder cannot start.");
  // A null buffer of size 0 makes TurboJPEG allocate the output itself, which is why tjFree must
  // release it. The owner takes it before the result is tested, so a failed encode is covered too.
  unsigned char* raw = nullptr;
  unsigned long size = 0;
  const int failed =
      tjCompress2(encoder.get(), pixels.constBits(), pixels.width(), static_cast<int>(pixels.bytesPerLine()),
                  pixels.height(), TJPF_BGRX, &raw, &size, TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
  std::unique_ptr<unsigned char, JpegBufferFree> jpeg(raw);
  if (failed != 0) return Status::Error(std::string("JPEG encoding failed: ") + tjGetErrorStr2(encoder.get()));

  bool written = false;
  {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file) return Status::Error("Cannot create " + path);
    written = std::fwrite(jpeg.get(), 1, size, file.get()) == size;
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here. fclose
    // stands first to run even after a short write, and release keeps the owner from closing
    // twice.
    written = std::fclose(file.release()) == 0 && written;
  }
  if (!written) {
    // The error code keeps a failed removal from throwing, so the caller still gets the write
    // failure.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return Status::Error("Cannot write " + path);
  }
  return Status::Ok();
}

}  // namespace vela
