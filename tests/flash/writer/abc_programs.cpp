/*
 * Assembles small ActionScript 3 programs from instruction text and returns them as serialised ABC
 * bytes. Assemble turns text into code for an AbcWriter, Function and Script register it, and
 * Build writes the bytes. Indices hold only within the writer that gave them out, so each program
 * keeps one writer throughout. Programs that are just a script body share the Script wrapper; the
 * others register their parts by hand, dependencies first.
 */
#include "abc_programs.h"

#include "abc_assembler.h"

namespace vela::test {

namespace {

// Pushes `this` as the global scope so that name lookups in the body have a scope to search. The
// closing returnvoid also gives a label at the body's end, such as `done:`, an instruction to land
// on.
Bytes Script(const std::string& body) {
  AbcWriter w;
  w.Script(w.Function(Assemble(w, std::string("getlocal0\npushscope\n").append(body).append("\nreturnvoid"))), {});
  return w.Build();
}

// Square(3) sets side through Shape's constructor, the override of area gives 3 * 3, and name is
// Shape's getter, so the script traces 9 and shape.
Bytes ClassProgram() {
  AbcWriter w;
  AbcClassSpec base;
  base.name = w.PublicName("Shape");
  base.superName = w.PublicName("Object");
  base.iinit =
      w.Function(Assemble(w, "getlocal0\nconstructsuper 0\ngetlocal0\ngetlocal1\ninitproperty side\nreturnvoid"),
                 AbcMethodSpec().Params({w.PublicName("Number")}));
  base.cinit = w.Function(Assemble(w, "returnvoid"));
  base.instanceTraits = {
      AbcWriter::Slot(w.PublicName("side"), w.PublicName("Number")),
      AbcWriter::MethodTrait(w.PublicName("area"), w.Function(Assemble(w, "pushbyte 0\nreturnvalue"))),
      AbcWriter::MethodTrait(w.PublicName("name"), w.Function(Assemble(w, "pushstring \"shape\"\nreturnvalue")),
                             abc::TraitKind::kGetter)};
  AbcClassSpec square;
  square.name = w.PublicName("Square");
  square.superName = base.name;
  square.iinit = w.Function(Assemble(w, "getlocal0\ngetlocal1\nconstructsuper 1\nreturnvoid"),
                            AbcMethodSpec().Params({w.PublicName("Number")}));
  square.cinit = base.cinit;
  AbcTrait area = AbcWriter::MethodTrait(
      w.PublicName("area"), w.Function(Assemble(w, "getlocal0\ngetproperty side\ndup\nmultiply\nreturnvalue")));
  area.attributes = abc::kTraitOverride;
  square.instanceTraits = {area};
  // Order fixes the indices: Shape becomes class 0 and Square class 1, the numbers that newclass
  // and the class traits use.
  w.Class(base);
  w.Class(square);
  // Each newclass runs with the base classes on the scope stack, and the popscopes then leave only
  // the global object. Shape is stored first because getlex Shape must find it when Square is
  // made.
  const AbcCode script = Assemble(w, R"(
      getlocal0
      pushscope
      getscopeobject 0
      getlex Object
      pushscope
      getlex Object
      newclass 0
      popscope
      initproperty Shape
      getscopeobject 0
      getlex Object
      pushscope
      getlex Shape
      pushscope
      getlex Shape
      newclass 1
      popscope
      popscope
      initproperty Square
      findpropstrict trace
      findpropstrict Square
      pushbyte 3
      constructprop Square, 1
      dup
      callproperty area, 0
      swap
      getproperty name
      callpropvoid trace, 2
      returnvoid
  )");
  w.Script(w.Function(script), {AbcWriter::ClassTrait(base.name, 0, 1), AbcWriter::ClassTrait(square.name, 1, 2)});
  return w.Build();
}

// Calls one closure twice and traces 1 and 2, since both calls raise the same activation slot.
Bytes ClosureProgram() {
  AbcWriter w;
  // Made before counter, whose newfunction text contains this method index.
  const std::uint32_t inner =
      w.Function(Assemble(w,
                          "getlocal0\npushscope\nfindproperty n\ngetlex n\nincrement\ndup\nsetlocal1\nsetproperty "
                          "n\ngetlocal1\nreturnvalue"));
  AbcBodySpec body;
  // The id is fixed at 1 because counter fills the slot with setslot 1; the closure finds it by
  // name.
  body.Traits({AbcWriter::Slot(w.PublicName("n"), 0, {}, 1)});
  const std::uint32_t counter = w.Function(
      Assemble(w, std::string("getlocal0\npushscope\nnewactivation\ndup\nsetlocal1\npushscope\ngetscopeobject "
                              "1\npushbyte 0\nsetslot 1\nnewfunction ")
                      .append(std::to_string(inner))
                      .append("\nreturnvalue")),
      AbcMethodSpec().Flags(abc::kNeedActivation), body);
  const AbcCode script = Assemble(w, R"(
      getlocal0
      pushscope
      findpropstrict counter
      callproperty counter, 0
      setlocal1
      findpropstrict trace
      getlocal1
      pushnull
      call 0
      getlocal1
      pushnull
      call 0
      callpropvoid trace, 2
      returnvoid
  )");
  w.Script(w.Function(script), {AbcWriter::MethodTrait(w.PublicName("counter"), counter)});
  return w.Build();
}

Bytes ExceptionProgram() {
  AbcWriter w;
  // Reading x from null throws inside the from-to range. The handler starts with an empty scope
  // stack and the error on the operand stack, so it pushes `this` again before looking up trace.
  const AbcCode code = Assemble(w, R"(
      getlocal0
      pushscope
    from:
      pushnull
      getproperty x
      pop
    to:
      jump done
    caught:
      getlocal0
      pushscope
      setlocal1
      findpropstrict trace
      getlocal1
      getproperty errorID
      callpropvoid trace, 1
    done:
      returnvoid
  )");
  AbcBodySpec spec;
  spec.Catch({"from", "to", "caught", NameOperand(w, "TypeError"), 0});
  w.Script(w.Function(code, {}, spec), {});
  return w.Build();
}

}  // namespace

// Enumeration keeps the object in register 1 and the position in register 2, which hasnext2
// advances. Arrays traces Apple/fig/pear.
std::vector<std::pair<std::string, Bytes>> AbcPrograms() {
  return {
      {"classes", ClassProgram()},
      {"closure", ClosureProgram()},
      {"exception", ExceptionProgram()},
      {"enumeration", Script(R"(
          pushstring "b"
          pushbyte 1
          pushstring "a"
          pushbyte 2
          newobject 2
          setlocal1
          pushbyte 0
          setlocal2
        next:
          hasnext2 1, 2
          iffalse done
          findpropstrict trace
          getlocal1
          getlocal2
          nextname
          callpropvoid trace, 1
          jump next
        done:
      )")},
      {"arrays", Script(R"(
          findpropstrict trace
          pushstring "pear"
          pushstring "Apple"
          pushstring "fig"
          newarray 3
          pushbyte 1
          callproperty sort, 1
          pushstring "/"
          callproperty join, 1
          callpropvoid trace, 1
      )")},
      {"property loop", PropertyLoopProgram(1000)},
      {"numeric sort", NumericSortProgram(100)},
  };
}

// The test sits at the bottom, so the body runs once even for 0 iterations. Eight rounds add 0 + 1
// + ... + 7 = 28, so 1000 iterations trace 3500.
Bytes PropertyLoopProgram(int iterations) {
  return Script(std::string(R"(
      pushstring "x"
      pushbyte 0
      newobject 1
      setlocal1
      pushbyte 0
      setlocal2
    top:
      getlocal1
      getlocal1
      getproperty x
      getlocal2
      pushbyte 7
      bitand
      add
      setproperty x
      inclocal_i 2
      getlocal2
      pushint )")
                    .append(std::to_string(iterations))
                    .append(R"(
      iflt top
      findpropstrict trace
      getlocal1
      getproperty x
      callpropvoid trace, 1
  )"));
}

// From 42 the first seed is 1250496027, which pushes 1250496.027. Products can pass 2^53 and round
// as Numbers, so exact integer arithmetic could give another sequence. The bottom test means at
// least one number is pushed.
Bytes NumericSortProgram(int count) {
  // seed = (seed * 1103515245 + 12345) % 2147483648, kept in a Number; a.push(seed / 1000).
  return Script(std::string(R"(
      newarray 0
      setlocal1
      pushdouble 42
      setlocal2
      pushbyte 0
      setlocal3
    top:
      getlocal2
      pushdouble 1103515245
      multiply
      pushshort 12345
      add
      pushdouble 2147483648
      modulo
      setlocal2
      getlocal1
      getlocal2
      pushshort 1000
      divide
      callpropvoid push, 1
      inclocal_i 3
      getlocal3
      pushint )")
                    .append(std::to_string(count))
                    .append(R"(
      iflt top
      getlocal1
      getlex Array
      getproperty NUMERIC
      callpropvoid sort, 1
      findpropstrict trace
      getlocal1
      pushbyte 0
      getproperty []
      getlocal1
      getlocal1
      getproperty length
      decrement_i
      getproperty []
      callpropvoid trace, 2
  )"));
}

}  // namespace vela::test
