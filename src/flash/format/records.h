/*
 * Declares the common interface of the records and the field layout of each. A caller sets the
 * version where it matters, lets Read fill the fields, may change them, and gets the bytes back
 * from Write or a description from Dump. Subclasses reuse the fields of their parent and change
 * only the order in the stream or add alpha. Width fields such as NBits belong to the data: Read
 * stores them and Write relies on them.
 */
#pragma once
// Basic records of the Flash format: each reads itself from a byte stream, writes itself and
// describes itself as text.

#include <cstdint>
#include <string>
#include <string_view>

#include "flash/format/bit_operator.h"
#include "flash/format/byte_stream.h"

namespace vela {

// Signed 8.8 fixed point to a number: -128 gives -0.5.
double Fixed8ToFloat(std::int16_t value);
double Fixed16ToFloat(std::int32_t value);

// The virtual destructor lets a record be deleted through a pointer to this base.
class TSWF_TYPE {
 public:
  virtual ~TSWF_TYPE() = default;

  std::uint8_t Version = 0;

  // Returns the record itself, so calls can be chained. It is virtual so that a record holding
  // others can react to the change.
  virtual TSWF_TYPE& SetVersion(std::uint8_t version);
  // Bytes consumed, or -1 when the stream ends first. Only the rectangle and the clip event
  // flags use a caller's bit buffer; the others start on a byte boundary.
  virtual std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) = 0;
  // Bytes written.
  virtual std::int32_t Write(ByteWriter& stream) = 0;
  // The records with a description replace whatever result held; they do not append. The prefix
  // goes in front of each line.
  virtual void Dump(std::string_view prefix, std::string& result) const = 0;
  // Does nothing unless a record overrides it, as TSWF_MATRIX does here, so calling it does not in
  // general clear the fields.
  virtual void Reset() {}
};

class TSWF_RECT : public TSWF_TYPE {
 public:
  // Bits per coordinate, shared by all four and counting the sign bit.
  std::uint8_t NBits = 0;
  std::int32_t XMin = 0;
  std::int32_t XMax = 0;
  std::int32_t YMin = 0;
  std::int32_t YMax = 0;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
};

class TSWF_STRING : public TSWF_TYPE {
 public:
  // The text without its closing zero; the bytes are kept as read, with no change of encoding.
  std::string Value;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
};

class TSWF_RGB : public TSWF_TYPE {
 public:
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
};

class TSWF_RGBA : public TSWF_RGB {
 public:
  std::uint8_t Alpha = 0;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
};

// Same fields as its parent with alpha first in the stream. Because Read and Write are virtual,
// the right order is used even through a reference to TSWF_RGB.
class TSWF_ARGB : public TSWF_RGBA {
 public:
  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
};

class TSWF_MATRIX : public TSWF_TYPE {
 public:
  // ScaleX, ScaleY and their width mean something only while this is set; HasRotate does the same
  // for the skew values.
  bool HasScale = false;
  std::uint8_t NScaleBits = 0;
  // 16.16 fixed point, like the skew values: 65536 is 1.0.
  std::int32_t ScaleX = 0;
  std::int32_t ScaleY = 0;
  bool HasRotate = false;
  std::uint8_t NRotateBits = 0;
  std::int32_t RotateSkew0 = 0;
  std::int32_t RotateSkew1 = 0;
  std::uint8_t NTranslateBits = 0;
  // Plain integers, not fixed point.
  std::int32_t TranslateX = 0;
  std::int32_t TranslateY = 0;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
  void Reset() override;
};

class TSWF_CXFORM : public TSWF_TYPE {
 public:
  bool HasAddTerms = false;
  bool HasMultTerms = false;
  // One width for the terms of both groups, 0..15 because it is stored in 4 bits.
  std::uint8_t NBits = 0;
  std::int16_t RedMultTerm = 0;
  std::int16_t GreenMultTerm = 0;
  std::int16_t BlueMultTerm = 0;
  std::int16_t RedAddTerm = 0;
  std::int16_t GreenAddTerm = 0;
  std::int16_t BlueAddTerm = 0;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  // The alpha multiplication or addition term of the subclass; none for the plain transform.
  virtual std::int16_t* AlphaTerm(bool add) {
    (void)add;  // the plain transform has neither term
    return nullptr;
  }
};

class TSWF_CXFORMWITHALPHA : public TSWF_CXFORM {
 public:
  std::int16_t AlphaMultTerm = 0;
  std::int16_t AlphaAddTerm = 0;

 protected:
  // Giving Read, Write and Dump of the parent these addresses is all it takes to add alpha, so
  // none of the three is overridden here.
  std::int16_t* AlphaTerm(bool add) override { return add ? &AlphaAddTerm : &AlphaMultTerm; }
};

class TSWF_PIX15 : public TSWF_TYPE {
 public:
  // Five-bit values here, 0..31; the subclass fills the same fields with full bytes.
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  // Pixels describe nothing: the result is left as it is.
  void Dump(std::string_view prefix, std::string& result) const override;
};

// Takes 4 bytes in the stream, not 3, and inherits the Dump that leaves its result untouched.
class TSWF_PIX24 : public TSWF_PIX15 {
 public:
  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
};

}  // namespace vela
