/*
 * Parses the display list commands into plain field structs. ReadPlaceObject takes the oldest
 * layout down its own path and reads the later ones through a single sequence steered by flag
 * bytes. Clip actions come last, as a list of handlers ended by zero event flags. Results are
 * filled in place, so what was read before an SwfError remains with the caller.
 */
#include "flash/format/place_object.h"

namespace vela {

namespace {

// The flag byte of PlaceObject2 and the first of PlaceObject3.
constexpr std::uint8_t kHasClipActions = 0x80;
constexpr std::uint8_t kHasClipDepth = 0x40;
constexpr std::uint8_t kHasName = 0x20;
constexpr std::uint8_t kHasRatio = 0x10;
constexpr std::uint8_t kHasColourTransform = 0x08;
constexpr std::uint8_t kHasMatrix = 0x04;
constexpr std::uint8_t kHasCharacter = 0x02;
constexpr std::uint8_t kMove = 0x01;

// The second flag byte of PlaceObject3.
constexpr std::uint8_t kHasOpaqueBackground = 0x40;
constexpr std::uint8_t kHasVisible = 0x20;
constexpr std::uint8_t kHasImage = 0x10;
constexpr std::uint8_t kHasClassName = 0x08;
constexpr std::uint8_t kHasCacheAsBitmap = 0x04;
constexpr std::uint8_t kHasBlendMode = 0x02;
constexpr std::uint8_t kHasFilterList = 0x01;

void ReadPlaceObject1(FieldReader& in, PlaceObjectFields& place) {
  place.characterId = in.U16();
  place.depth = in.U16();
  place.matrix = in.Matrix();
  // The transform is there when the body goes on after the matrix.
  if (in.AtEnd()) return;
  TSWF_CXFORMWITHALPHA& transform = place.colourTransform.emplace();
  static_cast<TSWF_CXFORM&>(transform) = in.Cxform();
  // Cxform fills only the base part, without alpha terms. 256 stands for 1.0 in 8.8 fixed point,
  // which leaves alpha unchanged.
  transform.AlphaMultTerm = 256;
}

}  // namespace

std::uint32_t ReadClipEventFlags(FieldReader& in) { return in.SwfVersion() <= 5 ? in.U16() : in.U32(); }

ClipEventActions ReadClipEventActions(FieldReader& in, std::uint32_t events) {
  ClipEventActions handler;
  handler.events = events;
  handler.recordSize = in.U32();
  std::uint32_t size = handler.recordSize;
  // The key code counts as part of the record's size.
  if (events & clip_events::kKeyPress) {
    handler.keyCode = in.U8();
    // A record size of 10 with a key code leaves 9 bytes of actions. A size of 0 stays 0 instead
    // of wrapping round to a huge count.
    size = size > 0 ? size - 1 : 0;
  }
  // The span points into the tag body, which must outlive the handler.
  handler.actions = in.Take(size);
  return handler;
}

void ReadClipActions(FieldReader& in, ClipActionList& list) {
  list.reserved = in.U16();
  list.allEvents = ReadClipEventFlags(in);
  for (std::uint32_t events = ReadClipEventFlags(in); events != 0; events = ReadClipEventFlags(in)) {
    // A handler joins the list only once it has been read whole; if reading it throws, the earlier
    // ones stay.
    list.handlers.push_back(ReadClipEventActions(in, events));
  }
}

void ReadPlaceObject(FieldReader& in, SwfTag tag, PlaceObjectFields& place) {
  if (tag == SwfTag::PlaceObject) return ReadPlaceObject1(in, place);
  const bool extended = tag != SwfTag::PlaceObject2;
  const std::uint8_t flags = in.U8();
  // Zero for PlaceObject2, so every test of `more` below fails and one sequence serves both
  // layouts.
  const std::uint8_t more = extended ? in.U8() : 0;
  place.depth = in.U16();
  place.move = (flags & kMove) != 0;
  const bool hasCharacter = (flags & kHasCharacter) != 0;
  // An image without a character is placed by its class name.
  if ((more & kHasClassName) || ((more & kHasImage) && !hasCharacter)) place.className = in.String();
  // From here on the order of the statements is the order of the bytes, which differs from that of
  // the flag bits: the ratio (0x10) comes before the name (0x20). Reordering them would misread
  // every later part.
  if (hasCharacter) place.characterId = in.U16();
  if (flags & kHasMatrix) place.matrix = in.Matrix();
  if (flags & kHasColourTransform) place.colourTransform = in.CxformWithAlpha();
  if (flags & kHasRatio) place.ratio = in.U16();
  if (flags & kHasName) place.name = in.String();
  if (flags & kHasClipDepth) place.clipDepth = in.U16();
  if (more & kHasFilterList) place.filters = ReadFilters(in);
  if (more & kHasBlendMode) place.blendMode = in.U8();
  // Some writers end the tag where this byte belongs.
  if ((more & kHasCacheAsBitmap) && !in.AtEnd()) place.bitmapCache = in.U8();
  if (more & kHasVisible) place.visible = in.U8() != 0;
  if (more & kHasOpaqueBackground) place.background = in.Rgba();
  // The list is put in place before it is read, so handlers read ahead of any damage are kept.
  if (flags & kHasClipActions) ReadClipActions(in, place.clipActions.emplace());
}

RemoveObjectFields ReadRemoveObject(FieldReader& in, SwfTag tag) {
  RemoveObjectFields remove;
  // RemoveObject puts the character id before the depth; for RemoveObject2 the id stays 0.
  if (tag == SwfTag::RemoveObject) remove.characterId = in.U16();
  remove.depth = in.U16();
  return remove;
}

}  // namespace vela
