/*
 * Moves the basic records between their fields and a byte stream, and describes them as text. Byte
 * records go straight through the stream; bit-packed ones load bits through BitLoader and are
 * written to a local TBitOperator that FlushBits empties at the end. Read and Write of a record
 * must name the fields in the same order and with the same widths, since nothing in the stream
 * marks where a field starts. Widths and presence flags are stored in the record, and Write uses
 * them as they stand.
 */
#include "flash/format/records.h"

#include "flash/format/dump_text.h"

namespace vela {

// Eight fractional bits: 384 is 1.5.
double Fixed8ToFloat(std::int16_t value) { return value / 256.0; }
// Sixteen fractional bits: 98304 is 1.5.
double Fixed16ToFloat(std::int32_t value) { return value / 65536.0; }

TSWF_TYPE& TSWF_TYPE::SetVersion(std::uint8_t version) {
  Version = version;
  return *this;
}

namespace {

// Loads bits for the next field of a bit-packed record and counts the bytes it took.
class BitLoader {
 public:
  // Without a caller's buffer bits_ points at own_ inside this object, so a copy of the loader
  // would still refer to the first one's buffer.
  BitLoader(ByteReader& stream, TBitOperator* bits) : stream_(stream), bits_(bits ? bits : &own_) {}
  // Must succeed before the matching ReadUB or ReadSB. A failed load adds nothing to the total,
  // and the record's Read then gives up with -1.
  bool Need(int count) {
    const std::int32_t loaded = LoadBits(bits_, &stream_, count);
    if (loaded < 0) return false;
    total_ += loaded;
    return true;
  }
  TBitOperator& Bits() { return *bits_; }
  std::int32_t Total() const { return total_; }

 private:
  ByteReader& stream_;
  TBitOperator own_;
  TBitOperator* bits_;
  std::int32_t total_ = 0;
};

// WriteUB and WriteSB are given no stream, so this flush is what puts the record's bytes out. The
// difference in position is the size that Write returns.
std::int32_t FlushBits(TBitOperator& bits, ByteWriter& stream) {
  const std::size_t start = stream.Position();
  bits.Flush(stream);
  return static_cast<std::int32_t>(stream.Position() - start);
}

// Stops at the first byte that is missing; the fields before it have been overwritten by then.
bool ReadBytes(ByteReader& stream, std::uint8_t* fields[], int count) {
  for (int i = 0; i < count; ++i) {
    if (!stream.ReadU8(*fields[i])) return false;
  }
  return true;
}

}  // namespace

// ---- rectangle

std::int32_t TSWF_RECT::Read(ByteReader& stream, TBitOperator* bits) {
  // A caller's buffer is passed on, so the rectangle can carry on from bits that the caller has
  // already loaded.
  BitLoader in(stream, bits);
  if (!in.Need(5)) return -1;
  NBits = static_cast<std::uint8_t>(in.Bits().ReadUB(5));
  // The order is the one in the stream: both X values before both Y values. Write lists them the
  // same way.
  for (std::int32_t* field : {&XMin, &XMax, &YMin, &YMax}) {
    if (!in.Need(NBits)) return -1;
    *field = in.Bits().ReadSB(NBits);
  }
  return in.Total();
}

std::int32_t TSWF_RECT::Write(ByteWriter& stream) {
  TBitOperator bits;
  // NBits is not worked out from the values. Whoever changes a coordinate must keep it wide enough
  // for the largest one with its sign, and no more than 31 so that it fits 5 bits. At 15 the
  // record has 5 + 4 * 15 = 65 bits and fills 9 bytes.
  bits.WriteUB(NBits, 5);
  for (std::int32_t value : {XMin, XMax, YMin, YMax}) bits.WriteSB(value, NBits);
  return FlushBits(bits, stream);
}

void TSWF_RECT::Dump(std::string_view prefix, std::string& result) const {
  DumpLines lines;
  const std::string p(prefix);
  lines.Add(p + Format("NBits : %d", NBits));
  lines.Add(p + Format("XMin : %d", XMin));
  lines.Add(p + Format("XMax : %d", XMax));
  lines.Add(p + Format("YMin : %d", YMin));
  lines.Add(p + Format("YMax : %d", YMax));
  result = lines.Text();
}

// ---- string

std::int32_t TSWF_STRING::Read(ByteReader& stream, TBitOperator*) {
  Value.clear();
  // Bounds the search for the closing zero, so a string without one cannot lead past the end of
  // the stream.
  const std::size_t available = stream.Remaining();
  if (available == 0) return -1;
  const std::uint8_t* start = stream.Current();
  std::size_t length = 0;
  while (length < available && start[length] != 0) ++length;
  Value.assign(reinterpret_cast<const char*>(start), length);
  // No closing zero was found. The text stays in Value and the stream is used up, but the result
  // is still a failure.
  if (length == available) {
    stream.Skip(length);
    return -1;
  }
  // The closing zero is consumed and counted too: "abc" takes 4 bytes, the same number that Write
  // returns.
  stream.Skip(length + 1);
  return static_cast<std::int32_t>(length + 1);
}

std::int32_t TSWF_STRING::Write(ByteWriter& stream) {
  // Value should hold no zero byte of its own, because Read would end the string there.
  stream.Write(Value.data(), Value.size());
  stream.WriteU8(0);
  return static_cast<std::int32_t>(Value.size() + 1);
}

void TSWF_STRING::Dump(std::string_view prefix, std::string& result) const {
  // The text has no line end, unlike the colour dumps, which pass through DumpLines.
  result = std::string(prefix) + "Value : " + Value;
}

// ---- colours

std::int32_t TSWF_RGB::Read(ByteReader& stream, TBitOperator*) {
  // The table sets the order in the stream; the colour classes differ in little else.
  std::uint8_t* fields[] = {&Red, &Green, &Blue};
  return ReadBytes(stream, fields, 3) ? 3 : -1;
}

std::int32_t TSWF_RGB::Write(ByteWriter& stream) {
  for (std::uint8_t value : {Red, Green, Blue}) stream.WriteU8(value);
  return 3;
}

void TSWF_RGB::Dump(std::string_view prefix, std::string& result) const {
  const std::uint8_t rgb[] = {Red, Green, Blue};
  DumpLines lines;
  // Red 255, green 128 and blue 0 give "(255, 128, 0)  HEX: FF8000".
  lines.Add(std::string(prefix) + Format("RGB  : (%d, %d, %d)  HEX: %s", Red, Green, Blue, HexText(rgb).c_str()));
  result = lines.Text();
}

std::int32_t TSWF_RGBA::Read(ByteReader& stream, TBitOperator*) {
  std::uint8_t* fields[] = {&Red, &Green, &Blue, &Alpha};
  return ReadBytes(stream, fields, 4) ? 4 : -1;
}

std::int32_t TSWF_RGBA::Write(ByteWriter& stream) {
  for (std::uint8_t value : {Red, Green, Blue, Alpha}) stream.WriteU8(value);
  return 4;
}

void TSWF_RGBA::Dump(std::string_view prefix, std::string& result) const {
  const std::uint8_t rgba[] = {Red, Green, Blue, Alpha};
  DumpLines lines;
  lines.Add(std::string(prefix) +
            Format("RGBA  : (%d, %d, %d, %d) Hex: %s", Red, Green, Blue, Alpha, HexText(rgba).c_str()));
  result = lines.Text();
}

std::int32_t TSWF_ARGB::Read(ByteReader& stream, TBitOperator*) {
  // Alpha comes first here and last in TSWF_RGBA; the fields themselves are the inherited ones.
  std::uint8_t* fields[] = {&Alpha, &Red, &Green, &Blue};
  return ReadBytes(stream, fields, 4) ? 4 : -1;
}

std::int32_t TSWF_ARGB::Write(ByteWriter& stream) {
  for (std::uint8_t value : {Alpha, Red, Green, Blue}) stream.WriteU8(value);
  return 4;
}

void TSWF_ARGB::Dump(std::string_view prefix, std::string& result) const {
  const std::uint8_t argb[] = {Alpha, Red, Green, Blue};
  DumpLines lines;
  lines.Add(std::string(prefix) +
            Format("ARGB  : (%d, %d, %d, %d) Hex: %s", Alpha, Red, Green, Blue, HexText(argb).c_str()));
  result = lines.Text();
}

// ---- matrix

std::int32_t TSWF_MATRIX::Read(ByteReader& stream, TBitOperator*) {
  BitLoader in(stream, nullptr);
  TBitOperator& bits = in.Bits();
  // Bits are asked for piece by piece, because each flag or width decides how many follow.
  if (!in.Need(1)) return -1;
  HasScale = bits.ReadUB(1) == 1;
  if (HasScale) {
    if (!in.Need(5)) return -1;
    // Five bits limit the width to 0..31, which fits the 32-bit fields.
    NScaleBits = static_cast<std::uint8_t>(bits.ReadUB(5));
    if (!in.Need(NScaleBits)) return -1;
    ScaleX = bits.ReadSB(NScaleBits);
    if (!in.Need(NScaleBits)) return -1;
    ScaleY = bits.ReadSB(NScaleBits);
  } else {
    // Clears what an earlier Read may have left. These zeros mean "no scale given", not a scale of
    // zero, so check HasScale before using them.
    ScaleX = 0;
    ScaleY = 0;
  }
  if (!in.Need(1)) return -1;
  HasRotate = bits.ReadUB(1) == 1;
  if (HasRotate) {
    if (!in.Need(5)) return -1;
    NRotateBits = static_cast<std::uint8_t>(bits.ReadUB(5));
    if (!in.Need(NRotateBits)) return -1;
    RotateSkew0 = bits.ReadSB(NRotateBits);
    if (!in.Need(NRotateBits)) return -1;
    RotateSkew1 = bits.ReadSB(NRotateBits);
  }
  // The translation has no flag. Even a matrix that moves nothing carries this width.
  if (!in.Need(5)) return -1;
  NTranslateBits = static_cast<std::uint8_t>(bits.ReadUB(5));
  if (!in.Need(NTranslateBits)) return -1;
  TranslateX = bits.ReadSB(NTranslateBits);
  if (!in.Need(NTranslateBits)) return -1;
  TranslateY = bits.ReadSB(NTranslateBits);
  return in.Total();
}

std::int32_t TSWF_MATRIX::Write(ByteWriter& stream) {
  TBitOperator bits;
  // Each flag comes right before its own group, and a group whose flag is off leaves no bits at
  // all. The widths must already suit the values, as with the rectangle.
  bits.WriteUB(HasScale ? 1 : 0, 1);
  if (HasScale) {
    bits.WriteUB(NScaleBits, 5);
    bits.WriteSB(ScaleX, NScaleBits);
    bits.WriteSB(ScaleY, NScaleBits);
  }
  bits.WriteUB(HasRotate ? 1 : 0, 1);
  if (HasRotate) {
    bits.WriteUB(NRotateBits, 5);
    bits.WriteSB(RotateSkew0, NRotateBits);
    bits.WriteSB(RotateSkew1, NRotateBits);
  }
  bits.WriteUB(NTranslateBits, 5);
  bits.WriteSB(TranslateX, NTranslateBits);
  bits.WriteSB(TranslateY, NTranslateBits);
  return FlushBits(bits, stream);
}

void TSWF_MATRIX::Dump(std::string_view prefix, std::string& result) const {
  DumpLines lines;
  const std::string p(prefix);
  lines.Add(p + Format("    HasScale : %d", HasScale ? 1 : 0));
  if (HasScale) {
    lines.Add(p + Format("        NScaleBits : %d", NScaleBits));
    // Scale and skew are 16.16 fixed-point numbers, so 65536 shows as 1.00. The translation
    // further down is printed as the plain integer it is.
    lines.Add(p + "        ScaleX : " + FormatFloat2(Fixed16ToFloat(ScaleX)));
    lines.Add(p + "        ScaleY : " + FormatFloat2(Fixed16ToFloat(ScaleY)));
  }
  lines.Add(p + Format("    HasRotate : %d", HasRotate ? 1 : 0));
  if (HasRotate) {
    lines.Add(p + Format("        NRotateBits : %d", NRotateBits));
    lines.Add(p + "        RotateSkew0 : " + FormatFloat2(Fixed16ToFloat(RotateSkew0)));
    lines.Add(p + "        RotateSkew1 : " + FormatFloat2(Fixed16ToFloat(RotateSkew1)));
  }
  lines.Add(p + Format("    NTranslateBits : %d", NTranslateBits));
  lines.Add(p + Format("    TranslateX : %d", TranslateX));
  lines.Add(p + Format("    TranslateY : %d", TranslateY));
  result = lines.Text();
}

// Leaves the scale and rotation values alone, since Write and Dump skip them once the flags are
// off. A matrix in this state is written as 1 + 1 + 5 = 7 bits, which fill one byte.
void TSWF_MATRIX::Reset() {
  HasScale = false;
  HasRotate = false;
  NTranslateBits = 0;
  TranslateX = 0;
  TranslateY = 0;
}

// ---- colour transforms

std::int32_t TSWF_CXFORM::Read(ByteReader& stream, TBitOperator*) {
  BitLoader in(stream, nullptr);
  TBitOperator& bits = in.Bits();
  // Two flags and a 4-bit width are loaded at once.
  if (!in.Need(6)) return -1;
  HasAddTerms = bits.ReadUB(1) == 1;
  HasMultTerms = bits.ReadUB(1) == 1;
  // The width is at most 15 bits, so the casts to 16 bits below lose nothing.
  NBits = static_cast<std::uint8_t>(bits.ReadUB(4));
  auto read_group = [&](std::int16_t* red, std::int16_t* green, std::int16_t* blue, std::int16_t* alpha) {
    for (std::int16_t* term : {red, green, blue, alpha}) {
      // A null pointer stands for a transform without alpha: the group then has three terms in the
      // stream instead of four.
      if (term == nullptr) continue;
      if (!in.Need(NBits)) return false;
      *term = static_cast<std::int16_t>(bits.ReadSB(NBits));
    }
    return true;
  };
  // The multiplication terms come first, although their flag follows the one for the addition
  // terms. Swapping the groups would still read the right number of bits but mix up the values.
  if (HasMultTerms && !read_group(&RedMultTerm, &GreenMultTerm, &BlueMultTerm, AlphaTerm(false))) {
    return -1;
  }
  if (HasAddTerms && !read_group(&RedAddTerm, &GreenAddTerm, &BlueAddTerm, AlphaTerm(true))) {
    return -1;
  }
  return in.Total();
}

std::int32_t TSWF_CXFORM::Write(ByteWriter& stream) {
  TBitOperator bits;
  bits.WriteUB(HasAddTerms ? 1 : 0, 1);
  bits.WriteUB(HasMultTerms ? 1 : 0, 1);
  bits.WriteUB(NBits, 4);
  // Counterpart of read_group. With NBits 8 and both groups present, a plain transform takes 6 + 6
  // * 8 = 54 bits, or 7 bytes; with alpha it is 6 + 8 * 8 = 70 bits, or 9 bytes.
  auto write_group = [&](std::int16_t red, std::int16_t green, std::int16_t blue, const std::int16_t* alpha) {
    for (std::int16_t term : {red, green, blue}) bits.WriteSB(term, NBits);
    if (alpha != nullptr) bits.WriteSB(*alpha, NBits);
  };
  if (HasMultTerms) write_group(RedMultTerm, GreenMultTerm, BlueMultTerm, AlphaTerm(false));
  if (HasAddTerms) write_group(RedAddTerm, GreenAddTerm, BlueAddTerm, AlphaTerm(true));
  return FlushBits(bits, stream);
}

void TSWF_CXFORM::Dump(std::string_view prefix, std::string& result) const {
  // AlphaTerm is not const because Read stores through its pointer. Here the pointers are only
  // read, so the object stays unchanged.
  auto* self = const_cast<TSWF_CXFORM*>(this);
  const std::int16_t* alpha_mult = self->AlphaTerm(false);
  const std::int16_t* alpha_add = self->AlphaTerm(true);
  DumpLines lines;
  const std::string p(prefix);
  lines.Add(p + Format("    HasAddTerms : %d", HasAddTerms ? 1 : 0));
  lines.Add(p + Format("    HasMultTerms : %d", HasMultTerms ? 1 : 0));
  lines.Add(p + Format("    NBits : %d", NBits));
  if (HasMultTerms) {
    lines.Add(p + "    Multiply Values : ");
    lines.Add(p + Format("        RedMultTerm   : %d", RedMultTerm));
    lines.Add(p + Format("        GreenMultTerm : %d", GreenMultTerm));
    lines.Add(p + Format("        BlueMultTerm  : %d", BlueMultTerm));
    if (alpha_mult != nullptr) lines.Add(p + Format("        AlphaMultTerm : %d", *alpha_mult));
  }
  if (HasAddTerms) {
    lines.Add(p + "    Addition Values : ");
    lines.Add(p + Format("        RedAddTerm   : %d", RedAddTerm));
    lines.Add(p + Format("        GreenAddTerm : %d", GreenAddTerm));
    lines.Add(p + Format("        BlueAddTerm  : %d", BlueAddTerm));
    if (alpha_add != nullptr) lines.Add(p + Format("        AlphaAddTerm : %d", *alpha_add));
  }
  result = lines.Text();
}

// ---- bitmap pixels

std::int32_t TSWF_PIX15::Read(ByteReader& stream, TBitOperator*) {
  BitLoader in(stream, nullptr);
  // One unused bit and three colours of 5 bits make 16, so a single load covers the pixel.
  if (!in.Need(16)) return -1;
  TBitOperator& bits = in.Bits();
  // Must be read although the value is dropped, or each colour would start one bit too early.
  bits.ReadUB(1);
  // The colours stay in the range 0..31 and are not stretched to 0..255.
  Red = static_cast<std::uint8_t>(bits.ReadUB(5));
  Green = static_cast<std::uint8_t>(bits.ReadUB(5));
  Blue = static_cast<std::uint8_t>(bits.ReadUB(5));
  return in.Total();
}

std::int32_t TSWF_PIX15::Write(ByteWriter& stream) {
  TBitOperator bits;
  // Fills the unused top bit. Red 31, green 0 and blue 1 become 0 11111 00000 00001.
  bits.WriteUB(0, 1);
  for (std::uint8_t value : {Red, Green, Blue}) bits.WriteUB(value, 5);
  return FlushBits(bits, stream);
}

void TSWF_PIX15::Dump(std::string_view, std::string&) const {}

std::int32_t TSWF_PIX24::Read(ByteReader& stream, TBitOperator*) {
  // The first byte of the four carries no colour. It is not kept, and Write puts 0 in its place.
  std::uint8_t reserved = 0;
  std::uint8_t* fields[] = {&reserved, &Red, &Green, &Blue};
  return ReadBytes(stream, fields, 4) ? 4 : -1;
}

std::int32_t TSWF_PIX24::Write(ByteWriter& stream) {
  for (std::uint8_t value : {std::uint8_t{0}, Red, Green, Blue}) stream.WriteU8(value);
  return 4;
}

}  // namespace vela
