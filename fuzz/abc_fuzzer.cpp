// Fuzz target: ActionScript 3 bytecode read, described and run. The reader must refuse what it
// cannot read in the player's words, the dump must describe whatever it read, and the machine
// must run whatever loads within its limits: no input may crash it or run away.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flash/avm2/vm.h"
#include "flash/format/abc_dump.h"
#include "flash/format/abc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  vela::Result<vela::abc::AbcFile> file = vela::abc::ReadAbc(bytes);
  if (file) {
    std::vector<std::string> lines;
    vela::abc::DumpAbcFile(file.value(), lines, "");
  }
  vela::avm2::Limits limits;
  limits.instructionsPerTick = 200000;
  limits.callDepth = 64;
  limits.memoryBytes = 64u << 20;
  limits.stackValues = 1u << 16;
  limits.stringUnits = 1u << 20;
  limits.arrayItems = 1u << 18;
  // Collections come often, so that what is not kept alive shows at once.
  limits.collectBytes = 64u << 10;
  vela::avm2::Host host;
  host.trace = [](const std::string&) {};
  vela::avm2::Vm vm(host, limits);
  vm.LoadAbc(bytes, false);
  vm.Collect();
  return 0;
}
