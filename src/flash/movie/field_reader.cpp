/*
 * Takes fields from a byte stream, with a bit buffer on top for packed ones. Byte-wide fields and
 * records clear that buffer first and so start on a fresh byte, while UB and SB carry on from the
 * bits left over. A failed read ends in SwfError through Short, so callers get a full value or an
 * exception.
 */
#include "flash/movie/field_reader.h"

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
  SwfRgba colour = Rgb();
  colour.a = U8();
  return colour;
}

SwfMatrix FieldReader::Matrix() {
  Align();
  TSWF_MATRIX record;
  if (record.Read(in_) < 0) Short();
  return SwfMatrix::From(record);
}

ColorTransform FieldReader::Cxform(bool withAlpha) {
  Align();
  if (withAlpha) {
    TSWF_CXFORMWITHALPHA record;
    if (record.Read(in_) < 0) Short();
    return ColorTransform::From(record);
  }
  TSWF_CXFORM record;
  if (record.Read(in_) < 0) Short();
  return ColorTransform::From(record);
}

TSWF_RECT FieldReader::Rect() {
  Align();
  TSWF_RECT rect;
  if (rect.Read(in_) < 0) Short();
  return rect;
}

std::size_t FieldReader::Count(std::size_t count, std::size_t minimumBytes) {
  Align();
  // Dividing instead of multiplying keeps a huge count from overflowing. With 39 bytes left and 4
  // per entry, 39 / 4 = 9, so a count of 10 throws before the caller loops over it.
  if (minimumBytes > 0 && count > in_.Remaining() / minimumBytes) Short();
  return count;
}

void FieldReader::Load(int count) {
  if (LoadBits(&bits_, &in_, count) < 0) Short();
}

std::uint32_t FieldReader::UB(int count) {
  // A field of no width takes no bits and reads as 0.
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
