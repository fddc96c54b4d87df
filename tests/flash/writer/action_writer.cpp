/*
 * Builds action code in one growing buffer: each method appends its bytes and returns the writer,
 * so calls chain in the order in which the actions run. Branches may name labels that come later,
 * so they first get an empty offset field, and `Code` fills in the distances on a copy of the
 * buffer. That leaves the writer unchanged, so it can be read more than once and extended between
 * reads. Function and `with` bodies are writers of their own, resolved by their own `Code` and
 * appended after the record that gives their size.
 */
#include "action_writer.h"

#include <cstring>

#include "flash/format/actions.h"
#include "movie_writer.h"

namespace vela::test {

namespace {

void PutU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The zero ends the string for a reader, so text that holds a zero byte would be cut short there.
void PutString(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

}  // namespace

ActionWriter& ActionWriter::Record(SwfAction action, const Bytes& payload) {
  bytes_.push_back(CodeOf(action));
  // The length field has 16 bits, so a payload must stay at or below 65535 bytes. It counts the
  // payload alone, not the action code or itself.
  PutU16(bytes_, static_cast<std::uint16_t>(payload.size()));
  bytes_.insert(bytes_.end(), payload.begin(), payload.end());
  return *this;
}

ActionWriter& ActionWriter::Op(SwfAction action) {
  // Without a length field, this form suits only action codes below 0x80. Higher codes need one
  // even when they have no payload, which is why `Call` goes through `Record` with an empty
  // payload.
  bytes_.push_back(CodeOf(action));
  return *this;
}

ActionWriter& ActionWriter::Push(const std::vector<PushItem>& items) {
  Bytes payload;
  // All items share one record, each as a type byte and its value. The last item in the list ends
  // up on top of the stack.
  for (const PushItem& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      payload.push_back(TSWF_PushValue::kString);
      PutString(payload, *text);
    } else if (const auto* number = std::get_if<double>(&item)) {
      payload.push_back(TSWF_PushValue::kDouble);
      std::uint64_t bits = 0;
      std::memcpy(&bits, number, sizeof bits);
      // For 1.0 the bits are 0x3FF0000000000000, so the bytes come out as 00 00 F0 3F 00 00 00 00:
      // each half is little-endian, but the high half leads.
      const std::uint64_t swapped = (bits >> 32) | (bits << 32);  // the high word first
      for (int i = 0; i < 8; ++i) payload.push_back(static_cast<std::uint8_t>(swapped >> (8 * i)));
    } else if (const auto* flag = std::get_if<bool>(&item)) {
      payload.push_back(TSWF_PushValue::kBoolean);
      payload.push_back(*flag ? 1 : 0);
    } else if (std::holds_alternative<Null>(item)) {
      payload.push_back(TSWF_PushValue::kNull);
    } else if (std::holds_alternative<Undefined>(item)) {
      payload.push_back(TSWF_PushValue::kUndefined);
    } else {
      payload.push_back(TSWF_PushValue::kRegister);
      // The only alternative left is `Register`. A new type in `PushItem` needs its own branch
      // above, or `std::get` throws here.
      payload.push_back(std::get<Register>(item).index);
    }
  }
  return Record(SwfAction::Push, payload);
}

ActionWriter& ActionWriter::With(const ActionWriter& body) {
  Bytes code = body.Code();
  code.pop_back();  // the end byte
  Bytes payload;
  // The record holds only this size and the body follows outside it, so the record's own length is
  // 2 however long the body is.
  PutU16(payload, static_cast<std::uint16_t>(code.size()));
  Record(SwfAction::With, payload);
  bytes_.insert(bytes_.end(), code.begin(), code.end());
  return *this;
}

ActionWriter& ActionWriter::GotoFrame(std::uint16_t frame) {
  Bytes payload;
  PutU16(payload, frame);
  return Record(SwfAction::GotoFrame, payload);
}

ActionWriter& ActionWriter::GotoLabel(const std::string& label) {
  Bytes payload;
  PutString(payload, label);
  return Record(SwfAction::GoToLabel, payload);
}

ActionWriter& ActionWriter::SetTarget(const std::string& path) {
  Bytes payload;
  PutString(payload, path);
  return Record(SwfAction::SetTarget, payload);
}

ActionWriter& ActionWriter::GetUrl(const std::string& url, const std::string& target) {
  Bytes payload;
  PutString(payload, url);
  PutString(payload, target);
  return Record(SwfAction::GetURL, payload);
}

ActionWriter& ActionWriter::Branch(SwfAction action, const std::string& label) {
  Record(action, {0, 0});
  // The offset field is the last two bytes just written. For a branch that opens the buffer, the
  // record takes 5 bytes and the field is at 3.
  branches_.emplace_back(bytes_.size() - 2, label);
  return *this;
}

ActionWriter& ActionWriter::Label(const std::string& label) {
  // A label marks where the next action starts. Placing the same name again moves it for every
  // branch that names it, earlier ones included, as `Code` looks labels up at the end.
  labels_[label] = bytes_.size();
  return *this;
}

ActionWriter& ActionWriter::DefineFunction(const std::string& name, const std::vector<std::string>& parameters,
                                           const ActionWriter& body) {
  // The body's branches are already resolved here. They are relative distances, so they still hold
  // after the body moves into this buffer, but they can't reach labels of the enclosing writer.
  Bytes code = body.Code();
  code.pop_back();  // a function body has no end byte of its own
  Bytes payload;
  PutString(payload, name);
  PutU16(payload, static_cast<std::uint16_t>(parameters.size()));
  for (const std::string& parameter : parameters) PutString(payload, parameter);
  PutU16(payload, static_cast<std::uint16_t>(code.size()));
  Record(SwfAction::DefineFunction, payload);
  bytes_.insert(bytes_.end(), code.begin(), code.end());
  return *this;
}

ActionWriter& ActionWriter::DefineFunction2(const std::string& name, std::uint8_t registers, std::uint16_t flags,
                                            const std::vector<std::pair<std::uint8_t, std::string>>& parameters,
                                            const ActionWriter& body) {
  Bytes code = body.Code();
  code.pop_back();
  Bytes payload;
  PutString(payload, name);
  PutU16(payload, static_cast<std::uint16_t>(parameters.size()));
  // The register count and flags sit between the parameter count and the parameters, and each name
  // is led by its register byte. Otherwise the layout is that of `DefineFunction`.
  payload.push_back(registers);
  PutU16(payload, flags);
  for (const auto& [reg, parameter] : parameters) {
    payload.push_back(reg);
    PutString(payload, parameter);
  }
  PutU16(payload, static_cast<std::uint16_t>(code.size()));
  Record(SwfAction::DefineFunction2, payload);
  bytes_.insert(bytes_.end(), code.begin(), code.end());
  return *this;
}

Bytes ActionWriter::Code() const {
  Bytes code = bytes_;
  for (const auto& [at, label] : branches_) {
    // Distances count from the end of the offset field. With the field at 3, a label at 10 gives
    // 5, and a label at 0 gives -5, stored as FB FF. An unplaced label makes `at` throw, and a
    // distance must fit in 16 signed bits.
    const auto offset = static_cast<std::int16_t>(static_cast<long>(labels_.at(label)) - static_cast<long>(at + 2));
    code[at] = static_cast<std::uint8_t>(offset & 0xFF);
    code[at + 1] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
  }
  code.push_back(CodeOf(SwfAction::End));
  return code;
}

Bytes NamedPlace(std::uint16_t depth, std::uint16_t characterId, const std::string& name, int x, int y) {
  // `MovieWriter::PlaceBody` writes no name, so named instances are built here. The fields must
  // follow in this order, which is not the order of the flag bits.
  Bytes body{0x26};  // name, matrix, character
  PutU16(body, depth);
  PutU16(body, characterId);
  const Bytes matrix = MatrixBytes(SwfMatrix::Translation(x, y));
  body.insert(body.end(), matrix.begin(), matrix.end());
  PutString(body, name);
  return body;
}

Bytes LabelBody(const std::string& label) {
  Bytes body;
  PutString(body, label);
  return body;
}

}  // namespace vela::test
