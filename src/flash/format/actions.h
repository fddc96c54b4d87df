#pragma once
// Action records (scripts): parsed and described, never executed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flash/format/action_code.h"
#include "flash/format/records.h"

namespace vela {

class TSWF_ActionRecord : public TSWF_TYPE {
 public:
  std::string ActionName;
  std::uint16_t Length = 0;
  std::uint8_t ActionCode = 0;
  Bytes Payload;

  // A payload longer than what remains raises a stream read error.
  std::int32_t Read(ByteReader& stream, TBitOperator* bits = nullptr) override;
  // Writes the fields; a record whose fields are as they were read writes the bytes it was read
  // from, so that damaged or unusual arguments survive a round trip.
  std::int32_t Write(ByteWriter& stream) override;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  // Argument decoding of the classes that know their action's layout.
  virtual void DecodePayload() {}
  virtual void EncodePayload() {}

 private:
  void KeepPayloadAsRead();

  // Set only when the fields do not write back to the payload that was read.
  Bytes payloadAsRead_;
  Bytes encodedAsRead_;
  bool payloadKept_ = false;
};

using ActionList = std::vector<std::unique_ptr<TSWF_ActionRecord>>;

class TSWF_Action_GotoFrame : public TSWF_ActionRecord {
 public:
  std::uint16_t Frame = 0;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_GetURL : public TSWF_ActionRecord {
 public:
  TSWF_STRING UrlString;
  TSWF_STRING TargetString;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_WaitForFrame : public TSWF_ActionRecord {
 public:
  std::uint16_t Frame = 0;
  std::uint8_t SkipCount = 0;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_SetTarget : public TSWF_ActionRecord {
 public:
  TSWF_STRING TargetName;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_GoToLabel : public TSWF_ActionRecord {
 public:
  TSWF_STRING Label;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_WaitForFrame2 : public TSWF_ActionRecord {
 public:
  std::uint8_t SkipCount = 0;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

// One pushed value: the type byte selects which member holds it.
struct TSWF_PushValue {
  enum : std::uint8_t {
    kString = 0,
    kFloat = 1,
    kNull = 2,
    kUndefined = 3,
    kRegister = 4,
    kBoolean = 5,
    kDouble = 6,
    kInteger = 7,
    kConstant8 = 8,
    kConstant16 = 9
  };
  std::uint8_t Type = kString;
  std::string String;        // kString
  double Number = 0;         // kFloat, kDouble
  std::int32_t Integer = 0;  // kRegister, kBoolean, kInteger, kConstant8, kConstant16
};

class TSWF_Action_Push : public TSWF_ActionRecord {
 public:
  std::vector<TSWF_PushValue> Values;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_Jump : public TSWF_ActionRecord {
 public:
  std::int16_t BranchOffset = 0;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_If : public TSWF_Action_Jump {
 public:
  void Dump(std::string_view prefix, std::string& result) const override;
};

class TSWF_Action_GetURL2 : public TSWF_ActionRecord {
 public:
  std::uint8_t SendVarsMethod = 0;
  std::uint8_t LoadTarget = 0;
  std::uint8_t LoadVariables = 0;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_GotoFrame2 : public TSWF_ActionRecord {
 public:
  std::uint8_t SceneBiasFlag = 0;
  std::uint8_t PlayFlag = 0;
  std::uint16_t SceneBias = 0;
  void Dump(std::string_view prefix, std::string& result) const override;

 protected:
  void DecodePayload() override;
  void EncodePayload() override;
};

class TSWF_Action_Factory {
 public:
  using ActionClass = std::unique_ptr<TSWF_ActionRecord> (*)();

  bool Register(std::uint8_t code, ActionClass action_class);
  ActionClass FindClass(std::uint8_t code) const;
  // A new record of the registered class (or a plain record), or none when the stream ends
  // first; `count` receives the bytes it took. The position is restored when there is none.
  std::unique_ptr<TSWF_ActionRecord> ReadAction(ByteReader& stream, std::int32_t& count) const;

 private:
  struct Registration {
    std::uint8_t code;
    ActionClass action_class;
  };
  std::vector<Registration> registrations_;
};

// The program's action factory with every action class registered.
const TSWF_Action_Factory& ActionFactory();

}  // namespace vela
