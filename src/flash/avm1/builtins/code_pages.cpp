/*
 * Turns text in older encodings into UTF-8 and helps tell which encoding some bytes are in.
 * Windows-1252 is converted by a small table and `AppendUtf8`, so it accepts any byte, while
 * Shift-JIS goes through iconv and can fail. The two checks only inspect the bytes: one tests the
 * form of UTF-8 sequences, the other weighs Shift-JIS lead bytes. No state is kept between calls.
 */
#include "flash/avm1/builtins/code_pages.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace vela::avm1 {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the rest are Latin-1.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Owns one iconv handle and closes it on every way out of a scope. Copying is barred because two
// owners would close the same handle twice.
class Converter {
 public:
  explicit Converter(const char* from) : handle_(iconv_open("UTF-8", from)) {}
  ~Converter() {
    if (Ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open says it failed with (iconv_t)-1.
  bool Ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

// Picks the shortest form for the code, with six bits in each following byte. For example, 0x20AC
// takes three bytes: E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // C0 and C1 could only start overlong forms of ASCII, and lead bytes above F4 would go beyond
    // U+10FFFF. A stray continuation byte has already given -1.
    if (follow < 0 || (follow == 1 && c < 0xC2) || c > 0xF4) return false;
    // A sequence cut off by the end of the input fails here, before the loop below could read past
    // it.
    if (bytes.size() - i <= static_cast<std::size_t>(follow)) return false;
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
    }
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
  }
  return out;
}

std::optional<std::string> ShiftJisToUtf8(std::string_view bytes) {
  const Converter converter("CP932");
  if (!converter.Ok()) return std::nullopt;
  // Room for the largest growth: a single-byte half-width katakana becomes three bytes of UTF-8.
  std::string out(bytes.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  // An invalid or cut-off sequence makes iconv fail, and then the whole text is refused rather
  // than returned in part.
  if (iconv(converter.Handle(), &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - toLeft);
  return out;
}

// A guess from lead bytes alone: at least half of them must lie in 0x81 to 0x9F. With three pairs,
// two such leads pass (4 >= 3) and one does not (2 < 3). Text without any lead byte, such as plain
// ASCII or an empty string, gives false.
bool LooksLikeShiftJis(std::string_view bytes) {
  std::size_t pairs = 0;
  std::size_t kana = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (!IsShiftJisLead(c)) continue;
    ++pairs;
    if (c <= 0x9F) ++kana;
    // Steps over the second byte of the pair, which may itself lie in the lead range and would
    // otherwise be counted as a new pair.
    ++i;
  }
  return pairs > 0 && kana * 2 >= pairs;
}

}  // namespace vela::avm1
