/*
 * Wraps assembly text into a file with one script, runs it in a Vm, and gathers what the host
 * callbacks receive into a Ran that Load clears, fills and returns as a copy.
 */
#include "machine.h"

namespace vela::avm2::test {

std::string Ran::Text() const {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

Machine::Machine(Limits limits)
    : vm_(
          [this] {
            // The callbacks hold this and write to ran_, so a Machine must stay where it was
            // built; a copy's Vm would report into the original.
            Host host;
            host.trace = [this](const std::string& line) { ran_.lines.push_back(line); };
            host.note = [this](const std::string& note) { ran_.notes.push_back(note); };
            return host;
          }(),
          limits) {}

Ran Machine::Load(const AbcWriter& writer, bool lazy) {
  ran_ = Ran{};
  ran_.completed = vm_.LoadAbc(writer.Build(), lazy);
  return ran_;
}

AbcWriter ScriptOf(std::string_view body) {
  AbcWriter writer;
  const AbcCode code = Assemble(writer, "getlocal0\npushscope\n" + std::string(body) + "\nreturnvoid");
  writer.Script(writer.Function(code), {});
  return writer;
}

Ran RunScript(std::string_view body, Limits limits) {
  Machine machine(limits);
  return machine.Load(ScriptOf(body));
}

std::string TraceOf(std::string_view pushes) {
  return "findpropstrict trace\n" + std::string(pushes) + "\ncallpropvoid trace, 1\n";
}

}  // namespace vela::avm2::test
