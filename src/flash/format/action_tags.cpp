/*
 * Reads, writes and dumps the action lists of two tags through one shared set of body methods. The
 * prefix hooks add nothing in the base class; DoInitAction overrides them to put a 16-bit sprite
 * identifier ahead of the actions.
 */
#include "flash/format/action_tags.h"

#include "flash/format/dump_text.h"

namespace vela {

bool TSWF_TAG_DoAction::ReadPrefix(ByteReader&, std::int32_t& consumed) {
  consumed = 0;
  return true;
}

void TSWF_TAG_DoAction::WritePrefix(ByteWriter&) {}

void TSWF_TAG_DoAction::DumpPrefix(DumpLines&) const {}

// `consumed` counts prefix and action bytes and must agree with Length, which has to be set before
// the call. On failure the actions read so far stay in the list.
bool TSWF_TAG_DoAction::ReadBody(ByteReader& stream) {
  Clear();
  std::int32_t consumed = 0;
  if (!ReadPrefix(stream, consumed)) return false;
  const TSWF_Action_Factory& factory = ActionFactory();
  for (;;) {
    const std::size_t start = stream.Position();
    std::uint8_t code = 0;
    // Players accept a body that ends after whole actions without the end byte (an empty body
    // included), so such movies load too.
    if (!stream.ReadU8(code)) return consumed == Length;
    if (code == 0) return consumed + 1 == Length;
    // Step back so that the factory reads the record from its code byte.
    stream.Seek(start);
    std::int32_t count = 0;
    std::unique_ptr<TSWF_ActionRecord> action = factory.ReadAction(stream, count);
    if (!action) return false;
    Actions.push_back(std::move(action));
    consumed += count;
  }
}

bool TSWF_TAG_DoAction::WriteBody(ByteWriter& stream) {
  WritePrefix(stream);
  for (const auto& action : Actions) action->Write(stream);
  // Written in every case, so a body read without an end byte comes out one byte longer.
  stream.WriteU8(0);
  return true;
}

void TSWF_TAG_DoAction::Dump(std::string& result) {
  DumpLines lines;
  lines.Add(TagLine());
  DumpPrefix(lines);
  lines.Add(Format("        Action Data(%d): ", static_cast<int>(Actions.size())));
  for (const auto& action : Actions) {
    std::string text;
    action->Dump("          ", text);
    lines.Add(std::move(text));
  }
  result = lines.Text();
}

bool TSWF_TAG_DoInitAction::ReadPrefix(ByteReader& stream, std::int32_t& consumed) {
  if (!stream.ReadU16(SpriteID)) return false;
  // Counts towards Length: without actions the body is 2 + 1 = 3 bytes, end byte included.
  consumed = 2;
  return true;
}

void TSWF_TAG_DoInitAction::WritePrefix(ByteWriter& stream) { stream.WriteU16(SpriteID); }

void TSWF_TAG_DoInitAction::DumpPrefix(DumpLines& lines) const { lines.Add(Format("        SpriteID: %d", SpriteID)); }

}  // namespace vela
