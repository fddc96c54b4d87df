// The whole programs the fuzzer starts from and the benchmark runs compute what they should.

#include <gtest/gtest.h>

#include <map>

#include "abc_programs.h"
#include "machine.h"

namespace vela::avm2::test {
namespace {

TEST(ProgramsTest, EachProgramTracesWhatItComputes) {
  const std::map<std::string, std::string> expected = {
      {"classes", "9 shape\n"},
      {"closure", "1 2\n"},
      {"exception", "1009\n"},
      {"enumeration", "b\na\n"},
      {"arrays", "Apple/fig/pear\n"},
      {"property loop", "3500\n"},
      {"numeric sort", "5921.28 2141111.808\n"},
  };
  for (const auto& [name, bytes] : vela::test::AbcPrograms()) {
    std::string traced;
    Host host;
    host.trace = [&](const std::string& line) { traced += line + "\n"; };
    Vm vm(host);
    EXPECT_TRUE(vm.LoadAbc(bytes, false)) << name << "\n" << traced;
    ASSERT_TRUE(expected.count(name)) << name;
    EXPECT_EQ(traced, expected.at(name)) << name;
  }
}

}  // namespace
}  // namespace vela::avm2::test
