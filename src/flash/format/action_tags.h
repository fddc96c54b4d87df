#pragma once
// Tags that carry scripts for a frame (DoAction) or for a sprite's first use (DoInitAction).

#include "flash/format/actions.h"
#include "flash/format/dump_text.h"
#include "flash/format/tag.h"

namespace vela {

class TSWF_TAG_DoAction : public TSWF_TAG_Def {
 public:
  ActionList Actions;

  TSWF_TAG_DoAction() { SetTagCode(CodeOf(SwfTag::DoAction)); }
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;
  void Clear() override { Actions.clear(); }

 protected:
  // DoInitAction's sprite identifier comes before the actions.
  virtual bool ReadPrefix(ByteReader& stream, std::int32_t& consumed);
  virtual void WritePrefix(ByteWriter& stream);
  virtual void DumpPrefix(DumpLines& lines) const;
};

class TSWF_TAG_DoInitAction : public TSWF_TAG_DoAction {
 public:
  std::uint16_t SpriteID = 0;

  TSWF_TAG_DoInitAction() { SetTagCode(CodeOf(SwfTag::DoInitAction)); }

 protected:
  bool ReadPrefix(ByteReader& stream, std::int32_t& consumed) override;
  void WritePrefix(ByteWriter& stream) override;
  void DumpPrefix(DumpLines& lines) const override;
};

}  // namespace vela
