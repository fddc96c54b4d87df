#pragma once
// Runs ABC written by the tests' own writer in a machine of its own, and keeps what it traced
// and noted.

#include <string>
#include <string_view>
#include <vector>

#include "abc_assembler.h"
#include "abc_writer.h"
#include "flash/avm2/vm.h"

namespace vela::avm2::test {

using vela::test::AbcCode;
using vela::test::AbcWriter;
using vela::test::Assemble;

struct Ran {
  std::vector<std::string> lines;
  std::vector<std::string> notes;
  bool completed = false;

  std::string Text() const;
};

class Machine {
 public:
  explicit Machine(Limits limits = {});
  Vm& vm() { return vm_; }
  // Loads the file and runs its last script.
  Ran Load(const AbcWriter& writer, bool lazy = false);

 private:
  Ran ran_;
  Vm vm_;
};

// The file of one script whose initialiser is `body` (assembly), with the global object pushed as
// the first scope and returnvoid after it.
AbcWriter ScriptOf(std::string_view body);
// Runs such a script.
Ran RunScript(std::string_view body, Limits limits = {});
// `trace(<what the code pushes>)`.
std::string TraceOf(std::string_view pushes);

}  // namespace vela::avm2::test
