/*
 * Turns stereo float sound into a 16-bit PCM WAV file. Create opens the file and writes a header
 * that counts no sound yet, Write appends samples behind it and adds their bytes to dataBytes_,
 * and Close goes back to write the header again with the final count. Until Close has run, the
 * sizes in the file are those of an empty track.
 */
#include "flash/sound/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "flash/sound/pcm16.h"

namespace vela {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

// Low byte first, as RIFF wants it whatever the machine's byte order: 0x1234 is stored as 34 12.
void PutU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

// A chunk's four-letter name, without the zero that ends it as a C text.
void PutChunkName(std::uint8_t* at, const char (&name)[5]) { std::copy_n(name, 4, at); }

void PutU32(std::uint8_t* at, std::uint32_t value) {
  PutU16(at, static_cast<std::uint16_t>(value));
  PutU16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

WavWriter::WavWriter(std::FILE* file, int sampleRate, int channels)
    : file_(file), sampleRate_(sampleRate), channels_(channels) {}

Result<std::unique_ptr<WavWriter>> WavWriter::Create(const std::string& path, int sampleRate, int channels) {
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) {
    return Status::Error("a sound track needs a positive sample rate and one or two channels");
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Status::Error("cannot write " + path + ": " + std::strerror(errno));
  std::unique_ptr<WavWriter> writer(new WavWriter(file, sampleRate, channels));
  // A failed header destroys the writer, and file_ closes the handle with it.
  if (Status header = writer->WriteHeader(); !header) return header;
  return writer;
}

// Leaves the file position at byte 44, just where the first Write has to put its samples.
Status WavWriter::WriteHeader() {
  std::uint8_t header[kHeaderBytes] = {};
  const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels_ * 2);
  PutChunkName(header, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: with 1000 bytes of sound it is 44 - 8 + 1000 =
  // 1036.
  PutU32(header + 4, kHeaderBytes - 8 + dataBytes_);
  PutChunkName(header + 8, "WAVE");
  PutChunkName(header + 12, "fmt ");
  PutU32(header + 16, 16);
  PutU16(header + 20, 1);  // PCM
  PutU16(header + 22, static_cast<std::uint16_t>(channels_));
  PutU32(header + 24, static_cast<std::uint32_t>(sampleRate_));
  // Bytes per second: 44100 Hz in stereo has a blockAlign of 4 and gives 176400.
  PutU32(header + 28, static_cast<std::uint32_t>(sampleRate_) * blockAlign);
  PutU16(header + 32, blockAlign);
  PutU16(header + 34, 16);
  PutChunkName(header + 36, "data");
  PutU32(header + 40, dataBytes_);
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0 || std::fwrite(header, 1, kHeaderBytes, file_.get()) != kHeaderBytes) {
    return Status::Error("cannot write the sound track's header");
  }
  return Status::Ok();
}

Status WavWriter::Write(std::span<const float> stereo) {
  samples_.clear();
  AppendPcm16(stereo, channels_, samples_);
  std::vector<std::uint8_t> bytes(samples_.size() * 2);
  for (std::size_t i = 0; i < samples_.size(); ++i)
    PutU16(bytes.data() + i * 2, static_cast<std::uint16_t>(samples_[i]));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    return Status::Error("cannot write the sound track (disk full?)");
  }
  dataBytes_ += static_cast<std::uint32_t>(bytes.size());
  return Status::Ok();
}

Status WavWriter::Close() {
  if (!file_) return Status::Ok();
  Status header = WriteHeader();
  // Closed even when the header failed. Releasing the handle first keeps the deleter from closing
  // it again and makes a second Close return Ok at once.
  const bool closed = std::fclose(file_.release()) == 0;
  if (!header) return header;
  if (!closed) return Status::Error("cannot close the sound track");
  return Status::Ok();
}

}  // namespace vela
