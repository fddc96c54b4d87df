/*
 * Turns the bytes of script actions into records and back, and describes them as text. The factory
 * looks at the code byte, creates the matching record and lets it read itself: the base class
 * takes the code, length and payload, then the subclass decodes the payload into fields. Writing
 * runs the other way, from fields to payload to stream. Because decoding can lose bytes, the base
 * class compares both forms right after reading and remembers the original payload where they
 * differ. A subclass therefore has to keep its DecodePayload and EncodePayload in step.
 */
#include "flash/format/actions.h"

#include <cstring>

#include "flash/format/dump_text.h"

namespace vela {

namespace {

// Gives each record class a plain function that creates it, which is the form the factory's
// ActionClass pointer needs.
template <typename T>
std::unique_ptr<TSWF_ActionRecord> Make() {
  return std::make_unique<T>();
}

// Adds the quotes only; quotes or line breaks inside the text are not escaped.
std::string Quoted(const TSWF_STRING& text) { return "\"" + text.Value + "\""; }

}  // namespace

// ---- the plain record

std::int32_t TSWF_ActionRecord::Read(ByteReader& stream, TBitOperator*) {
  if (!stream.ReadU8(ActionCode)) return -1;
  ActionName = ActionNameOf(ActionCode);
  // The count covers the code byte, plus two length bytes and the payload where there are
  // arguments. A GotoFrame with its 2-byte payload gives 2 + 3 = 5; Play, without arguments, gives
  // 1.
  std::int32_t count = 1;
  if (HasArguments(ActionCode)) {
    if (!stream.ReadU16(Length)) return -1;
    stream.CopyExact(Length, Payload);
    count = Length + 3;
  } else {
    Length = 0;
    Payload.clear();
  }
  // Decoding must come first, since KeepPayloadAsRead encodes the fields that it fills.
  DecodePayload();
  KeepPayloadAsRead();
  return count;
}

// Encodes the freshly decoded fields and compares the result with the bytes read. If they differ,
// both forms are kept: the original to write back, and the encoding to recognise unchanged fields
// by. A plain record has an EncodePayload that does nothing, so its payload always matches and
// nothing is kept.
void TSWF_ActionRecord::KeepPayloadAsRead() {
  payloadKept_ = false;
  payloadAsRead_.clear();
  encodedAsRead_.clear();
  // EncodePayload replaces Payload, so the bytes read are set aside here and put back at the end.
  Bytes read = Payload;
  EncodePayload();
  if (Payload != read) {
    payloadKept_ = true;
    encodedAsRead_ = std::move(Payload);
    payloadAsRead_ = read;
  }
  Payload = std::move(read);
}

std::int32_t TSWF_ActionRecord::Write(ByteWriter& stream) {
  EncodePayload();
  // An encoding equal to the one made at reading time means that no encoded field has changed, so
  // the original bytes go out. Take a WaitForFrame payload of 05 00 02 FF, which encodes to 05 00
  // 02: left alone, it is written with all four bytes; with SkipCount set to 3, it is written as
  // 05 00 03.
  if (payloadKept_ && Payload == encodedAsRead_) Payload = payloadAsRead_;
  const std::size_t start = stream.Position();
  stream.WriteU8(ActionCode);
  if (HasArguments(ActionCode)) {
    // Length follows from the payload, so a value set by hand is overwritten. For codes below 0x80
    // neither length nor payload is written.
    Length = static_cast<std::uint16_t>(Payload.size());
    stream.WriteU16(Length);
    stream.Write(Payload);
  }
  return static_cast<std::int32_t>(stream.Position() - start);
}

// Shows the name alone. Actions without a class of their own end up here, so their arguments do
// not appear, and a code without a name leaves just the prefix.
void TSWF_ActionRecord::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + ActionName;
}

// ---- actions with arguments

void TSWF_Action_GotoFrame::DecodePayload() {
  // The read is not checked. A payload of another size than two bytes cannot match what
  // EncodePayload makes, so KeepPayloadAsRead saves it.
  ByteReader in(Payload);
  in.ReadU16(Frame);
}

void TSWF_Action_GotoFrame::EncodePayload() {
  ByteWriter out;
  out.WriteU16(Frame);
  Payload = out.Take();
}

void TSWF_Action_GotoFrame::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s(%d)", ActionName.c_str(), Frame);
}

void TSWF_Action_GetURL::DecodePayload() {
  ByteReader in(Payload);
  // The target follows the URL directly, so it can be found only after the URL has been read.
  if (UrlString.Read(in) >= 0) TargetString.Read(in);
}

void TSWF_Action_GetURL::EncodePayload() {
  ByteWriter out;
  UrlString.Write(out);
  TargetString.Write(out);
  Payload = out.Take();
}

void TSWF_Action_GetURL::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) +
           Format("%s(%s, %s)", ActionName.c_str(), Quoted(UrlString).c_str(), Quoted(TargetString).c_str());
}

void TSWF_Action_WaitForFrame::DecodePayload() {
  ByteReader in(Payload);
  if (in.ReadU16(Frame)) in.ReadU8(SkipCount);
}

void TSWF_Action_WaitForFrame::EncodePayload() {
  ByteWriter out;
  out.WriteU16(Frame);
  out.WriteU8(SkipCount);
  Payload = out.Take();
}

void TSWF_Action_WaitForFrame::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s(%d, %d)", ActionName.c_str(), Frame, SkipCount);
}

void TSWF_Action_SetTarget::DecodePayload() {
  ByteReader in(Payload);
  TargetName.Read(in);
}

void TSWF_Action_SetTarget::EncodePayload() {
  ByteWriter out;
  TargetName.Write(out);
  Payload = out.Take();
}

void TSWF_Action_SetTarget::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s(%s)", ActionName.c_str(), Quoted(TargetName).c_str());
}

void TSWF_Action_GoToLabel::DecodePayload() {
  ByteReader in(Payload);
  Label.Read(in);
}

void TSWF_Action_GoToLabel::EncodePayload() {
  ByteWriter out;
  Label.Write(out);
  Payload = out.Take();
}

void TSWF_Action_GoToLabel::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s(%s)", ActionName.c_str(), Quoted(Label).c_str());
}

void TSWF_Action_WaitForFrame2::DecodePayload() {
  ByteReader in(Payload);
  in.ReadU8(SkipCount);
}

// The payload is always exactly one byte, whatever size was read.
void TSWF_Action_WaitForFrame2::EncodePayload() { Payload = {SkipCount}; }

void TSWF_Action_WaitForFrame2::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s(%d)", ActionName.c_str(), SkipCount);
}

// ---- push

namespace {

// Doubles are stored as two little-endian 32-bit words, the high word first.
double ReadPushDouble(const std::uint8_t* bytes) {
  // The caller must make sure that eight bytes can be read. Swapping the two words gives plain
  // little-endian order: 1.0 is stored as 00 00 F0 3F 00 00 00 00 and becomes 00 00 00 00 00 00 F0
  // 3F.
  std::uint8_t ordered[8];
  std::memcpy(ordered, bytes + 4, 4);
  std::memcpy(ordered + 4, bytes, 4);
  std::uint64_t bits = 0;
  // Goes from the most significant byte down, giving 0x3FF0000000000000 for 1.0. Shifting makes
  // the result independent of the machine's byte order.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | ordered[i];
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The reverse of ReadPushDouble: 1.0 goes out as the word 0x3FF00000 followed by 0.
void WritePushDouble(ByteWriter& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  out.WriteU32(static_cast<std::uint32_t>(bits >> 32));
  out.WriteU32(static_cast<std::uint32_t>(bits));
}

}  // namespace

// Reads values until the payload ends. A value that is cut short or has an unknown type ends the
// decoding, and the complete values before it stay in Values. The undecoded rest is not lost on
// writing, because KeepPayloadAsRead finds that the encoding is shorter.
void TSWF_Action_Push::DecodePayload() {
  Values.clear();
  ByteReader in(Payload);
  std::uint8_t type = 0;
  while (in.ReadU8(type)) {
    TSWF_PushValue value;
    value.Type = type;
    switch (type) {
      case TSWF_PushValue::kString: {
        TSWF_STRING text;
        if (text.Read(in) < 0) return;
        value.String = std::move(text.Value);
        break;
      }
      case TSWF_PushValue::kNull:
      case TSWF_PushValue::kUndefined:
        break;
      case TSWF_PushValue::kFloat: {
        std::uint32_t bits = 0;
        if (!in.ReadU32(bits)) return;
        float number = 0;
        std::memcpy(&number, &bits, sizeof number);
        value.Number = number;
        break;
      }
      case TSWF_PushValue::kDouble: {
        // ReadPushDouble works on a raw pointer without a bounds check, so the size is tested
        // first. Reading through Current does not advance the stream; Skip does that.
        if (in.Remaining() < 8) return;
        value.Number = ReadPushDouble(in.Current());
        in.Skip(8);
        break;
      }
      case TSWF_PushValue::kInteger: {
        if (!in.ReadS32(value.Integer)) return;
        break;
      }
      case TSWF_PushValue::kRegister:
      case TSWF_PushValue::kBoolean:
      case TSWF_PushValue::kConstant8: {
        std::uint8_t byte = 0;
        if (!in.ReadU8(byte)) return;
        // Keeps the byte as it is, from 0 to 255. A boolean stored as 2 stays 2 and is written
        // back as 2.
        value.Integer = byte;
        break;
      }
      case TSWF_PushValue::kConstant16: {
        std::uint16_t index = 0;
        if (!in.ReadU16(index)) return;
        value.Integer = index;
        break;
      }
      // The size of an unknown value is not known either, so there is no way to find where the
      // next one starts.
      default:
        return;
    }
    Values.push_back(std::move(value));
  }
}

// Each case must write the size that DecodePayload reads for that type, or the values after it
// would be misread.
void TSWF_Action_Push::EncodePayload() {
  ByteWriter out;
  for (const TSWF_PushValue& value : Values) {
    out.WriteU8(value.Type);
    switch (value.Type) {
      case TSWF_PushValue::kString:
        out.Write(value.String.data(), value.String.size());
        out.WriteU8(0);
        break;
      case TSWF_PushValue::kFloat: {
        // Number is a double for both types, so a float is narrowed again before its four bytes
        // are written.
        const auto number = static_cast<float>(value.Number);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        out.WriteU32(bits);
        break;
      }
      case TSWF_PushValue::kDouble:
        WritePushDouble(out, value.Number);
        break;
      case TSWF_PushValue::kInteger:
        out.WriteU32(static_cast<std::uint32_t>(value.Integer));
        break;
      case TSWF_PushValue::kConstant16:
        out.WriteU16(static_cast<std::uint16_t>(value.Integer));
        break;
      case TSWF_PushValue::kNull:
      case TSWF_PushValue::kUndefined:
        break;
      // Registers, booleans and 8-bit constant indexes share this one-byte form.
      default:
        out.WriteU8(static_cast<std::uint8_t>(value.Integer));
        break;
    }
  }
  Payload = out.Take();
}

// Gives each value a line of its own with the prefix and action name repeated, so one Push record
// can look like several actions in a dump.
void TSWF_Action_Push::Dump(std::string_view prefix, std::string& result) const {
  const char* name = ActionName.c_str();
  DumpLines lines;
  for (const TSWF_PushValue& value : Values) {
    std::string text;
    switch (value.Type) {
      case TSWF_PushValue::kString:
        text = Format("%s(String: \"%s\")", name, value.String.c_str());
        break;
      case TSWF_PushValue::kFloat:
        text = Format("%s(Float: %s)", name, FormatFloat2(value.Number).c_str());
        break;
      case TSWF_PushValue::kNull:
        text = Format("%s(Null)", name);
        break;
      case TSWF_PushValue::kUndefined:
        text = Format("%s(Undefined)", name);
        break;
      case TSWF_PushValue::kRegister:
        text = Format("%s(RegNum: %d)", name, value.Integer);
        break;
      case TSWF_PushValue::kBoolean:
        text = Format("%s(Boolean: %d)", name, value.Integer);
        break;
      case TSWF_PushValue::kDouble:
        text = Format("%s(Double: %s)", name, FormatFloat2(value.Number).c_str());
        break;
      case TSWF_PushValue::kInteger:
        text = Format("%s(Int: %d)", name, value.Integer);
        break;
      case TSWF_PushValue::kConstant8:
        text = Format("%s(Const8: %d)", name, value.Integer);
        break;
      case TSWF_PushValue::kConstant16:
        text = Format("%s(Const16: %d)", name, value.Integer);
        break;
      default:
        break;
    }
    lines.Add(std::string(prefix) + text);
  }
  result = TrimRight(lines.Text());
}

// ---- jumps

void TSWF_Action_Jump::DecodePayload() {
  ByteReader in(Payload);
  in.ReadS16(BranchOffset);
}

void TSWF_Action_Jump::EncodePayload() {
  ByteWriter out;
  // The cast keeps the bit pattern of a negative offset: -5 becomes 0xFFFB, which ReadS16 turns
  // back into -5.
  out.WriteU16(static_cast<std::uint16_t>(BranchOffset));
  Payload = out.Take();
}

void TSWF_Action_Jump::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s to (%d)", ActionName.c_str(), BranchOffset);
}

// Only the text differs from Jump; decoding and encoding are inherited, so a change to Jump's
// layout also changes If.
void TSWF_Action_If::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s True JumpTo (%d)", ActionName.c_str(), BranchOffset);
}

// ---- flag bytes

// As players read it: LoadVariables in the top bit, LoadTarget next, SendVarsMethod in the two
// lowest bits.
void TSWF_Action_GetURL2::DecodePayload() {
  std::uint8_t flags = 0;
  ByteReader in(Payload);
  if (!in.ReadU8(flags)) return;
  // For example, 0xC1 gives LoadVariables 1, LoadTarget 1 and SendVarsMethod 1.
  LoadVariables = (flags >> 7) & 1;
  LoadTarget = (flags >> 6) & 1;
  SendVarsMethod = flags & 3;
}

void TSWF_Action_GetURL2::EncodePayload() {
  // Bits 2 to 5 have no field and come out as zero. A byte read as 0x05 encodes to 0x01, a
  // difference that makes KeepPayloadAsRead hold on to the original.
  Payload = {static_cast<std::uint8_t>(((LoadVariables & 1) << 7) | ((LoadTarget & 1) << 6) | (SendVarsMethod & 3))};
}

void TSWF_Action_GetURL2::Dump(std::string_view prefix, std::string& result) const {
  result = std::string(prefix) + Format("%s (SendVarsMethod: %d, LoadTarget: %d, LoadVariables: %d)",
                                        ActionName.c_str(), SendVarsMethod, LoadTarget, LoadVariables);
}

void TSWF_Action_GotoFrame2::DecodePayload() {
  ByteReader in(Payload);
  std::uint8_t flags = 0;
  if (!in.ReadU8(flags)) return;
  SceneBiasFlag = (flags >> 1) & 1;
  PlayFlag = flags & 1;
  // The bias is present only when its flag is set, so the payload is one or three bytes long. The
  // bytes 03 0A 00 give both flags as 1 and a SceneBias of 10.
  if (SceneBiasFlag == 1) in.ReadU16(SceneBias);
}

void TSWF_Action_GotoFrame2::EncodePayload() {
  ByteWriter out;
  out.WriteU8(static_cast<std::uint8_t>(((SceneBiasFlag & 1) << 1) | (PlayFlag & 1)));
  if (SceneBiasFlag == 1) out.WriteU16(SceneBias);
  Payload = out.Take();
}

void TSWF_Action_GotoFrame2::Dump(std::string_view prefix, std::string& result) const {
  if (SceneBiasFlag == 1) {
    result = std::string(prefix) + Format("%s (SceneBiasFlag: %d, PlayFlag: %d, SceneBias: %d)", ActionName.c_str(),
                                          SceneBiasFlag, PlayFlag, SceneBias);
  } else {
    result = std::string(prefix) +
             Format("%s (SceneBiasFlag: %d, PlayFlag: %d)", ActionName.c_str(), SceneBiasFlag, PlayFlag);
  }
}

// ---- factory

bool TSWF_Action_Factory::Register(std::uint8_t code, ActionClass action_class) {
  // Adds without looking for an earlier entry. FindClass returns the first match, so registering a
  // code a second time has no effect on lookups.
  registrations_.push_back({code, action_class});
  return true;
}

TSWF_Action_Factory::ActionClass TSWF_Action_Factory::FindClass(std::uint8_t code) const {
  for (const Registration& entry : registrations_) {
    if (entry.code == code) return entry.action_class;
  }
  // No entry is a normal result: ReadAction then falls back to a plain record.
  return nullptr;
}

std::unique_ptr<TSWF_ActionRecord> TSWF_Action_Factory::ReadAction(ByteReader& stream, std::int32_t& count) const {
  const std::size_t start = stream.Position();
  std::uint8_t code = 0;
  if (!stream.ReadU8(code)) {
    stream.Seek(start);
    return nullptr;
  }
  const ActionClass action_class = FindClass(code);
  std::unique_ptr<TSWF_ActionRecord> action = action_class ? action_class() : std::make_unique<TSWF_ActionRecord>();
  // The code byte was read only to choose the class. Read expects to start at that byte, so the
  // stream has to go back first.
  stream.Seek(start);
  const std::int32_t read = action->Read(stream);
  // Happens when the stream ends inside the length field; count then keeps the caller's value.
  if (read < 0) {
    stream.Seek(start);
    return nullptr;
  }
  count = read;
  return action;
}

// Built on the first call and constant from then on, so all callers share one factory. A new
// action class needs a line here; without it, its actions are read as plain records with undecoded
// arguments.
const TSWF_Action_Factory& ActionFactory() {
  static const TSWF_Action_Factory factory = [] {
    TSWF_Action_Factory f;
    f.Register(CodeOf(SwfAction::GetURL), Make<TSWF_Action_GetURL>);
    f.Register(CodeOf(SwfAction::GotoFrame), Make<TSWF_Action_GotoFrame>);
    f.Register(CodeOf(SwfAction::WaitForFrame), Make<TSWF_Action_WaitForFrame>);
    f.Register(CodeOf(SwfAction::SetTarget), Make<TSWF_Action_SetTarget>);
    f.Register(CodeOf(SwfAction::GoToLabel), Make<TSWF_Action_GoToLabel>);
    f.Register(CodeOf(SwfAction::Push), Make<TSWF_Action_Push>);
    f.Register(CodeOf(SwfAction::Jump), Make<TSWF_Action_Jump>);
    f.Register(CodeOf(SwfAction::If), Make<TSWF_Action_If>);
    f.Register(CodeOf(SwfAction::GetURL2), Make<TSWF_Action_GetURL2>);
    f.Register(CodeOf(SwfAction::GotoFrame2), Make<TSWF_Action_GotoFrame2>);
    f.Register(CodeOf(SwfAction::WaitForFrame2), Make<TSWF_Action_WaitForFrame2>);
    return f;
  }();
  return factory;
}

}  // namespace vela
