/*
 * Decodes the body of a text field tag into an EditTextDefinition, in one forward pass over the
 * reader. Two flag bytes near the start decide which optional values follow, and a value whose
 * flag is clear keeps the struct's default. Both strings end up as UTF-8 whatever the movie's
 * version.
 */
#include "flash/movie/edit_text.h"

#include "flash/movie/text_fonts.h"

namespace vela {

namespace {

// First flag byte, most significant bit first.
constexpr std::uint8_t kHasText = 0x80;
constexpr std::uint8_t kWordWrap = 0x40;
constexpr std::uint8_t kMultiline = 0x20;
constexpr std::uint8_t kPassword = 0x10;
constexpr std::uint8_t kReadOnly = 0x08;
constexpr std::uint8_t kHasColour = 0x04;
constexpr std::uint8_t kHasMaxLength = 0x02;
constexpr std::uint8_t kHasFont = 0x01;
// Second flag byte.
constexpr std::uint8_t kHasFontClass = 0x80;
constexpr std::uint8_t kAutoSize = 0x40;
constexpr std::uint8_t kHasLayout = 0x20;
constexpr std::uint8_t kNoSelect = 0x10;
constexpr std::uint8_t kBorder = 0x08;
constexpr std::uint8_t kWasStatic = 0x04;
constexpr std::uint8_t kHtml = 0x02;
constexpr std::uint8_t kUseOutlines = 0x01;

// From version 6 on the bytes pass through unchanged, with no check that they are valid UTF-8;
// older text is decoded first and then re-encoded.
std::string ToUtf8(const std::string& bytes, std::uint8_t swfVersion) {
  return swfVersion >= 6 ? bytes : EncodeUtf8(DecodeSwfText(bytes, swfVersion));
}

}  // namespace

EditTextDefinition ReadDefineEditText(FieldReader& in) {
  EditTextDefinition field;
  const TSWF_RECT rect = in.Rect();
  field.bounds.Add({static_cast<double>(rect.XMin), static_cast<double>(rect.YMin)});
  field.bounds.Add({static_cast<double>(rect.XMax), static_cast<double>(rect.YMax)});
  const std::uint8_t first = in.U8();
  const std::uint8_t second = in.U8();
  field.wordWrap = (first & kWordWrap) != 0;
  field.multiline = (first & kMultiline) != 0;
  field.password = (first & kPassword) != 0;
  field.readOnly = (first & kReadOnly) != 0;
  field.autoSize = (second & kAutoSize) != 0;
  field.border = (second & kBorder) != 0;
  field.html = (second & kHtml) != 0;
  field.useOutlines = (second & kUseOutlines) != 0;
  field.noSelect = (second & kNoSelect) != 0;
  field.wasStatic = (second & kWasStatic) != 0;
  field.hasText = (first & kHasText) != 0;
  // From here on the order of reads is the tag's layout: skipping or swapping one shifts every
  // later value.
  if (first & kHasFont) field.fontId = in.U16();
  if (second & kHasFontClass) field.fontClass = ReadString(in);
  // One height serves both ways of naming a font, so it is read once even if both flags are set.
  if ((first & kHasFont) || (second & kHasFontClass)) field.fontHeight = in.U16();
  if (first & kHasColour) field.colour = in.Rgba();
  if (first & kHasMaxLength) field.maxLength = in.U16();
  if (second & kHasLayout) {
    const std::uint8_t align = in.U8();
    // Keeps the enum in range: 2 gives Center, 7 falls back to Left.
    field.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
    field.leftMargin = in.U16();
    field.rightMargin = in.U16();
    // Indent and leading are signed, unlike the margins, so they can be negative.
    field.indent = in.S16();
    field.leading = in.S16();
  }
  // No flag guards this string; it is read even when empty.
  field.variableName = ToUtf8(ReadString(in), in.SwfVersion());
  if (first & kHasText) field.initialText = ToUtf8(ReadString(in), in.SwfVersion());
  return field;
}

}  // namespace vela
