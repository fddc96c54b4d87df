/*
 * Maps the code byte of a script action to the name shown in dumps. The names are written once, as
 * a table of action and name pairs, and the first lookup spreads them over an array with a slot
 * for every byte value. Later lookups only index that array. Since the names are also part of the
 * dump text, changing a spelling in the table changes the dumps.
 */
#include "flash/format/action_code.h"

#include <array>
#include <iterator>

namespace vela {

namespace {

// One row of the name table. The name points to a string literal, so it stays valid for the whole
// run and needs no freeing.
struct ActionCodeName {
  SwfAction action;
  const char* name;
};

// The names dumps show, in the table's own order, misspellings kept ("GotoGrame2", "EngDrag").
constexpr ActionCodeName kActionNames[] = {
    {SwfAction::GotoFrame, "GotoFrame"},
    {SwfAction::GetURL, "GetURL"},
    {SwfAction::NextFrame, "NextFrame"},
    {SwfAction::PreviousFrame, "PreviousFrame"},
    {SwfAction::Play, "Play"},
    {SwfAction::Stop, "Stop"},
    {SwfAction::ToggleQuality, "ToggleQuality"},
    {SwfAction::StopSounds, "StopSounds"},
    {SwfAction::WaitForFrame, "WaitForFrame"},
    {SwfAction::SetTarget, "SetTarget"},
    {SwfAction::GoToLabel, "GoToLabel"},
    {SwfAction::Push, "Push"},
    {SwfAction::Pop, "Pop"},
    {SwfAction::Add, "Add"},
    {SwfAction::Subtract, "Subtract"},
    {SwfAction::Multiply, "Multiply"},
    {SwfAction::Divide, "Divide"},
    {SwfAction::Equals, "Equals"},
    {SwfAction::Less, "Less"},
    {SwfAction::And, "And"},
    {SwfAction::Or, "Or"},
    {SwfAction::Not, "Not"},
    {SwfAction::StringEquals, "StringEquals"},
    {SwfAction::StringLength, "StringLength"},
    {SwfAction::StringAdd, "StringAdd"},
    {SwfAction::StringExtract, "StringExtract"},
    {SwfAction::StringLess, "StringLess"},
    {SwfAction::MBStringLength, "MBStringLength"},
    {SwfAction::MBStringExtract, "MBStringExtract"},
    {SwfAction::ToInteger, "ToInteger"},
    {SwfAction::CharToAscii, "CharToAscii"},
    {SwfAction::AsciiToChar, "AsciiToChar"},
    {SwfAction::MBCharToAscii, "MBCharToAscii"},
    {SwfAction::MBAsciiToChar, "MBAsciiToChar"},
    {SwfAction::Jump, "Jump"},
    {SwfAction::If, "If"},
    {SwfAction::Call, "Call"},
    {SwfAction::GetVariable, "GetVariable"},
    {SwfAction::SetVariable, "SetVariable"},
    {SwfAction::GetURL2, "GetURL2"},
    {SwfAction::GotoFrame2, "GotoGrame2"},
    {SwfAction::SetTarget2, "SetTarget2"},
    {SwfAction::GetProperty, "GetProperty"},
    {SwfAction::SetProperty, "SetProperty"},
    {SwfAction::CloneSprite, "CloneSprite"},
    {SwfAction::RemoveSprite, "RemoveSprite"},
    {SwfAction::StartDrag, "StartDrag"},
    {SwfAction::EndDrag, "EngDrag"},
    {SwfAction::WaitForFrame2, "WaitForFrame2"},
    {SwfAction::Trace, "Trace"},
    {SwfAction::GetTime, "GetTime"},
    {SwfAction::RandomNumber, "RandomNumber"},
    {SwfAction::CallFunction, "CallFunction"},
    {SwfAction::CallMethod, "CallMethod"},
    {SwfAction::ConstantPool, "ConstantPool"},
    {SwfAction::DefineFunction, "DefineFunction"},
    {SwfAction::DefineLocal, "DefineLocal"},
    {SwfAction::DefineLocal2, "DefineLocal2"},
    {SwfAction::Delete, "Delete"},
    {SwfAction::Delete2, "Delete2"},
    {SwfAction::Enumerate, "Enumerate"},
    {SwfAction::Equals2, "Equals2"},
    {SwfAction::GetMember, "GetMember"},
    {SwfAction::InitArray, "InitArray"},
    {SwfAction::InitObject, "InitObject"},
    {SwfAction::NewMethod, "NewMethod"},
    {SwfAction::NewObject, "NewObject"},
    {SwfAction::SetMember, "SetMember"},
    {SwfAction::TargetPath, "TargetPath"},
    {SwfAction::With, "With"},
    {SwfAction::ToNumber, "ToNumber"},
    {SwfAction::ToString, "ToString"},
    {SwfAction::TypeOf, "TypeOf"},
    {SwfAction::Add2, "Add2"},
    {SwfAction::Less2, "Less2"},
    {SwfAction::Modulo, "Modulo"},
    {SwfAction::BitAnd, "BitAnd"},
    {SwfAction::BitLShift, "BitLShift"},
    {SwfAction::BitOr, "BitOr"},
    {SwfAction::BitRShift, "RShift"},
    {SwfAction::BitURShift, "BitURShift"},
    {SwfAction::BitXor, "BitXor"},
    {SwfAction::Decrement, "Decrement"},
    {SwfAction::Increment, "Increment"},
    {SwfAction::PushDuplicate, "PushDuplicate"},
    {SwfAction::Return, "Return"},
    {SwfAction::StackSwap, "StackSwap"},
    {SwfAction::StoreRegister, "StoreRegister"},
    {SwfAction::InstanceOf, "InstanceOf"},
    {SwfAction::Enumerate2, "Enumerate2"},
    {SwfAction::StrictEquals, "StrictEquals"},
    {SwfAction::Greater, "Greater"},
    {SwfAction::StringGreater, "StringGreater"},
    {SwfAction::DefineFunction2, "DefineFunction2"},
    {SwfAction::Extends, "Extends"},
    {SwfAction::CastOp, "CastOp"},
    {SwfAction::ImplementsOp, "ImplementsOp"},
    {SwfAction::Try, "Try"},
    {SwfAction::Throw, "Throw"},
};
// One row for each SwfAction value except End. A new action needs its enum value, a row above and
// a higher count here. The check sees only the number of rows, so it does not notice a row that
// names the wrong action.
static_assert(std::size(kActionNames) == 99);

}  // namespace

// Returns a pointer that is never null and may be kept. A std::uint8_t cannot exceed 255, so the
// index always lies within the 256 slots and needs no range check.
const char* ActionNameOf(std::uint8_t code) {
  // The codes are distinct, so a table indexed by code finds the same names as a search.
  static const auto by_code = [] {
    // Built once, on the first call; C++ makes this initialisation of a local static thread-safe.
    std::array<const char*, 256> names;
    // The array starts out uninitialised, so it must be filled before the rows are placed. Codes
    // without a row then give an empty string, which callers can assign to a std::string.
    names.fill("");
    // For example, the row of GotoFrame2 (0x9F) puts "GotoGrame2" in slot 159, and BitRShift
    // (0x64) puts "RShift" in slot 100. Slot 0 stays empty because End has no row.
    for (const ActionCodeName& entry : kActionNames) names[CodeOf(entry.action)] = entry.name;
    return names;
  }();
  return by_code[code];
}

}  // namespace vela
