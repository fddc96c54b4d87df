#pragma once
// Writes action records for test movies: pushes, plain actions, jumps to labels and functions.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "flash/format/byte_stream.h"

namespace vela::test {

struct Null {};
struct Undefined {};
struct Register {
  std::uint8_t index;
};
using PushItem = std::variant<std::string, double, bool, Null, Undefined, Register>;

class ActionWriter {
 public:
  ActionWriter& Push(const std::vector<PushItem>& items);
  ActionWriter& Op(std::uint8_t code);
  // An action with a payload.
  ActionWriter& Record(std::uint8_t code, const Bytes& payload);
  ActionWriter& Trace(const std::string& text) { return Push({text}).Op(0x26); }
  ActionWriter& GotoFrame(std::uint16_t frame);
  ActionWriter& GotoLabel(const std::string& label);
  ActionWriter& SetTarget(const std::string& path);
  ActionWriter& GetUrl(const std::string& url, const std::string& target);
  // A jump or If to a label placed with Label, before or after.
  ActionWriter& Jump(const std::string& label) { return Branch(0x99, label); }
  ActionWriter& If(const std::string& label) { return Branch(0x9D, label); }
  ActionWriter& Label(const std::string& label);
  ActionWriter& DefineFunction(const std::string& name, const std::vector<std::string>& parameters,
                               const ActionWriter& body);
  ActionWriter& StoreRegister(std::uint8_t index) { return Record(0x87, {index}); }
  // with (the object on the stack) { body }; the body has no labels of its own.
  ActionWriter& With(const ActionWriter& body);

  // The actions with the end byte, as a DoAction body.
  Bytes Code() const;

 private:
  ActionWriter& Branch(std::uint8_t code, const std::string& label);
  Bytes bytes_;
  std::map<std::string, std::size_t> labels_;
  std::vector<std::pair<std::size_t, std::string>> branches_;  // offset field position, label
};

// A PlaceObject2 body placing `characterId` at `depth` under `name`, at (x, y) twips.
Bytes NamedPlace(std::uint16_t depth, std::uint16_t characterId, const std::string& name, int x = 0, int y = 0);
// A FrameLabel body.
Bytes LabelBody(const std::string& label);

}  // namespace vela::test
