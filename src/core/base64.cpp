/*
 * Turns bytes into Base64 text and back, both directions built on the one alphabet string.
 * Encoding feeds the input block by block to a helper that appends to a shared output string,
 * while decoding looks each character up in a table computed at compile time and collects six bits
 * at a time.
 */
#include "core/base64.h"

#include <array>

namespace vela {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Input is taken in blocks of this many bytes; a multiple of 3, so only the last block pads.
constexpr std::size_t kEncodeBlock = 12288;

// Entries start at -1 because 0 is a real value, that of 'A'.
constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kDecodeTable = MakeDecodeTable();

void EncodeBlock(const std::uint8_t* data, std::size_t size, std::string& out) {
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = size - i;
  // One byte left gives two characters and "==", two give three and "=".
  if (rest == 1) {
    const std::uint32_t v = data[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
}

}  // namespace

std::string EncodeBase64(const std::uint8_t* data, std::size_t size) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t offset = 0; offset < size; offset += kEncodeBlock) {
    const std::size_t block = size - offset < kEncodeBlock ? size - offset : kEncodeBlock;
    EncodeBlock(data + offset, block, out);
  }
  return out;
}

Bytes DecodeBase64(std::string_view text) {
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (const char c : text) {
    const int value = kDecodeTable[static_cast<unsigned char>(c)];
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bitCount += 6;
    // At most 4 bits wait between characters, so older bits may shift out of the top. "TWE=" holds
    // 19, 22, 4: after two characters 1238 >> 4 gives 77 ('M'), after the third 97 ('a').
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<std::uint8_t>((bits >> bitCount) & 0xFF));
    }
  }
  return out;
}

}  // namespace vela
