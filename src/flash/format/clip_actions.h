#pragma once
// Clip actions of a placed sprite: event flags, and per event a list of action records.

#include <cstdint>
#include <memory>
#include <vector>

#include "flash/format/actions.h"

namespace vela {

struct ClipActionList;

// 16 event bits, and from version 6 on 16 more.
class TSWF_ClipEventFlags : public TSWF_TYPE {
 public:
  bool ClipEventKeyUp = false;
  bool ClipEventKeyDown = false;
  bool ClipEventMouseUp = false;
  bool ClipEventMouseDown = false;
  bool ClipEventMouseMove = false;
  bool ClipEventUnload = false;
  bool ClipEventEnterFrame = false;
  bool ClipEventLoad = false;
  bool ClipEventDragOver = false;
  bool ClipEventRollOut = false;
  bool ClipEventRollOver = false;
  bool ClipEventReleaseOutside = false;
  bool ClipEventRelease = false;
  bool ClipEventPress = false;
  bool ClipEventInitialize = false;
  bool ClipEventData = false;
  // Kept from reading so that Write can put the same bits back; used from version 6 on, like the
  // fields below.
  std::uint8_t Reserved5Bits = 0;
  bool ClipEventConstruct = false;
  // Also decides whether a record carries a KeyCode byte.
  bool ClipEventKeyPress = false;
  bool ClipEventDragOut = false;
  std::uint8_t Reserved8Bits = 0;

  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
};

class TSWF_ClipActionRecord : public TSWF_TYPE {
 public:
  TSWF_ClipEventFlags EventFlags;
  // Size in bytes of the actions plus the key code, if there is one. Write replaces it with the
  // measured size.
  std::uint32_t ActionRecordSize = 0;
  std::uint8_t KeyCode = 0;
  ActionList Actions;

  TSWF_TYPE& SetVersion(std::uint8_t version) override;
  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
};

class TSWF_ClipActions : public TSWF_TYPE {
 public:
  // Kept for the dump; Write puts zero in its place.
  std::uint16_t Reserved = 0;
  TSWF_ClipEventFlags AllEventFlags;
  std::vector<std::unique_ptr<TSWF_ClipActionRecord>> ClipActionRecords;

  TSWF_TYPE& SetVersion(std::uint8_t version) override;
  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  // The records of a list read as the player reads it; false when an action cannot be decoded.
  bool Take(const ClipActionList& list);
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;
  void Reset() override { ClipActionRecords.clear(); }
};

}  // namespace vela
