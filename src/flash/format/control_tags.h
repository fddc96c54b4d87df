/*
 * Holds the tags that set the background, place and remove objects on the display list, and close
 * frames or the movie. Every constructor that names a tag stamps its code, so a fresh object
 * already says which tag it is. ReadBody, WriteBody and Dump work on the same public fields. The
 * bodyless tags share one base instead.
 */
#pragma once
// Control tags: background colour and the display list, frame by frame.

#include "flash/format/clip_actions.h"
#include "flash/format/records.h"
#include "flash/format/tag.h"

namespace vela {

class TSWF_TAG_SetBackgroundColor : public TSWF_TAG_Ctrl {
 public:
  TSWF_RGB BackgroundColor;

  TSWF_TAG_SetBackgroundColor() { SetTagCode(CodeOf(SwfTag::SetBackgroundColor)); }
  Status Create(std::int32_t length, std::uint8_t version) override;
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

class TSWF_TAG_PlaceObject : public TSWF_TAG_Ctrl {
 public:
  std::uint16_t CharacterId = 0;
  std::uint16_t Depth = 0;
  TSWF_MATRIX Matrix;
  // The body has no flag for this: in this tag the transform is present when bytes remain after
  // the matrix.
  bool HasColorTransform = false;
  TSWF_CXFORM ColorTransform;

  TSWF_TAG_PlaceObject() { SetTagCode(CodeOf(SwfTag::PlaceObject)); }
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

class TSWF_TAG_PlaceObject2 : public TSWF_TAG_Ctrl {
 public:
  // The flags stand in bit order, from 0x80 here down to 0x01 for PlaceFlagMove. A flag byte of
  // 0x26 means name, matrix and character (0x20 + 0x04 + 0x02).
  bool PlaceFlagHasClipActions = false;
  bool PlaceFlagHasClipDepth = false;
  bool PlaceFlagHasName = false;
  bool PlaceFlagHasRatio = false;
  bool PlaceFlagHasColorTransform = false;
  bool PlaceFlagHasMatrix = false;
  bool PlaceFlagHasCharacter = false;
  bool PlaceFlagMove = false;
  std::uint16_t Depth = 0;
  std::uint16_t CharacterId = 0;
  TSWF_MATRIX Matrix;
  TSWF_CXFORMWITHALPHA ColorTransform;
  std::uint16_t Ratio = 0;
  TSWF_STRING Name;
  std::uint16_t ClipDepth = 0;
  TSWF_ClipActions ClipActions;

  TSWF_TAG_PlaceObject2() { SetTagCode(CodeOf(SwfTag::PlaceObject2)); }
  // The version matters to the clip actions, whose event flags take two bytes up to version 5 and
  // four from 6.
  TSWF_TAG& SetVersion(std::uint8_t version) override;
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

class TSWF_TAG_RemoveObject : public TSWF_TAG_Ctrl {
 public:
  std::uint16_t CharacterId = 0;
  std::uint16_t Depth = 0;

  TSWF_TAG_RemoveObject() { SetTagCode(CodeOf(SwfTag::RemoveObject)); }
  Status Create(std::int32_t length, std::uint8_t version) override;
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

class TSWF_TAG_RemoveObject2 : public TSWF_TAG_Ctrl {
 public:
  // The depth alone picks the object, so the body is two bytes where RemoveObject has four.
  std::uint16_t Depth = 0;

  TSWF_TAG_RemoveObject2() { SetTagCode(CodeOf(SwfTag::RemoveObject2)); }
  Status Create(std::int32_t length, std::uint8_t version) override;
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
};

// A tag without a body; only the length 0 is accepted.
class TSWF_TAG_Empty : public TSWF_TAG_Ctrl {
 public:
  Status Create(std::int32_t length, std::uint8_t version) override;
  // Takes nothing from the stream, so its position stays where it was.
  bool ReadBody(ByteReader&) override { return true; }
  bool WriteBody(ByteWriter&) override { return true; }
  void Dump(std::string& result) override { result = TagLine(); }
};

class TSWF_TAG_ShowFrame : public TSWF_TAG_Empty {
 public:
  TSWF_TAG_ShowFrame() { SetTagCode(CodeOf(SwfTag::ShowFrame)); }
};

class TSWF_TAG_End : public TSWF_TAG_Empty {
 public:
  TSWF_TAG_End() { SetTagCode(CodeOf(SwfTag::End)); }
};

}  // namespace vela
