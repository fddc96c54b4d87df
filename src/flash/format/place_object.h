#pragma once
// The display list commands as the format lays them out: PlaceObject, PlaceObject2, PlaceObject3
// (PlaceObject4 is laid out as 3), RemoveObject and RemoveObject2, with the clip actions of a
// placed sprite. The player builds its timelines from these, and the tag classes their fields.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flash/format/field_reader.h"
#include "flash/format/filter_records.h"
#include "flash/format/records.h"
#include "flash/format/rgba.h"
#include "flash/format/tag_code.h"

namespace vela {

// Clip event bits of a placed sprite's scripts, as the flag bytes read little-endian (two bytes up
// to version 5, four from version 6).
namespace clip_events {
inline constexpr std::uint32_t kLoad = 0x01;
inline constexpr std::uint32_t kEnterFrame = 0x02;
inline constexpr std::uint32_t kUnload = 0x04;
inline constexpr std::uint32_t kData = 0x100;
inline constexpr std::uint32_t kInitialize = 0x200;
inline constexpr std::uint32_t kKeyPress = 0x20000;
inline constexpr std::uint32_t kConstruct = 0x40000;
}  // namespace clip_events

// What a placed sprite runs on some of its events; the actions stay in the tag body.
struct ClipEventActions {
  std::uint32_t events = 0;
  std::uint32_t recordSize = 0;  // as the record says: the key code and the actions
  std::uint8_t keyCode = 0;      // with clip_events::kKeyPress
  std::span<const std::uint8_t> actions;
};

struct ClipActionList {
  std::uint16_t reserved = 0;
  std::uint32_t allEvents = 0;
  std::vector<ClipEventActions> handlers;
};

// The event flags of a clip action record; 0 ends a list.
std::uint32_t ReadClipEventFlags(FieldReader& in);
// The rest of a clip action record after its flags: its size, key code and actions.
ClipEventActions ReadClipEventActions(FieldReader& in, std::uint32_t events);
// A whole list up to its end flag. The handlers read before damage stay in `list` when SwfError is
// raised.
void ReadClipActions(FieldReader& in, ClipActionList& list);

// What a place tag says, part by part. A part that is absent was not in the tag, or came after
// the place where the body ended too early.
struct PlaceObjectFields {
  std::optional<std::uint16_t> depth;
  bool move = false;  // changes the object at the depth instead of placing a new one
  std::optional<std::uint16_t> characterId;
  std::optional<std::string> className;
  std::optional<TSWF_MATRIX> matrix;
  // PlaceObject's transform has no alpha terms: it is held with alpha multiplied by 1.
  std::optional<TSWF_CXFORMWITHALPHA> colourTransform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clipDepth;
  std::optional<std::vector<Filter>> filters;
  std::optional<std::uint8_t> blendMode;
  std::optional<std::uint8_t> bitmapCache;
  std::optional<bool> visible;
  std::optional<SwfRgba> background;
  std::optional<ClipActionList> clipActions;
};

// PlaceObject, PlaceObject2, PlaceObject3 or PlaceObject4, as `tag` says. The parts are set as they
// are read: when SwfError is raised, the ones read before stay.
void ReadPlaceObject(FieldReader& in, SwfTag tag, PlaceObjectFields& place);

struct RemoveObjectFields {
  std::uint16_t characterId = 0;  // RemoveObject2 names none
  std::uint16_t depth = 0;
};

// RemoveObject or RemoveObject2, as `tag` says.
RemoveObjectFields ReadRemoveObject(FieldReader& in, SwfTag tag);

}  // namespace vela
