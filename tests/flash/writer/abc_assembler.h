#pragma once
// Assembles method bodies written as text, one instruction a line, for the tests of the
// ActionScript 3 machine:
//
//   findpropstrict trace
//   pushstring "it works"
//   callpropvoid trace, 1
//   top:                      a label
//   iftrue top                a branch to it
//
// Operands follow the instruction's kinds: names (`length` is a public name, `flash.display:Sprite`
// a name in a package, `@id` an attribute, `AS3::push` a name in the AS3 namespace, `[]` a name
// given at run time in the public namespace, `#7` the pool's entry 7), "strings", numbers (pool entries for pushint,
// pushuint and pushdouble), labels for branches, and plain numbers for registers, counts and
// indices. `;` starts a comment.

#include <string>
#include <string_view>

#include "abc_writer.h"

namespace vela::test {

// The code of `text`, its pool entries added to `writer`. A line that cannot be read throws
// std::invalid_argument naming it (a fault of the test itself).
AbcCode Assemble(AbcWriter& writer, std::string_view text);

// A multiname as the assembler reads it.
std::uint32_t NameOperand(AbcWriter& writer, std::string_view text);

}  // namespace vela::test
