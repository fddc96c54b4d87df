/*
 * Moves clip event data between stream bytes, record objects and text dumps. Reading first has the
 * place-object reader functions collect plain values, then copies these into the records and
 * decodes the action bytes; writing and dumping work from the records alone. Two flag tables drive
 * reading, writing and dumping, so the bit order is kept in one place. The Version of an object
 * decides whether its flags take 2 or 4 bytes, so SetVersion must run before a read or write.
 */
#include "flash/format/clip_actions.h"

#include "flash/format/dump_text.h"
#include "flash/format/place_object.h"
#include "flash/format/swf_error.h"

namespace vela {

namespace {

// The label is a format string with one %d, which receives the flag as 0 or 1.
struct FlagLine {
  bool TSWF_ClipEventFlags::*flag;
  const char* label;
};

// Table order is bit order, starting at the most significant bit of the first byte: ClipEventKeyUp
// is 0x80 there, ClipEventLoad 0x01, and ClipEventDragOver is 0x80 of the second byte. Moving an
// entry changes the byte format as well as the dump.
constexpr FlagLine kFirstGroup[] = {
    {&TSWF_ClipEventFlags::ClipEventKeyUp, "ClipEventKeyUp          : %d"},
    {&TSWF_ClipEventFlags::ClipEventKeyDown, "ClipEventKeyDown        : %d"},
    {&TSWF_ClipEventFlags::ClipEventMouseUp, "ClipEventMouseUp        : %d"},
    {&TSWF_ClipEventFlags::ClipEventMouseDown, "ClipEventMouseDown      : %d"},
    {&TSWF_ClipEventFlags::ClipEventMouseMove, "ClipEventMouseMove      : %d"},
    {&TSWF_ClipEventFlags::ClipEventUnload, "ClipEventUnload         : %d"},
    {&TSWF_ClipEventFlags::ClipEventEnterFrame, "ClipEventEnterFrame     : %d"},
    {&TSWF_ClipEventFlags::ClipEventLoad, "ClipEventLoad           : %d"},
    {&TSWF_ClipEventFlags::ClipEventDragOver, "ClipEventDragOver       : %d"},
    {&TSWF_ClipEventFlags::ClipEventRollOut, "ClipEventRollOut        : %d"},
    {&TSWF_ClipEventFlags::ClipEventRollOver, "ClipEventRollOver       : %d"},
    {&TSWF_ClipEventFlags::ClipEventReleaseOutside, "ClipEventReleaseOutside : %d"},
    {&TSWF_ClipEventFlags::ClipEventRelease, "ClipEventRelease        : %d"},
    {&TSWF_ClipEventFlags::ClipEventPress, "ClipEventPress          : %d"},
    {&TSWF_ClipEventFlags::ClipEventInitialize, "ClipEventInitialize     : %d"},
    {&TSWF_ClipEventFlags::ClipEventData, "ClipEventData           : %d"},
};

// These follow five reserved bits, so in the third flag byte ClipEventConstruct is 0x04,
// ClipEventKeyPress 0x02 and ClipEventDragOut 0x01. The fourth byte is wholly reserved.
constexpr FlagLine kSecondGroup[] = {
    {&TSWF_ClipEventFlags::ClipEventConstruct, "ClipEventConstruct      : %d"},
    {&TSWF_ClipEventFlags::ClipEventKeyPress, "ClipEventKeyPress       : %d"},
    {&TSWF_ClipEventFlags::ClipEventDragOut, "ClipEventDragOut        : %d"},
};

// Version 5 has 16 flag bits and version 6 has 32. The end marker of the record list uses the same
// test, because it must be as wide as a flags field.
bool HasSecondGroup(std::uint8_t version) { return version > 5; }

// The flags from the bits the reader took, as the flag bytes read little-endian.
void SetFlags(TSWF_ClipEventFlags& flags, std::uint32_t bits) {
  // The lowest byte came first in the file, so it goes first again. For example 0x00020001 becomes
  // 01 00 02 00, which sets ClipEventLoad and, from version 6 on, ClipEventKeyPress.
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  // The caller must have set flags.Version already; below 6 the upper 16 bits are left out.
  ByteReader in(bytes, HasSecondGroup(flags.Version) ? 4 : 2);
  // The result needs no check: the reader holds exactly the 2 or 4 bytes that Read asks for at
  // this version.
  flags.Read(in);
}

// A record from what the reader took; its actions are decoded from their bytes, so an action
// cannot run past its record.
bool FillRecord(TSWF_ClipActionRecord& record, const ClipEventActions& handler) {
  // Relies on the record's version having been passed on to EventFlags beforehand.
  SetFlags(record.EventFlags, handler.events);
  record.ActionRecordSize = handler.recordSize;
  record.KeyCode = handler.keyCode;
  record.Actions.clear();
  ByteReader actions(handler.actions);
  const TSWF_Action_Factory& factory = ActionFactory();
  // The actions must use up their bytes exactly. One that cannot be decoded fails the whole
  // record, with the actions before it still in the list.
  while (!actions.AtEnd()) {
    std::int32_t count = 0;
    std::unique_ptr<TSWF_ActionRecord> action = factory.ReadAction(actions, count);
    if (!action) return false;
    record.Actions.push_back(std::move(action));
  }
  return true;
}

}  // namespace

// ---- event flags

std::int32_t TSWF_ClipEventFlags::Read(ByteReader& stream, TBitOperator* bits) {
  // Stands in when the caller shares no bit buffer; any bits left in it are lost on return.
  TBitOperator own;
  TBitOperator* in = bits ? bits : &own;
  // Counts bytes newly taken from the stream, so a shared buffer that already holds bits can make
  // the total smaller than 2.
  std::int32_t total = LoadBits(in, &stream, 16);
  if (total < 0) return -1;
  for (const FlagLine& line : kFirstGroup) this->*line.flag = in->ReadUB(1) == 1;
  if (HasSecondGroup(Version)) {
    const std::int32_t more = LoadBits(in, &stream, 16);
    // By now the first 16 flags have been overwritten, so a failed read can leave the object half
    // updated.
    if (more < 0) return -1;
    total += more;
    // 5 reserved bits, 3 flags and 8 reserved bits use up exactly the 16 bits just loaded.
    Reserved5Bits = static_cast<std::uint8_t>(in->ReadUB(5));
    for (const FlagLine& line : kSecondGroup) this->*line.flag = in->ReadUB(1) == 1;
    Reserved8Bits = static_cast<std::uint8_t>(in->ReadUB(8));
  }
  return total;
}

std::int32_t TSWF_ClipEventFlags::Write(ByteWriter& stream) {
  const std::size_t start = stream.Position();
  TBitOperator out;
  for (const FlagLine& line : kFirstGroup) out.WriteUB(this->*line.flag ? 1 : 0, 1);
  if (HasSecondGroup(Version)) {
    // The reserved bits go back as they were read: a record whose only set bits are reserved
    // would otherwise be written as the list's end flag.
    out.WriteUB(Reserved5Bits, 5);
    for (const FlagLine& line : kSecondGroup) out.WriteUB(this->*line.flag ? 1 : 0, 1);
    out.WriteUB(Reserved8Bits, 8);
  }
  // 16 or 32 bits have been queued, so the flush adds no padding here.
  out.Flush(stream);
  return static_cast<std::int32_t>(stream.Position() - start);
}

void TSWF_ClipEventFlags::Dump(std::string_view prefix, std::string& result) const {
  const std::string p(prefix);
  DumpLines lines;
  for (const FlagLine& line : kFirstGroup) lines.Add(p + Format(line.label, this->*line.flag ? 1 : 0));
  if (HasSecondGroup(Version)) {
    lines.Add(p + Format("Reserved[5 Bits]        : %d", Reserved5Bits));
    for (const FlagLine& line : kSecondGroup) {
      lines.Add(p + Format(line.label, this->*line.flag ? 1 : 0));
    }
    lines.Add(p + Format("Reserved[8 Bits]        : %d", Reserved8Bits));
  }
  // Replaces whatever the caller's string held rather than appending to it.
  result = lines.Text();
}

// ---- one clip action record

TSWF_TYPE& TSWF_ClipActionRecord::SetVersion(std::uint8_t version) {
  TSWF_TYPE::SetVersion(version);
  // The flags choose their width from their own Version, so the two must agree or the fields after
  // the flags would be read from the wrong place.
  EventFlags.SetVersion(version);
  return *this;
}

std::int32_t TSWF_ClipActionRecord::Read(ByteReader& stream, TBitOperator*) {
  const std::size_t start = stream.Position();
  FieldReader in(stream, Version);
  ClipEventActions handler;
  try {
    // The flags are read first because they are an input to reading the rest of the record.
    handler = ReadClipEventActions(in, ReadClipEventFlags(in));
  } catch (const SwfError&) {
    // Errors raised by the field reader become the -1 that callers of Read expect; the stream is
    // not moved back.
    return -1;
  }
  if (!FillRecord(*this, handler)) return -1;
  return static_cast<std::int32_t>(stream.Position() - start);
}

std::int32_t TSWF_ClipActionRecord::Write(ByteWriter& stream) {
  const std::size_t start = stream.Position();
  // The body is built apart because its size has to be written ahead of it.
  ByteWriter body;
  // The key code counts towards the record size: with 3 bytes of actions after it, the size is 4.
  if (EventFlags.ClipEventKeyPress) body.WriteU8(KeyCode);
  for (const auto& action : Actions) action->Write(body);
  EventFlags.Write(stream);
  // The stored size is replaced by the real one, so edited actions need no manual update and a
  // later dump shows the new value.
  ActionRecordSize = static_cast<std::uint32_t>(body.Position());
  stream.WriteU32(ActionRecordSize);
  stream.Write(body.Data());
  return static_cast<std::int32_t>(stream.Position() - start);
}

void TSWF_ClipActionRecord::Dump(std::string_view prefix, std::string& result) const {
  const std::string p(prefix);
  DumpLines lines;
  lines.Add(p + "EventFlags:");
  std::string text;
  EventFlags.Dump(p + "    ", text);
  lines.Add(text);
  lines.Add(p + Format("ActionRecordSize : %u", ActionRecordSize));
  if (EventFlags.ClipEventKeyPress) lines.Add(p + Format("KeyCode          : %d", KeyCode));
  lines.Add(p + "Actions :");
  for (const auto& action : Actions) {
    text.clear();
    action->Dump(p + "   ", text);
    lines.Add(text);
  }
  result = lines.Text();
}

// ---- the clip actions of a placed sprite

TSWF_TYPE& TSWF_ClipActions::SetVersion(std::uint8_t version) {
  TSWF_TYPE::SetVersion(version);
  // Reaches the combined flags but not records already in the list; Take gives new records their
  // version.
  AllEventFlags.SetVersion(version);
  return *this;
}

std::int32_t TSWF_ClipActions::Read(ByteReader& stream, TBitOperator*) {
  const std::size_t start = stream.Position();
  FieldReader in(stream, Version);
  ClipActionList list;
  try {
    ReadClipActions(in, list);
  } catch (const SwfError&) {
    return -1;
  }
  // The layout was readable but an action was not; records taken before the bad one stay in the
  // list.
  if (!Take(list)) return -1;
  return static_cast<std::int32_t>(stream.Position() - start);
}

// Replaces the current records. On failure the records before the bad one are kept, while the bad
// one is released with its local pointer.
bool TSWF_ClipActions::Take(const ClipActionList& list) {
  Reset();
  Reserved = list.reserved;
  SetFlags(AllEventFlags, list.allEvents);
  for (const ClipEventActions& handler : list.handlers) {
    auto record = std::make_unique<TSWF_ClipActionRecord>();
    // Must come before FillRecord, which uses the version to decide how many flag bytes to take.
    record->SetVersion(Version);
    if (!FillRecord(*record, handler)) return false;
    ClipActionRecords.push_back(std::move(record));
  }
  return true;
}

std::int32_t TSWF_ClipActions::Write(ByteWriter& stream) {
  const std::size_t start = stream.Position();
  stream.WriteU16(0);
  // Written as stored, not worked out from the records: whoever adds a record for a new event must
  // set the matching flag here too.
  AllEventFlags.Write(stream);
  for (const auto& record : ClipActionRecords) record->Write(stream);
  // A flags field of all zero bits ends the list, 4 bytes wide from version 6 on and 2 bytes
  // before.
  if (HasSecondGroup(Version)) {
    stream.WriteU32(0);
  } else {
    stream.WriteU16(0);
  }
  return static_cast<std::int32_t>(stream.Position() - start);
}

void TSWF_ClipActions::Dump(std::string_view prefix, std::string& result) const {
  const std::string p(prefix);
  DumpLines lines;
  lines.Add(p + Format("Reserved         : %d", Reserved));
  std::string text;
  AllEventFlags.Dump(p + "    ", text);
  lines.Add(text);
  lines.Add(p + Format("Total %d Actions", static_cast<int>(ClipActionRecords.size())));
  for (std::size_t i = 0; i < ClipActionRecords.size(); ++i) {
    lines.Add(p + Format("Action Record [%d]", static_cast<int>(i)));
    text.clear();
    ClipActionRecords[i]->Dump(p + "    ", text);
    lines.Add(text);
  }
  result = lines.Text();
}

}  // namespace vela
