/*
 * Checks the ABC reader against bytes whose meaning is known, some spelled out by hand and some
 * assembled by AbcWriter. The usual path runs from writer calls to Build, through abc::ReadAbc
 * into an AbcFile, and on to assertions about its tables, dump text or decoded instructions.
 * Tables refer to one another and to the constant pools by index, so the tests follow an index
 * before they compare a value. Refused files are checked by their error text. The last test covers
 * the tags that carry ABC data or list symbol classes.
 */
#include "flash/format/abc_file.h"

#include <gtest/gtest.h>

#include "abc_writer.h"
#include "flash/format/abc_dump.h"
#include "flash/format/abc_opcode.h"
#include "flash/format/abc_tags.h"
#include "test_util.h"

namespace vela {
namespace {

using abc::Op;
using test::AbcCode;
using test::AbcWriter;
using test::B;

// The smallest file: version 46.16, empty pools and tables.
Bytes EmptyFile() { return B({16, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0, /*methods*/ 0, /*metadata*/ 0, 0, 0, 0}); }

// A file of one method whose body is `code`, read back: the way to test the decoder on bytes.
abc::AbcFile WithBody(AbcWriter& writer, const AbcCode& code) {
  writer.Script(writer.Function(code), {});
  Result<abc::AbcFile> read = abc::ReadAbc(writer.Build());
  EXPECT_TRUE(read.ok()) << read.message();
  // A failed EXPECT does not stop the test, so a failed read hands back an empty file. Callers
  // must check bodies.size() before they index it.
  return read.ok() ? read.value() : abc::AbcFile{};
}

// Each byte gives seven bits, lowest group first, and its top bit says that another follows: 80 01
// is 0 + (1 << 7) = 128. A fifth byte ends the number whatever its top bit says, and only its low
// four bits fit: 80 80 80 80 88 gives 8 << 28 = 0x80000000, and the 01 after it has no effect.
TEST(AbcFileTest, VariableLengthIntegersReadAsThePlayerReadsThem) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t u30;
    std::int32_t s32;
  };
  const Case cases[] = {
      {"one byte", B({0x05}), 5, 5},
      // No sign extension: 0x7F is 127, not -1.
      {"one byte with the top bit of seven", B({0x7F}), 127, 127},
      {"two bytes", B({0x80, 0x01}), 128, 128},
      {"five bytes of minus one", B({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 0xFFFFFFFFu, -1},
      {"five bytes stop even with a continuation bit", B({0x80, 0x80, 0x80, 0x80, 0x88, 0x01}), 0x80000000u, INT32_MIN},
  };
  for (const Case& c : cases) {
    ByteReader u(c.bytes), s(c.bytes);
    std::uint32_t u30 = 0;
    std::int32_t s32 = 0;
    ASSERT_TRUE(abc::ReadU30(u, u30)) << c.name;
    ASSERT_TRUE(abc::ReadS32(s, s32)) << c.name;
    EXPECT_EQ(u30, c.u30) << c.name;
    EXPECT_EQ(s32, c.s32) << c.name;
  }
  const Bytes truncated = B({0x80, 0x80});
  ByteReader in(truncated);
  std::uint32_t value = 0;
  EXPECT_FALSE(abc::ReadU30(in, value));
  // Three bytes, low byte first, make 0xFFFFFE, which is -2 once bit 23 is extended as the sign.
  const Bytes back = B({0xFE, 0xFF, 0xFF});
  ByteReader s24(back);
  std::int32_t offset = 0;
  ASSERT_TRUE(abc::ReadS24(s24, offset));
  EXPECT_EQ(offset, -2);
}

// Builds a class with a slot, a method with a handler, a constant and metadata, then looks for
// them after the round trip. The order of the writer calls matters: a name, method or class must
// be added first, because the later call takes its index.
TEST(AbcFileTest, WrittenFileReadsBackWithEveryTable) {
  AbcWriter w;
  const std::uint32_t intType = w.PublicName("int");
  const std::uint32_t stringType = w.PublicName("String");
  const std::uint32_t point = w.QName(w.PackageNs("geom"), "Point");
  const std::uint32_t x = w.PublicName("x");
  const std::uint32_t move = w.PublicName("move");
  const std::uint32_t meta = w.Metadata("Event", {{"name", "change"}, {"", "bare"}});

  AbcCode ctor;
  ctor.Op(Op::kGetLocal0).Op(Op::kConstructSuper, 0).Op(Op::kReturnVoid);
  const std::uint32_t iinit = w.Function(ctor);
  AbcCode body;
  // The offsets follow from the instruction sizes: getlocal1 at 0, pushbyte and its operand at 1
  // and 2, add at 3, returnvalue at 4. So end and catch both fall at 5, which the dump shows as
  // "from 0 to 5 at 5", and the operand 0xFE prints as -2.
  body.Label("try").Op(Op::kGetLocal1).Op(Op::kPushByte, 0xFE).Op(Op::kAdd).Op(Op::kReturnValue);
  body.Label("end").Label("catch").Op(Op::kPushNull).Op(Op::kReturnValue);
  // One optional value for two parameters belongs to the last one, so the dump shows a default for
  // side and none for by.
  const std::uint32_t moveMethod =
      w.Function(body,
                 test::AbcMethodSpec()
                     .Params({intType, stringType})
                     .Returns(intType)
                     .Name("move")
                     .Optional({{abc::kConstUtf8, w.String("left")}})
                     .ParamNames({"by", "side"}),
                 test::AbcBodySpec().Catch({"try", "end", "catch", w.PublicName("Error"), x}));
  AbcCode empty;
  empty.Op(Op::kReturnVoid);
  // The slot stores the pool index that w.Int returns, not -7 itself; the check below goes through
  // file.ints to get the number back.
  test::AbcTrait slot = AbcWriter::Slot(x, intType, {abc::kConstInt, w.Int(-7)}, 3);
  slot.metadata = {meta};
  test::AbcClassSpec spec;
  spec.name = point;
  spec.superName = w.PublicName("Object");
  spec.flags = abc::kClassSealed | abc::kClassFinal;
  spec.protectedNs = w.Namespace(abc::NamespaceKind::kProtected, "geom:Point");
  spec.iinit = iinit;
  spec.cinit = w.Function(empty);
  spec.instanceTraits = {slot, AbcWriter::MethodTrait(move, moveMethod)};
  spec.classTraits = {AbcWriter::Const(w.PublicName("ORIGIN"), 0, {abc::kConstDouble, w.Double(0.5)})};
  const std::uint32_t pointClass = w.Class(spec);
  w.Script(w.Function(empty), {AbcWriter::ClassTrait(point, pointClass, 1)});

  Result<abc::AbcFile> read = abc::ReadAbc(w.Build());
  ASSERT_TRUE(read.ok()) << read.message();
  const abc::AbcFile& file = read.value();
  ASSERT_EQ(file.instances.size(), 1u);
  ASSERT_EQ(file.classes.size(), 1u);
  ASSERT_EQ(file.scripts.size(), 1u);
  EXPECT_EQ(abc::NameText(file, file.instances[0].name), "geom:Point");
  EXPECT_EQ(file.instances[0].flags & abc::kClassFinal, abc::kClassFinal);
  EXPECT_EQ(abc::NamespaceText(file, file.instances[0].protectedNs), "protected geom:Point");
  ASSERT_EQ(file.instances[0].traits.size(), 2u);
  const abc::TraitInfo& readSlot = file.instances[0].traits[0];
  EXPECT_EQ(readSlot.id, 3u);
  EXPECT_EQ(file.ints[readSlot.value.index], -7);
  ASSERT_EQ(readSlot.metadata.size(), 1u);
  const abc::MetadataInfo& readMeta = file.metadata[readSlot.metadata[0]];
  ASSERT_EQ(readMeta.items.size(), 2u);
  EXPECT_EQ(file.strings[readMeta.items[0].first], "name");
  EXPECT_EQ(file.strings[readMeta.items[0].second], "change");
  EXPECT_EQ(readMeta.items[1].first, 0u);

  const abc::MethodInfo& readMove = file.methods[moveMethod];
  ASSERT_EQ(readMove.paramTypes.size(), 2u);
  ASSERT_EQ(readMove.optional.size(), 1u);
  EXPECT_EQ(file.strings[readMove.optional[0].index], "left");
  ASSERT_GE(readMove.body, 0);
  const abc::MethodBodyInfo& readBody = file.bodies[readMove.body];
  ASSERT_EQ(readBody.exceptions.size(), 1u);
  EXPECT_EQ(readBody.exceptions[0].from, 0u);
  EXPECT_EQ(readBody.exceptions[0].target, body.Offset("catch"));

  // The dump names what was written and disassembles the code with its operands.
  std::vector<std::string> lines;
  abc::DumpAbcFile(file, lines, "");
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  EXPECT_NE(text.find("class 0 geom:Point extends Object final"), std::string::npos) << text;
  EXPECT_NE(text.find("var x:int = -7 (slot 3) [Event]"), std::string::npos) << text;
  EXPECT_NE(text.find("move(by:int, side:String = \"left\"):int"), std::string::npos) << text;
  EXPECT_NE(text.find("00001  pushbyte -2"), std::string::npos) << text;
  EXPECT_NE(text.find("catch from 0 to 5 at 5: Error as x"), std::string::npos) << text;
  EXPECT_NE(text.find("metadata 0 Event(name=\"change\", \"bare\")"), std::string::npos) << text;
}

TEST(AbcFileTest, DamagedFilesAreRefusedInThePlayersWords) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  Bytes badString = EmptyFile();
  // Byte 7 is the string count, after four version bytes and the int, uint and double counts. A
  // count of 2 means one stored string, since entry 0 is implied. The inserted 0x40 claims 64
  // bytes of text, but only eight bytes follow.
  badString[7] = 2;  // one string, whose length runs past the end
  badString.insert(badString.begin() + 8, 0x40);
  // An empty pool still has its implied entry 0, hence "out of range 1" for index 5, while the
  // method table has no such entry and reports a count of 0. The count in the last case decodes to
  // 1000000000, so a reader that reserved room before comparing it with the remaining data would
  // ask for a huge block.
  const Case cases[] = {
      {"not an ABC version", B({16, 0, 47, 0}), "Error #1042: Not an ABC file.  major_version=47 minor_version=16."},
      {"ends in the header", B({16, 0}), "Error #1107"},
      {"ends in the pool", B({16, 0, 46, 0, 2}), "Error #1107"},
      {"string past the end", badString, "Error #1107"},
      // One method whose return type names multiname 5 of none.
      {"pool index out of range", B({16, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0}),
       "Error #1032: Cpool index 5 is out of range 1."},
      // A script whose initialiser is method 3 of none.
      {"method index out of range", B({16, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0}),
       "Error #1027: Method_info 3 exceeds method_count=0."},
      // A count of a billion methods in a file of a few bytes allocates nothing.
      {"count past the data", B({16, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x94, 0xEB, 0xDC, 0x03}), "Error #1107"},
  };
  for (const Case& c : cases) {
    Result<abc::AbcFile> read = abc::ReadAbc(c.bytes);
    ASSERT_FALSE(read.ok()) << c.name;
    // rfind with position 0 can match only at the start, so a case may give just the beginning of
    // the message, such as the error number.
    EXPECT_EQ(read.message().rfind(c.message, 0), 0u) << c.name << ": " << read.message();
  }
  EXPECT_TRUE(abc::ReadAbc(EmptyFile()).ok());
}

TEST(AbcFileTest, BodiesAndTraitsAreChecked) {
  struct Case {
    const char* name;
    std::function<void(AbcWriter&)> build;
    const char* message;
  };
  const Case cases[] = {
      {"two bodies for one method",
       [](AbcWriter& w) {
         AbcCode code;
         code.Op(Op::kReturnVoid);
         const std::uint32_t m = w.Function(code, test::AbcMethodSpec().Name("twice"));
         // Function already gave m its body, so this adds a second one for the same method index.
         w.Body(m, code);
         w.Script(m, {});
       },
       "Error #1121: Method twice has a duplicate method body."},
      {"handler outside the code",
       [](AbcWriter& w) {
         AbcCode code;
         // Label b is at offset 1, the length of the one-byte code, so the handler's target points
         // past the last instruction.
         code.Label("a").Op(Op::kReturnVoid).Label("b");
         w.Script(w.Function(code, {}, test::AbcBodySpec().Catch({"a", "b", "b", 0, 0})), {});
       },
       "Error #1054"},
      {"class trait of a class that is not there",
       [](AbcWriter& w) {
         AbcCode code;
         code.Op(Op::kReturnVoid);
         w.Script(w.Function(code), {AbcWriter::ClassTrait(w.PublicName("C"), 4)});
       },
       "Error #1060: ClassInfo 4 exceeds class_count=0."},
  };
  for (const Case& c : cases) {
    AbcWriter w;
    c.build(w);
    Result<abc::AbcFile> read = abc::ReadAbc(w.Build());
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.message().rfind(c.message, 0), 0u) << c.name << ": " << read.message();
  }
  // A trait kind past 6.
  AbcWriter w;
  AbcCode code;
  code.Op(Op::kReturnVoid);
  test::AbcTrait bad = AbcWriter::Slot(w.PublicName("v"));
  // Slot builds a well-formed trait; the cast then puts in a kind that the reader has no layout
  // for, so it must stop there.
  bad.kind = static_cast<abc::TraitKind>(9);
  w.Script(w.Function(code), {bad});
  Result<abc::AbcFile> read = abc::ReadAbc(w.Build());
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.message(), "Error #1045: Unsupported traits kind=9.");
}

TEST(AbcFileTest, InstructionsDecodeWithTheirOperands) {
  AbcWriter w;
  const std::uint32_t trace = w.PublicName("trace");
  AbcCode code;
  code.Op(Op::kPushByte, 0x80)          // -128
      .Op(Op::kPushShort, 0xFFFF)       // -1
      .Op(Op::kCallPropVoid, trace, 2)  // two operands
      .Op(Op::kGetScopeObject, 200)     // an unsigned byte
      .Op(Op::kHasNext2, 1, 2)          // two registers
      .Label("top")
      .LookupSwitch("top", {"top", "end"})
      .Branch(Op::kJump, "top")
      .Raw(B({0xEF, 1, 0, 2, 0}))  // debug: kind, name, register, extra
      .Label("end")
      .Op(Op::kReturnVoid);
  const abc::AbcFile file = WithBody(w, code);
  ASSERT_EQ(file.bodies.size(), 1u);
  ByteReader in(file.bodies[0].code);
  std::vector<abc::Instruction> decoded;
  while (!in.AtEnd()) {
    abc::Instruction instruction;
    // The ASSERT leaves the test on the first failure; without it, a decode that did not advance
    // would keep this loop running.
    ASSERT_TRUE(abc::DecodeInstruction(in, instruction)) << "at " << in.Position();
    decoded.push_back(instruction);
  }
  ASSERT_EQ(decoded.size(), 9u);
  EXPECT_EQ(static_cast<std::int32_t>(decoded[0].a), -128);
  EXPECT_EQ(static_cast<std::int32_t>(decoded[1].a), -1);
  EXPECT_EQ(decoded[2].a, trace);
  EXPECT_EQ(decoded[2].b, 2u);
  EXPECT_EQ(decoded[3].a, 200u);
  EXPECT_EQ(decoded[4].b, 2u);
  // Switch offsets count from the switch itself, jumps from their end.
  const abc::Instruction& table = decoded[5];
  // The default target is the switch itself, so its branch is 0. The switch takes 11 bytes
  // (opcode, three-byte default, count, two three-byte cases), the jump 4 and debug 5, which puts
  // end 20 bytes after top. The jump ends at top + 15, so its branch back is -15.
  EXPECT_EQ(table.branch, 0);
  ASSERT_EQ(table.cases.size(), 2u);
  EXPECT_EQ(table.offset + table.cases[1], code.Offset("end"));
  EXPECT_EQ(decoded[6].offset + decoded[6].length + decoded[6].branch, code.Offset("top"));
  EXPECT_EQ(decoded[7].op, Op::kDebug);
  EXPECT_EQ(decoded[7].c, 2u);
  EXPECT_EQ(abc::InstructionText(file, decoded[2]), "callpropvoid trace, 2");
  EXPECT_EQ(abc::InstructionText(file, decoded[6]), "jump " + std::to_string(code.Offset("top")));

  // The first two are refused as opcodes. Then come pushbyte without its operand, jump with one of
  // its three offset bytes, and lookupswitch whose count of 5 calls for six case offsets where the
  // data holds one.
  for (const Bytes& bad : {B({0x00}), B({0xFF}), B({0x24}), B({0x10, 0x01}), B({0x1B, 0, 0, 0, 5, 0, 0, 0})}) {
    ByteReader one(bad);
    abc::Instruction instruction;
    EXPECT_FALSE(abc::DecodeInstruction(one, instruction)) << static_cast<int>(bad[0]);
  }
}

TEST(AbcFileTest, ScriptTagsReadAndWriteTheirBodies) {
  const Bytes abcData = EmptyFile();
  TSWF_TAG_DoABC2 two;
  Bytes body = test::DoAbc2Body(abcData, TSWF_TAG_DoABC2::kLazyInitialize, "frame1");
  ByteReader in(body);
  ASSERT_TRUE(two.ReadBody(in));
  EXPECT_EQ(two.Flags, TSWF_TAG_DoABC2::kLazyInitialize);
  EXPECT_EQ(two.AbcName, "frame1");
  EXPECT_EQ(two.AbcData, abcData);
  ByteWriter out;
  ASSERT_TRUE(two.WriteBody(out));
  EXPECT_EQ(out.Data(), body);
  std::string dump;
  two.Dump(dump);
  EXPECT_NE(dump.find("Flags: 1 (lazy initialise)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("ABC 46.16: 0 scripts"), std::string::npos) << dump;

  TSWF_TAG_DoABC2 shortTag;
  const Bytes flagsOnly = B({1, 0, 0});
  ByteReader cut(flagsOnly);
  EXPECT_FALSE(shortTag.ReadBody(cut));

  TSWF_TAG_SymbolClass symbols;
  // The body is a two-byte count, then a two-byte id and a zero-terminated name for each entry: 2
  // + (2 + 5) + (2 + 9) = 20 bytes. Dropping 4 leaves pkg.B as the last name. Cutting to 5 leaves
  // the count, the first id and the letter M.
  body = test::SymbolClassBody({{0, "Main"}, {5, "pkg.Ball"}});
  ByteReader symbolsIn(body);
  ASSERT_TRUE(symbols.ReadBody(symbolsIn));
  ASSERT_EQ(symbols.Symbols.size(), 2u);
  EXPECT_EQ(symbols.Symbols[1].first, 5);
  EXPECT_EQ(symbols.Symbols[1].second, "pkg.Ball");
  ByteWriter symbolsOut;
  ASSERT_TRUE(symbols.WriteBody(symbolsOut));
  EXPECT_EQ(symbolsOut.Data(), body);
  body.resize(body.size() - 4);  // the second entry loses its name's end
  TSWF_TAG_SymbolClass cutSymbols;
  ByteReader cutIn(body);
  EXPECT_TRUE(cutSymbols.ReadBody(cutIn));  // a name that ends with the tag is kept
  body.resize(5);                           // the second entry has no id
  ByteReader noId(body);
  EXPECT_FALSE(cutSymbols.ReadBody(noId));
}

}  // namespace
}  // namespace vela
