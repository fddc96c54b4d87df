#pragma once
// JPEG files of captured frames, written through libjpeg-turbo.

#include <QImage>

#include <string>

#include "core/result.h"

namespace vela {

// Writes `image` as a baseline JPEG of `quality` (1 to 100) with full-resolution colour. A file
// that cannot be written completely is removed.
Status WriteJpegFile(const QImage& image, const std::string& path, int quality);

}  // namespace vela
