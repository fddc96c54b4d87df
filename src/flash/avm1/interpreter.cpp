/*
 * Runs SWF bytecode one action at a time: it decodes an action's code and payload, moves pc past
 * the record, then hands over to the handler for that code. Handlers that read inline data get a
 * reader over the payload, and those that can move control also get pc by reference. The loop
 * looks at pc afresh on each turn, so a branch takes effect simply by changing it. The action
 * count lives in vm and so outlasts a single run.
 */
#include "flash/avm1/interpreter.h"

namespace vela::avm1 {

// Runs the actions in [begin, end), with pc as both the start position and the result. On return
// the caller can read from pc where control ended up, which matters when a branch left the range.
// Exit::Return tells the caller to leave the function too, while Exit::End only says that this
// range is finished.
Interpreter::Exit Interpreter::Exec(std::size_t& pc, std::size_t begin, std::size_t end) {
  const auto code = f.code;
  // The lower bound is needed because a branch can go backwards past begin. A target outside the
  // range ends the loop with pc still holding that target.
  while (pc >= begin && pc < end && pc < code.size()) {
    // The count goes up before the test, so with a limit of 1000 the 1000th action runs and the
    // 1001st throws. End and unknown codes count as well. The loop has no handler for ScriptAbort,
    // so the exception leaves Exec.
    if (++vm.actions_ > vm.limits_.actionsPerTick) {
      throw ScriptAbort{"a script ran more actions in one frame than the limit"};
    }
    const std::uint8_t op = code[pc];
    if (op == CodeOf(SwfAction::End)) {
      // Moving pc to end makes an explicit End look the same to the caller as running off the end
      // of the range.
      pc = end;
      return Exit::End;
    }
    std::size_t next = pc + 1;
    std::span<const std::uint8_t> payload;
    if (HasArguments(op)) {
      // Both length bytes must exist before they are read. With 10 bytes of code, an action at 7
      // passes and one at 8 stops the run, leaving pc on the cut-off action.
      if (pc + 3 > code.size()) return Exit::End;
      // The length is little-endian and leaves out the three header bytes: 0x05 then 0x01 gives 5
      // + 256 = 261.
      const std::size_t length = code[pc + 1] | (code[pc + 2] << 8);
      next = pc + 3 + length;
      // This must come before subspan, whose behaviour is undefined when the range is too long. An
      // action at 10 with length 4 has its payload at 13 to 16 and next at 17, so a code size of
      // exactly 17 is still accepted.
      if (next > code.size()) return Exit::End;
      payload = code.subspan(pc + 3, length);
    }
    // pc moves on before the dispatch, so handlers see the position of the following action. It
    // comes from the stated length, not from how much a handler reads, so unread payload bytes are
    // skipped.
    pc = next;
    ByteReader args(payload);
    // Codes that are no action are passed over, as the player passes them.
    switch (const auto action = static_cast<SwfAction>(op)) {
      case SwfAction::Push:
        ActionPush(args);
        break;
      case SwfAction::Pop:
        ActionPop();
        break;
      case SwfAction::PushDuplicate:
        ActionPushDuplicate();
        break;
      case SwfAction::StackSwap:
        ActionStackSwap();
        break;
      case SwfAction::StoreRegister:
        ActionStoreRegister(args);
        break;
      case SwfAction::ConstantPool:
        ActionConstantPool(args);
        break;

      case SwfAction::Add:
        ActionAdd();
        break;
      case SwfAction::Subtract:
        ActionSubtract();
        break;
      case SwfAction::Multiply:
        ActionMultiply();
        break;
      case SwfAction::Divide:
        ActionDivide();
        break;
      case SwfAction::Modulo:
        ActionModulo();
        break;
      case SwfAction::Equals:
        ActionEquals();
        break;
      case SwfAction::Less:
        ActionLess();
        break;
      case SwfAction::And:
        ActionAnd();
        break;
      case SwfAction::Or:
        ActionOr();
        break;
      case SwfAction::Not:
        ActionNot();
        break;
      case SwfAction::Increment:
        ActionIncrement();
        break;
      case SwfAction::Decrement:
        ActionDecrement();
        break;
      case SwfAction::BitAnd:
      case SwfAction::BitOr:
      case SwfAction::BitXor:
      case SwfAction::BitLShift:
      case SwfAction::BitRShift:
      case SwfAction::BitURShift:
        // Six codes share this handler, so the action is passed along to tell it which operation
        // to do.
        ActionBitwise(action);
        break;
      case SwfAction::Add2:
        ActionAdd2();
        break;
      case SwfAction::Less2:
        ActionLess2();
        break;
      case SwfAction::Greater:
        ActionGreater();
        break;
      case SwfAction::Equals2:
        ActionEquals2();
        break;
      case SwfAction::StrictEquals:
        ActionStrictEquals();
        break;
      case SwfAction::StringEquals:
        ActionStringEquals();
        break;
      case SwfAction::StringLess:
        ActionStringLess();
        break;
      case SwfAction::StringGreater:
        ActionStringGreater();
        break;
      case SwfAction::StringAdd:
        ActionStringAdd();
        break;
      case SwfAction::StringLength:
      case SwfAction::MBStringLength:
        ActionStringLength();
        break;
      case SwfAction::StringExtract:
      case SwfAction::MBStringExtract:
        ActionStringExtract();
        break;
      case SwfAction::CharToAscii:
      case SwfAction::MBCharToAscii:
        ActionCharToAscii();
        break;
      case SwfAction::AsciiToChar:
      case SwfAction::MBAsciiToChar:
        ActionAsciiToChar();
        break;
      case SwfAction::ToInteger:
        ActionToInteger();
        break;
      case SwfAction::ToNumber:
        ActionToNumber();
        break;
      case SwfAction::ToString:
        ActionToString();
        break;
      case SwfAction::TypeOf:
        ActionTypeOf();
        break;

      case SwfAction::GetVariable:
        ActionGetVariable();
        break;
      case SwfAction::SetVariable:
        ActionSetVariable();
        break;
      case SwfAction::DefineLocal:
        ActionDefineLocal();
        break;
      case SwfAction::DefineLocal2:
        ActionDefineLocal2();
        break;
      case SwfAction::Delete:
        ActionDelete();
        break;
      case SwfAction::Delete2:
        ActionDelete2();
        break;

      case SwfAction::GetMember:
        ActionGetMember();
        break;
      case SwfAction::SetMember:
        ActionSetMember();
        break;
      case SwfAction::CallFunction:
        ActionCallFunction();
        // The called code may have changed what this run depends on, so the check comes before
        // another action is fetched. The same holds after the other calls below.
        if (BaseRemoved()) return Halt();
        break;
      case SwfAction::CallMethod:
        ActionCallMethod();
        if (BaseRemoved()) return Halt();
        break;
      case SwfAction::NewObject:
        ActionNewObject();
        if (BaseRemoved()) return Halt();
        break;
      case SwfAction::NewMethod:
        ActionNewMethod();
        if (BaseRemoved()) return Halt();
        break;
      case SwfAction::InitArray:
        ActionInitArray();
        break;
      case SwfAction::InitObject:
        ActionInitObject();
        break;
      case SwfAction::Enumerate:
      case SwfAction::Enumerate2:
        // The two codes differ in their operand: in SWF, Enumerate takes a variable name and
        // Enumerate2 takes the object itself.
        ActionEnumerate(action);
        break;
      case SwfAction::InstanceOf:
        ActionInstanceOf();
        break;
      case SwfAction::CastOp:
        ActionCastOp();
        break;
      case SwfAction::ImplementsOp:
        ActionImplementsOp();
        break;
      case SwfAction::Extends:
        ActionExtends();
        break;

      case SwfAction::Jump:
        // SWF branch offsets count from the action after the branch, which is where pc already
        // stands. A Jump at 20 with two payload bytes leaves pc at 25, so an offset of -10 means
        // 15.
        ActionJump(args, pc);
        break;
      case SwfAction::If:
        ActionIf(args, pc);
        break;
      case SwfAction::Return:
        return ActionReturn();
      case SwfAction::Throw:
        ActionThrow();
      case SwfAction::Try:
        // Only Return is passed up. After another result the loop goes on from wherever pc now
        // stands, and its condition decides whether that is still in this range.
        if (ActionTry(args, pc) == Exit::Return) return Exit::Return;
        break;
      case SwfAction::With:
        if (ActionWith(args, pc) == Exit::Return) return Exit::Return;
        break;
      case SwfAction::DefineFunction:
      case SwfAction::DefineFunction2:
        // In SWF the function body follows the record and is not part of its length, so the
        // handler needs pc to step over the body. Otherwise the body would run as part of the
        // surrounding code.
        ActionDefineFunction(action, payload, pc);
        break;

      case SwfAction::NextFrame:
        ActionNextFrame();
        break;
      case SwfAction::PreviousFrame:
        ActionPreviousFrame();
        break;
      case SwfAction::Play:
        ActionPlay();
        break;
      case SwfAction::Stop:
        ActionStop();
        break;
      case SwfAction::GotoFrame:
        ActionGotoFrame(args);
        break;
      case SwfAction::GoToLabel:
        ActionGoToLabel(args);
        break;
      case SwfAction::GotoFrame2:
        ActionGotoFrame2(args);
        break;
      case SwfAction::WaitForFrame:
        // pc is passed because this action can skip a number of the actions that follow it.
        ActionWaitForFrame(args, pc);
        break;
      case SwfAction::WaitForFrame2:
        ActionWaitForFrame2(args, pc);
        break;
      case SwfAction::SetTarget:
        ActionSetTarget(args);
        break;
      case SwfAction::SetTarget2:
        ActionSetTarget2();
        break;
      case SwfAction::Call:
        ActionCall();
        if (BaseRemoved()) return Halt();
        break;
      case SwfAction::GetProperty:
        ActionGetProperty();
        break;
      case SwfAction::SetProperty:
        ActionSetProperty();
        break;
      case SwfAction::CloneSprite:
        ActionCloneSprite();
        break;
      case SwfAction::RemoveSprite:
        ActionRemoveSprite();
        break;
      case SwfAction::StartDrag:
        ActionStartDrag();
        break;
      case SwfAction::TargetPath:
        ActionTargetPath();
        break;
      case SwfAction::GetURL:
        ActionGetURL(args);
        break;
      case SwfAction::GetURL2:
        ActionGetURL2(args);
        break;
      case SwfAction::Trace:
        ActionTrace();
        break;
      case SwfAction::GetTime:
        ActionGetTime();
        break;
      case SwfAction::RandomNumber:
        ActionRandomNumber();
        break;
      // No pointer to drag with, no quality to change, no sounds of its own to stop.
      case SwfAction::EndDrag:
      case SwfAction::ToggleQuality:
      case SwfAction::StopSounds:
      // Nothing needs to be undone here, since pc is already past the action and its payload.
      default:
        break;
    }
  }
  return Exit::End;
}

}  // namespace vela::avm1
