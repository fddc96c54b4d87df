/*
 * Builds a script opcode by opcode and runs it in a bare Vm, without the assembler or the Machine
 * helper, so it can tell a fault in those from one in the Vm.
 */
#include <gtest/gtest.h>

#include "abc_writer.h"
#include "flash/avm2/vm.h"

namespace vela::avm2 {
namespace {

using abc::Op;
using test::AbcCode;
using test::AbcWriter;

TEST(MachineTest, Smoke) {
  AbcWriter w;
  const std::uint32_t trace = w.PublicName("trace");
  AbcCode code;
  code.Op(Op::kGetLocal0).Op(Op::kPushScope).Op(Op::kFindPropStrict, trace).Op(Op::kPushString, w.String("hello"));
  // The add leaves 12, so trace gets two arguments and puts a space between them.
  code.Op(Op::kPushByte, 5).Op(Op::kPushByte, 7).Op(Op::kAdd).Op(Op::kCallPropVoid, trace, 2).Op(Op::kReturnVoid);
  w.Script(w.Function(code), {});
  std::vector<std::string> lines;
  Host host;
  host.trace = [&](const std::string& line) { lines.push_back(line); };
  Vm vm(host);
  EXPECT_TRUE(vm.LoadAbc(w.Build(), false));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "hello 12");
}

}  // namespace
}  // namespace vela::avm2
