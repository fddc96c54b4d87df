// Classes and interfaces written as a compiler writes them: traits, constructors, super calls,
// overrides, protected names, static members, interface methods; and the errors of misuse.

#include <gtest/gtest.h>

#include "machine.h"

namespace vela::avm2::test {
namespace {

using abc::TraitKind;

// One file: class A (with `a` traits), class B extends A, and a script that makes both and then
// runs `use`. Instance slots and methods are given by the caller.
struct TwoClasses {
  AbcWriter w;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  // The two protected namespaces are distinct, so the same word qualified by each gives two
  // different names. The accessor test relies on this to reach A's method through B's namespace.
  std::uint32_t protectedA = 0;
  std::uint32_t protectedB = 0;
  // Tests fill in the specs between construction and Run. Run writes the classes from them, so a
  // trait or flag set after that call has no effect.
  vela::test::AbcClassSpec specA;
  vela::test::AbcClassSpec specB;

  // Sets up the names, the link from B to A and the protected namespaces, so that a test adds only
  // what it is about. The four initialisers are marked unset, which lets Run tell those a test
  // supplied from those it must fill in.
  TwoClasses() {
    protectedA = w.Namespace(abc::NamespaceKind::kProtected, "A");
    protectedB = w.Namespace(abc::NamespaceKind::kProtected, "B");
    specA.name = w.PublicName("A");
    specA.superName = w.PublicName("Object");
    specA.protectedNs = protectedA;
    specB.name = w.PublicName("B");
    specB.superName = specA.name;
    specB.protectedNs = protectedB;
    specA.iinit = specA.cinit = specB.iinit = specB.cinit = kUnset;
  }
  // Marks an initialiser that no test has supplied. Zero would not do, since 0 is a valid method
  // index.
  static constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
  // Assembles the code into a function and returns the index that specs and traits take. Each of
  // the `params` parameters gets type 0, the any type, so arguments arrive unconverted; the first
  // is read with getlocal1, as local 0 holds the receiver.
  std::uint32_t Method(const std::string& code, std::uint32_t params = 0) {
    vela::test::AbcMethodSpec spec;
    spec.params.assign(params, 0);
    return w.Function(Assemble(w, code), spec);
  }
  // Completes the specs, writes both classes and a script that creates them, then appends `use` to
  // that script and loads the result on a machine of its own. Call it once per object: a second
  // call would add the classes and the script to the same writer again.
  Ran Run(std::string_view use) {
    // The default constructors pass no arguments to the base. A test that gives A's constructor a
    // parameter must therefore also give B one that passes a value on.
    if (specA.iinit == kUnset) specA.iinit = Method("getlocal0\nconstructsuper 0\nreturnvoid");
    if (specB.iinit == kUnset) specB.iinit = Method("getlocal0\nconstructsuper 0\nreturnvoid");
    const std::uint32_t empty = Method("returnvoid");
    if (specA.cinit == kUnset) specA.cinit = empty;
    if (specB.cinit == kUnset) specB.cinit = empty;
    // A goes first, so that it is class 0 and B class 1, the numbers the newclass instructions
    // below use.
    a = w.Class(specA);
    b = w.Class(specB);
    // The global object is fetched before each class is made, so that it lies under the finished
    // class as the target of initproperty. The base classes are pushed as scopes for newclass to
    // capture, Object for A and then Object and A for B; the extra getlex supplies the base class
    // operand. The scopes are popped again, so `use` starts with just the global object in scope.
    const std::string script = R"(
        getlocal0
        pushscope
        getscopeobject 0
        getlex Object
        pushscope
        getlex Object
        newclass 0
        popscope
        initproperty A
        getscopeobject 0
        getlex Object
        pushscope
        getlex A
        pushscope
        getlex A
        newclass 1
        popscope
        popscope
        initproperty B
    )" + std::string(use) + "\nreturnvoid";
    // The traits declare the properties A and B that the initproperty instructions fill; without
    // them the classes would have no declared place on the global object.
    w.Script(w.Function(Assemble(w, script)),
             {AbcWriter::ClassTrait(specA.name, 0, 1), AbcWriter::ClassTrait(specB.name, 1, 2)});
    Machine machine;
    return machine.Load(w);
  }
};

TEST(ClassesTest, SlotsStartAtTheirTypesDefaults) {
  TwoClasses t;
  // The fifth slot names no type, so it starts as undefined where the typed ones start at 0, NaN,
  // null and false. The last carries a constant, 42, which takes the place of the int default.
  t.specA.instanceTraits = {
      AbcWriter::Slot(t.w.PublicName("i"), t.w.PublicName("int")),
      AbcWriter::Slot(t.w.PublicName("n"), t.w.PublicName("Number")),
      AbcWriter::Slot(t.w.PublicName("s"), t.w.PublicName("String")),
      AbcWriter::Slot(t.w.PublicName("b"), t.w.PublicName("Boolean")),
      AbcWriter::Slot(t.w.PublicName("any")),
      AbcWriter::Slot(t.w.PublicName("given"), t.w.PublicName("int"), {abc::kConstInt, t.w.Int(42)})};
  // All six slots are read before anything is written to them. The string "12.9" is then stored in
  // the int slot and reads back as 12, its fraction cut off.
  const Ran ran = t.Run(R"(
      findpropstrict trace
      findpropstrict A
      constructprop A, 0
      setlocal1
      getlocal1
      getproperty i
      getlocal1
      getproperty n
      getlocal1
      getproperty s
      getlocal1
      getproperty b
      getlocal1
      getproperty any
      getlocal1
      getproperty given
      callpropvoid trace, 6
      ; a typed slot converts what it is given
      getlocal1
      pushstring "12.9"
      setproperty i
      findpropstrict trace
      getlocal1
      getproperty i
      callpropvoid trace, 1
  )");
  // Stops here if the script failed, with its output as the message, before the texts are
  // compared.
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "0 NaN null false undefined 42\n12\n");
}

// One number is followed through both constructors: the script passes 41, B adds 1 and A reports
// 42. A's line comes before B's because B calls constructsuper ahead of its own trace.
TEST(ClassesTest, ConstructorsRunBaseFirstAndOverridesCallSuper) {
  TwoClasses t;
  const std::uint32_t name = t.w.PublicName("describe");
  t.specA.iinit = t.Method(R"(
      getlocal0
      constructsuper 0
      findpropstrict trace
      pushstring "A constructed with"
      getlocal1
      callpropvoid trace, 2
      returnvoid
  )",
                           1);
  t.specB.iinit = t.Method(R"(
      getlocal0
      getlocal1
      pushbyte 1
      add
      constructsuper 1
      findpropstrict trace
      pushstring "B constructed"
      callpropvoid trace, 1
      returnvoid
  )",
                           1);
  t.specA.instanceTraits = {AbcWriter::MethodTrait(name, t.Method("pushstring \"A\"\nreturnvalue"))};
  // callsuper starts the lookup at the base class, so it finds A's describe although the receiver
  // is a B. The returned "A" is joined to the prefix as "B over A". An ordinary callproperty here
  // would find this same method again and recurse.
  vela::test::AbcTrait overriding = AbcWriter::MethodTrait(name, t.Method(R"(
      pushstring "B over "
      getlocal0
      callsuper describe, 0
      add
      returnvalue
  )"));
  // In the AVM2 a method that replaces an inherited one has to carry the override attribute. It is
  // set before the trait is copied into B's list on the next line.
  overriding.attributes = abc::kTraitOverride;
  t.specB.instanceTraits = {overriding};
  const Ran ran = t.Run(R"(
      findpropstrict B
      pushbyte 41
      constructprop B, 1
      setlocal1
      findpropstrict trace
      getlocal1
      callproperty describe, 0
      callpropvoid trace, 1
      ; an A calls its own method, a B its override, through the same name
      findpropstrict trace
      findpropstrict A
      pushbyte 0
      constructprop A, 1
      callproperty describe, 0
      callpropvoid trace, 1
      findpropstrict trace
      getlocal1
      getlex A
      istypelate
      callpropvoid trace, 1
  )");
  ASSERT_TRUE(ran.completed) << ran.Text();
  // The second pair of lines comes from a plain A built with 0: its constructor reports, then its
  // own describe answers. The final true shows that a B counts as an A.
  EXPECT_EQ(ran.Text(), "A constructed with 42\nB constructed\nB over A\nA constructed with 0\nA\ntrue\n");
}

// Covers members that are not plain public slots: a getter and setter sharing one name over a
// protected slot, a constant on the class itself, and a protected method inherited by B.
TEST(ClassesTest, AccessorsStaticsAndProtectedNames) {
  TwoClasses t;
  const std::uint32_t value = t.w.PublicName("value");
  const std::uint32_t store = t.w.QName(t.protectedA, "store");
  const std::uint32_t helper = t.w.QName(t.protectedA, "helper");
  // The # form names an entry by its index, so the assembled code refers to exactly the name in
  // A's protected namespace and not to a public `store`.
  const std::string storeName = std::string("#").append(std::to_string(store));
  // The setter doubles what it is given, so storing 5 must read back as 10. A 5 would mean that
  // the setter had been passed by.
  t.specA.instanceTraits = {
      AbcWriter::Slot(store, t.w.PublicName("int")),
      AbcWriter::MethodTrait(value,
                             t.Method(std::string("getlocal0\ngetproperty ").append(storeName).append("\nreturnvalue")),
                             TraitKind::kGetter),
      AbcWriter::MethodTrait(value,
                             t.Method(std::string("getlocal0\ngetlocal1\npushbyte 2\nmultiply\nsetproperty ")
                                          .append(storeName)
                                          .append("\nreturnvoid"),
                                      1),
                             TraitKind::kSetter),
      AbcWriter::MethodTrait(helper, t.Method("pushstring \"protected helper\"\nreturnvalue"))};
  // A class trait belongs to the class object, so the script reads LIMIT from A itself and not
  // from the instance.
  t.specA.classTraits = {
      AbcWriter::Const(t.w.PublicName("LIMIT"), t.w.PublicName("int"), {abc::kConstInt, t.w.Int(9)})};
  // B reaches A's protected method under its own protected namespace.
  const std::string helperOfB = std::string("#").append(std::to_string(t.w.QName(t.protectedB, "helper")));
  // callHelper is public so that the script, which stands outside both classes, can call it; the
  // protected lookup then happens inside B's own method.
  t.specB.instanceTraits = {AbcWriter::MethodTrait(
      t.w.PublicName("callHelper"),
      t.Method(std::string("getlocal0\ncallproperty ").append(helperOfB).append(", 0\nreturnvalue")))};
  const Ran ran = t.Run(R"(
      findpropstrict B
      constructprop B, 0
      setlocal1
      getlocal1
      pushbyte 5
      setproperty value
      findpropstrict trace
      getlocal1
      getproperty value
      getlex A
      getproperty LIMIT
      getlocal1
      callproperty callHelper, 0
      callpropvoid trace, 3
  )");
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "10 9 protected helper\n");
}

// Builds its own file because TwoClasses always makes two ordinary classes. Square declares only a
// public `area`, so the call through IShape::area succeeds only if the machine links the
// interface's name to the public method of the implementing class.
TEST(ClassesTest, InterfaceMethodsAreFoundUnderTheInterfacesNamespace) {
  AbcWriter w;
  const std::uint32_t interfaceNs = w.Namespace(abc::NamespaceKind::kNamespace, "IShape");
  const std::uint32_t area = w.PublicName("area");
  const std::uint32_t empty = w.Function(Assemble(w, "returnvoid"));
  vela::test::AbcClassSpec shape;
  shape.name = w.PublicName("IShape");
  shape.flags = abc::kClassInterface;
  shape.iinit = empty;
  shape.cinit = empty;
  // The interface method is declared through Method and gets no assembled code, unlike Square's,
  // which supplies the 16.
  shape.instanceTraits = {AbcWriter::MethodTrait(w.QName(interfaceNs, "area"), w.Method({}))};
  vela::test::AbcClassSpec square;
  square.name = w.PublicName("Square");
  square.superName = w.PublicName("Object");
  square.interfaces = {shape.name};
  square.iinit = w.Function(Assemble(w, "getlocal0\nconstructsuper 0\nreturnvoid"));
  square.cinit = empty;
  square.instanceTraits = {AbcWriter::MethodTrait(area, w.Function(Assemble(w, "pushbyte 16\nreturnvalue")))};
  // The order gives the interface index 0 and Square index 1, as the newclass instructions and the
  // class traits below expect.
  w.Class(shape);
  w.Class(square);
  // An interface has no base class, so null takes the place of the base operand and no base scope
  // is pushed. It is created before Square, which implements it. The last check compares the
  // result of astypelate with the object itself: a failed conversion would give null and trace
  // false.
  const AbcCode script = Assemble(w, R"(
      getlocal0
      pushscope
      getscopeobject 0
      pushnull
      newclass 0
      initproperty IShape
      getscopeobject 0
      getlex Object
      pushscope
      getlex Object
      newclass 1
      popscope
      initproperty Square
      findpropstrict Square
      constructprop Square, 0
      setlocal1
      findpropstrict trace
      getlocal1
      callproperty IShape::area, 0
      getlocal1
      istype IShape
      getlocal1
      getlex IShape
      astypelate
      getlocal1
      equals
      callpropvoid trace, 3
      returnvoid
  )");
  w.Script(w.Function(script), {AbcWriter::ClassTrait(shape.name, 0, 1), AbcWriter::ClassTrait(square.name, 1, 2)});
  Machine machine;
  const Ran ran = machine.Load(w);
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "16 true true\n");
}

// Each snippet must end the script with an uncaught error whose text starts as the player's does.
// The snippets are run by the script that has just made A and B, so both classes are at hand.
TEST(ClassesTest, MisuseGivesThePlayersErrors) {
  struct Case {
    const char* name;
    const char* use;  // B is a sealed class with a constant `k` and a method `m`
    const char* expected;
  };
  // The expected texts are beginnings, not whole lines. The coercion case stops after "A@" for
  // this reason, leaving open whatever follows.
  const Case cases[] = {
      {"writing a constant", "findpropstrict B\nconstructprop B, 0\npushbyte 1\nsetproperty k",
       "ReferenceError: Error #1074: Illegal write to read-only property k on B."},
      {"writing a method", "findpropstrict B\nconstructprop B, 0\npushbyte 1\nsetproperty m",
       "ReferenceError: Error #1037: Cannot assign to a method m on B."},
      {"a new property of a sealed class", "findpropstrict B\nconstructprop B, 0\npushbyte 1\nsetproperty nope",
       "ReferenceError: Error #1056: Cannot create property nope on B."},
      {"reading what a sealed class has not", "findpropstrict B\nconstructprop B, 0\ngetproperty nope\npop",
       "ReferenceError: Error #1069: Property nope not found on B and there is no default value."},
      {"calling what a sealed class has not", "findpropstrict B\nconstructprop B, 0\ncallpropvoid nope, 0",
       "ReferenceError: Error #1069: Property nope not found on B and there is no default value."},
      {"calling with too many arguments", "findpropstrict B\nconstructprop B, 0\npushbyte 1\ncallpropvoid m, 1",
       "ArgumentError: Error #1063: Argument count mismatch on B/m(). Expected 0, got 1."},
      {"a property of null", "pushnull\ngetproperty x\npop",
       "TypeError: Error #1009: Cannot access a property or method of a null object reference."},
      {"a property of undefined", "pushundefined\ngetproperty x\npop",
       "TypeError: Error #1010: A term is undefined and has no properties."},
      {"coercing to another class", "findpropstrict A\nconstructprop A, 0\ncoerce B\npop",
       "TypeError: Error #1034: Type Coercion failed: cannot convert A@"},
      {"a name nothing defines", "findpropstrict Nowhere\npop",
       "ReferenceError: Error #1065: Variable Nowhere is not defined."},
      {"new of what is no class", "pushbyte 3\nconstruct 0\npop",
       "TypeError: Error #1007: Instantiation attempted on a non-constructor."},
      {"calling what is no function", "findpropstrict B\nconstructprop B, 0\ngetproperty k\npushnull\ncall 0\npop",
       "TypeError: Error #1006: value is not a function."},
  };
  for (const Case& c : cases) {
    // A fresh pair for each case, since Run adds to the writer and an error must not carry over
    // into the next case.
    TwoClasses t;
    // `k` has the any type and the value 1, which serves both the illegal write and the call of
    // something that is no function. `m` takes no parameters, so a single argument is already one
    // too many.
    t.specB.instanceTraits = {AbcWriter::Const(t.w.PublicName("k"), 0, {abc::kConstInt, t.w.Int(1)}),
                              AbcWriter::MethodTrait(t.w.PublicName("m"), t.Method("returnvoid"))};
    const Ran ran = t.Run(c.use);
    EXPECT_FALSE(ran.completed) << c.name;
    // Guards the lines[0] below, which would be out of range if nothing was logged. As an ASSERT
    // it leaves the whole test, so the remaining cases do not run.
    ASSERT_FALSE(ran.lines.empty()) << c.name;
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(ran.lines[0].rfind(c.expected, 0), 0u) << c.name << ": " << ran.lines[0];
    // What the player's log adds: where it happened.
    EXPECT_NE(ran.Text().find("\tat global$init()"), std::string::npos) << c.name;
  }
}

TEST(ClassesTest, AFinalClassCannotBeExtended) {
  TwoClasses t;
  t.specA.flags = abc::kClassSealed | abc::kClassFinal;
  // No code of its own is needed: B extends A in the shared setup, so making the two classes is
  // enough to raise the error.
  const Ran ran = t.Run("");
  EXPECT_FALSE(ran.completed);
  ASSERT_FALSE(ran.lines.empty());
  EXPECT_EQ(ran.lines[0].rfind("VerifyError: Error #1103: Class ", 0), 0u) << ran.lines[0];
}

}  // namespace
}  // namespace vela::avm2::test
