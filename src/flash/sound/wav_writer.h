#pragma once
// Writes 16-bit PCM WAV files piece by piece; the header's sizes are filled in at the end.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace vela {

class WavWriter {
 public:
  static Result<std::unique_ptr<WavWriter>> Create(const std::string& path, int sampleRate, int channels);
  // Stereo float frames in [-1, 1], clipped, and folded to one channel for a mono file.
  Status Write(std::span<const float> stereo);
  Status Close();

 private:
  struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  WavWriter(std::FILE* file, int sampleRate, int channels);
  Status WriteHeader();

  std::unique_ptr<std::FILE, FileClose> file_;
  int sampleRate_;
  int channels_;
  std::uint32_t dataBytes_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace vela
