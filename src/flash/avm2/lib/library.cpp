// The table of the built-in library, from library.def.

#include "flash/avm2/native.h"

namespace vela::avm2 {

// library.def is included three times with different macros. This first pass declares the
// functions, so that the tables below can name them.
#define VELA_AVM2_CLASS(name, declare) void declare(ClassBuilder& builder);
#define VELA_AVM2_GLOBALS(declare) void declare(GlobalBuilder& builder);
#include "flash/avm2/lib/library.def"
#undef VELA_AVM2_CLASS
#undef VELA_AVM2_GLOBALS

namespace {

#define VELA_AVM2_CLASS(name, declare) {name, declare},
#define VELA_AVM2_GLOBALS(declare)
constexpr LibraryClass kClasses[] = {
#include "flash/avm2/lib/library.def"
};
#undef VELA_AVM2_CLASS
#undef VELA_AVM2_GLOBALS

// Classes expand to nothing here, leaving only the globals. Both tables keep the order of
// library.def.
#define VELA_AVM2_CLASS(name, declare)
#define VELA_AVM2_GLOBALS(declare) declare,
constexpr DeclareGlobals kGlobals[] = {
#include "flash/avm2/lib/library.def"
};
#undef VELA_AVM2_CLASS
#undef VELA_AVM2_GLOBALS

}  // namespace

// The arrays are static, so the spans stay valid.
std::span<const LibraryClass> LibraryClasses() { return kClasses; }
std::span<const DeclareGlobals> LibraryGlobals() { return kGlobals; }

}  // namespace vela::avm2
