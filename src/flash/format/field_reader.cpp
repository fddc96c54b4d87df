/*
 * Turns a tag body into typed values for the record readers, throwing SwfError as soon as data
 * runs out. Whole-byte reads first drop the unused bits of a partly read byte, while UB and SB
 * carry on within it.
 */
#include "flash/format/field_reader.h"

#include "flash/format/swf_error.h"

namespace vela {

namespace {

[[noreturn]] void Short() { throw SwfError(kStreamReadError); }

}  // namespace

std::uint8_t FieldReader::U8() {
  Align();
  std::uint8_t value = 0;
  if (!in_.ReadU8(value)) Short();
  return value;
}

std::uint16_t FieldReader::U16() {
  Align();
  std::uint16_t value = 0;
  if (!in_.ReadU16(value)) Short();
  return value;
}

std::int16_t FieldReader::S16() { return static_cast<std::int16_t>(U16()); }

std::uint32_t FieldReader::U32() {
  Align();
  std::uint32_t value = 0;
  if (!in_.ReadU32(value)) Short();
  return value;
}

SwfRgba FieldReader::Rgb() {
  SwfRgba colour;
  colour.r = U8();
  colour.g = U8();
  colour.b = U8();
  return colour;
}

SwfRgba FieldReader::Rgba() {
  // Rgb leaves alpha at its default of 255; here the fourth byte replaces it.
  SwfRgba colour = Rgb();
  colour.a = U8();
  return colour;
}

template <typename Record>
Record FieldReader::Read() {
  Align();
  Record record;
  // The version has to be set before Read, since a record may be laid out by it.
  record.SetVersion(swfVersion_);
  if (record.Read(in_) < 0) Short();
  return record;
}

TSWF_MATRIX FieldReader::Matrix() { return Read<TSWF_MATRIX>(); }
TSWF_CXFORM FieldReader::Cxform() { return Read<TSWF_CXFORM>(); }
TSWF_CXFORMWITHALPHA FieldReader::CxformWithAlpha() { return Read<TSWF_CXFORMWITHALPHA>(); }
TSWF_RECT FieldReader::Rect() { return Read<TSWF_RECT>(); }

std::string FieldReader::String() {
  std::string text;
  for (std::uint8_t c = U8(); c != 0; c = U8()) text.push_back(static_cast<char>(c));
  return text;
}

std::span<const std::uint8_t> FieldReader::Take(std::size_t count) {
  // Aligns and checks the length in one go, so the span and the skip below stay inside the body.
  Count(count, 1);
  const std::span<const std::uint8_t> taken(in_.Current(), count);
  in_.Skip(count);
  return taken;
}

std::span<const std::uint8_t> FieldReader::Rest() { return Take(Bytes().Remaining()); }

std::size_t FieldReader::Count(std::size_t count, std::size_t minimumBytes) {
  Align();
  // Dividing avoids the overflow that count * minimumBytes could cause. With 10 bytes left and a
  // minimum of 4, 10 / 4 gives 2, so a count of 3 throws.
  if (minimumBytes > 0 && count > in_.Remaining() / minimumBytes) Short();
  return count;
}

void FieldReader::Load(int count) {
  if (LoadBits(&bits_, &in_, count) < 0) Short();
}

std::uint32_t FieldReader::UB(int count) {
  if (count <= 0) return 0;
  Load(count);
  return static_cast<std::uint32_t>(bits_.ReadUB(count));
}

std::int32_t FieldReader::SB(int count) {
  if (count <= 0) return 0;
  Load(count);
  return bits_.ReadSB(count);
}

}  // namespace vela
