#pragma once
// Text of the code pages a player without Unicode reads files in, as the UTF-8 scripts hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vela::avm1 {

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t code);
bool IsUtf8(std::string_view bytes);
// Windows-1252: every byte is a character; the five it leaves undefined stand for themselves.
std::string Windows1252ToUtf8(std::string_view bytes);
// Shift-JIS as Windows reads it (code page 932); none when the bytes are not such text.
std::optional<std::string> ShiftJisToUtf8(std::string_view bytes);
// Whether Shift-JIS bytes read as Japanese: most of their double-byte characters are kana and
// common kanji, which Western text that happens to decode as Shift-JIS never is.
bool LooksLikeShiftJis(std::string_view bytes);

}  // namespace vela::avm1
