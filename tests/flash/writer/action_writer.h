#pragma once
// Writes action records for test movies, so that a test reads as the script it plays: pushes,
// the actions by name, jumps to labels and functions.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "flash/format/action_code.h"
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
  // An action without arguments.
  ActionWriter& Op(SwfAction action);
  // An action with arguments, as bytes.
  ActionWriter& Record(SwfAction action, const Bytes& payload);

  // Actions without arguments, by name.
  ActionWriter& Pop() { return Op(SwfAction::Pop); }
  ActionWriter& Play() { return Op(SwfAction::Play); }
  ActionWriter& Stop() { return Op(SwfAction::Stop); }
  ActionWriter& Subtract() { return Op(SwfAction::Subtract); }
  ActionWriter& Multiply() { return Op(SwfAction::Multiply); }
  ActionWriter& Divide() { return Op(SwfAction::Divide); }
  ActionWriter& Equals() { return Op(SwfAction::Equals); }
  ActionWriter& Less() { return Op(SwfAction::Less); }
  ActionWriter& Not() { return Op(SwfAction::Not); }
  ActionWriter& StringLength() { return Op(SwfAction::StringLength); }
  ActionWriter& StringExtract() { return Op(SwfAction::StringExtract); }
  ActionWriter& GetVariable() { return Op(SwfAction::GetVariable); }
  ActionWriter& SetVariable() { return Op(SwfAction::SetVariable); }
  ActionWriter& GetProperty() { return Op(SwfAction::GetProperty); }
  ActionWriter& SetProperty() { return Op(SwfAction::SetProperty); }
  ActionWriter& CloneSprite() { return Op(SwfAction::CloneSprite); }
  ActionWriter& RemoveSprite() { return Op(SwfAction::RemoveSprite); }
  ActionWriter& Trace() { return Op(SwfAction::Trace); }
  ActionWriter& Throw() { return Op(SwfAction::Throw); }
  ActionWriter& RandomNumber() { return Op(SwfAction::RandomNumber); }
  ActionWriter& CallFunction() { return Op(SwfAction::CallFunction); }
  ActionWriter& Return() { return Op(SwfAction::Return); }
  ActionWriter& Modulo() { return Op(SwfAction::Modulo); }
  ActionWriter& NewObject() { return Op(SwfAction::NewObject); }
  ActionWriter& InitArray() { return Op(SwfAction::InitArray); }
  ActionWriter& InitObject() { return Op(SwfAction::InitObject); }
  ActionWriter& TypeOf() { return Op(SwfAction::TypeOf); }
  ActionWriter& Add2() { return Op(SwfAction::Add2); }
  ActionWriter& Less2() { return Op(SwfAction::Less2); }
  ActionWriter& Equals2() { return Op(SwfAction::Equals2); }
  ActionWriter& GetMember() { return Op(SwfAction::GetMember); }
  ActionWriter& SetMember() { return Op(SwfAction::SetMember); }
  ActionWriter& Increment() { return Op(SwfAction::Increment); }
  ActionWriter& CallMethod() { return Op(SwfAction::CallMethod); }
  ActionWriter& NewMethod() { return Op(SwfAction::NewMethod); }
  ActionWriter& Enumerate2() { return Op(SwfAction::Enumerate2); }
  ActionWriter& StrictEquals() { return Op(SwfAction::StrictEquals); }
  // Call: runs the frame scripts of the frame on the stack.
  ActionWriter& Call() { return Record(SwfAction::Call, {}); }

  // trace(text)
  ActionWriter& Trace(const std::string& text) { return Push({text}).Trace(); }
  ActionWriter& GotoFrame(std::uint16_t frame);
  ActionWriter& GotoLabel(const std::string& label);
  ActionWriter& SetTarget(const std::string& path);
  ActionWriter& GetUrl(const std::string& url, const std::string& target);
  // GetURL2 with its flag byte (get_url2_flags); the URL and the target are on the stack.
  ActionWriter& GetUrl2(std::uint8_t flags) { return Record(SwfAction::GetURL2, {flags}); }
  // A jump or If to a label placed with Label, before or after.
  ActionWriter& Jump(const std::string& label) { return Branch(SwfAction::Jump, label); }
  ActionWriter& If(const std::string& label) { return Branch(SwfAction::If, label); }
  ActionWriter& Label(const std::string& label);
  ActionWriter& DefineFunction(const std::string& name, const std::vector<std::string>& parameters,
                               const ActionWriter& body);
  // DefineFunction2 with `registers` registers, the preload and suppress `flags` and parameters
  // held in the given registers (0: a variable of the activation).
  ActionWriter& DefineFunction2(const std::string& name, std::uint8_t registers, std::uint16_t flags,
                                const std::vector<std::pair<std::uint8_t, std::string>>& parameters,
                                const ActionWriter& body);
  ActionWriter& StoreRegister(std::uint8_t index) { return Record(SwfAction::StoreRegister, {index}); }
  // with (the object on the stack) { body }; the body has no labels of its own.
  ActionWriter& With(const ActionWriter& body);

  // The actions with the end byte, as a DoAction body.
  Bytes Code() const;

 private:
  ActionWriter& Branch(SwfAction action, const std::string& label);
  Bytes bytes_;
  std::map<std::string, std::size_t> labels_;
  std::vector<std::pair<std::size_t, std::string>> branches_;  // offset field position, label
};

// A PlaceObject2 body placing `characterId` at `depth` under `name`, at (x, y) twips.
Bytes NamedPlace(std::uint16_t depth, std::uint16_t characterId, const std::string& name, int x = 0, int y = 0);
// A FrameLabel body.
Bytes LabelBody(const std::string& label);

}  // namespace vela::test
