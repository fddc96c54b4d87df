/*
 * Turns lines of assembly text into ActionScript 3 method code by driving an AbcWriter, which
 * holds the constant pool, and an AbcCode, which takes the instructions. Each line loses its
 * comment, is taken as a label or looked up by instruction name, and has its operands split and
 * converted by the kinds that the instruction table gives. Names go through the same parser that
 * other code can call directly. Malformed lines end assembly with an exception.
 */
#include "abc_assembler.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

namespace vela::test {

namespace {

// The reverse of the table behind abc::InfoOf, built on the first call and shared from then on.
// Codes without a name are left out, and if two codes shared a name the lower one would be kept.
const std::map<std::string, abc::Op>& OpsByName() {
  static const std::map<std::string, abc::Op> ops = [] {
    std::map<std::string, abc::Op> made;
    for (int code = 0; code < 256; ++code) {
      const abc::OpInfo& info = abc::InfoOf(static_cast<std::uint8_t>(code));
      if (info.name != nullptr) made.emplace(info.name, static_cast<abc::Op>(code));
    }
    return made;
  }();
  return ops;
}

std::string Trim(std::string_view text) {
  // The casts matter because std::isspace is undefined for negative char values.
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  std::size_t end = text.size();
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(start, end - start));
}

// Operands separated by commas, strings kept whole.
std::vector<std::string> Operands(const std::string& text) {
  std::vector<std::string> operands;
  std::string current;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The quotes stay in the operand, so Unquote can tell a string from a bare word. A quote after
    // a backslash does not end the string.
    if (c == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
    if (c == ',' && !quoted) {
      operands.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // Only an empty last piece is dropped: `trace,` gives one operand, while `,1` gives an empty one
  // and `1`.
  if (!Trim(current).empty()) operands.push_back(Trim(current));
  return operands;
}

std::string Unquote(const std::string& text, const std::string& line) {
  // The size check refuses a lone quote, which would otherwise count as both the opening and the
  // closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"')
    throw std::invalid_argument("not a string: " + line);
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '\\' && i + 2 < text.size()) {
      const char next = text[++i];
      // An escape other than n, t or 0 stands for the character itself, which covers `\"` and
      // `\\`.
      out += next == 'n' ? '\n' : next == 't' ? '\t' : next == '0' ? '\0' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::uint32_t NameOperand(AbcWriter& writer, std::string_view text) {
  std::string name(text);
  bool attribute = false;
  // The marker comes off first, so an attribute can take any of the forms below; `@id` becomes the
  // public name `id`, wrapped at the end.
  if (!name.empty() && name[0] == '@') {
    attribute = true;
    name.erase(0, 1);
  }
  std::uint32_t index = 0;
  if (name == "[]") {
    index = writer.MultinameL(writer.NsSet({writer.PackageNs()}));
  } else if (name == "*") {
    index = 0;
  } else if (const std::size_t colons = name.find("::"); colons != std::string::npos) {
    const std::string ns = name.substr(0, colons);
    const std::string uri = ns == "AS3" ? "http://adobe.com/AS3/2006/builtin" : ns;
    index = writer.QName(writer.Namespace(abc::NamespaceKind::kNamespace, uri), name.substr(colons + 2));
  } else if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
    index = writer.QName(writer.PackageNs(name.substr(0, colon)), name.substr(colon + 1));
  } else {
    index = writer.PublicName(name);
  }
  return attribute ? writer.Attribute(index) : index;
}

AbcCode Assemble(AbcWriter& writer, std::string_view text) {
  AbcCode code;
  std::size_t start = 0;
  // With `<=`, empty text or text ending in a newline gets one more pass over an empty line, which
  // is skipped; the last line needs no newline.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = std::string(text.substr(start, end - start));
    start = end + 1;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == ';' && !quoted) {
        line.resize(i);
        break;
      }
    }
    // Trimming after the cut lets `top: ; note` still end in a colon and count as a label.
    line = Trim(line);
    if (line.empty()) continue;
    if (line.back() == ':') {
      code.Label(line.substr(0, line.size() - 1));
      continue;
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    const auto found = OpsByName().find(name);
    if (found == OpsByName().end()) throw std::invalid_argument("no instruction: " + line);
    const abc::Op op = found->second;
    const abc::OpInfo& info = abc::InfoOf(static_cast<std::uint8_t>(op));
    const std::vector<std::string> operands = Operands(space == std::string::npos ? "" : line.substr(space));
    // Handled before the operand count check because the number of cases varies; the first label
    // is the default.
    if (op == abc::Op::kLookupSwitch) {
      if (operands.size() < 2) throw std::invalid_argument("lookupswitch needs a default and cases: " + line);
      code.LookupSwitch(operands[0], std::vector<std::string>(operands.begin() + 1, operands.end()));
      continue;
    }
    if (info.first == abc::Operand::kBranch) {
      if (operands.size() != 1) throw std::invalid_argument("a branch needs a label: " + line);
      code.Branch(op, operands[0]);
      continue;
    }
    auto value = [&](abc::Operand kind, const std::string& operand) -> std::uint32_t {
      // `#N` is the pool entry N itself, whatever its kind.
      if (!operand.empty() && operand[0] == '#') return static_cast<std::uint32_t>(std::stoul(operand.substr(1)));
      switch (kind) {
        case abc::Operand::kMultiname:
          return NameOperand(writer, operand);
        case abc::Operand::kString:
          return writer.String(Unquote(operand, line));
        case abc::Operand::kNamespace:
          return writer.Namespace(abc::NamespaceKind::kNamespace, Unquote(operand, line));
        case abc::Operand::kInt:
          // Base 0 accepts hex and octal, so `0x10` is 16. Reading 64 bits before narrowing lets
          // `0xFFFFFFFF` through as -1.
          return writer.Int(static_cast<std::int32_t>(std::stoll(operand, nullptr, 0)));
        case abc::Operand::kUInt:
          return writer.UInt(static_cast<std::uint32_t>(std::stoull(operand, nullptr, 0)));
        case abc::Operand::kDouble:
          return writer.Double(std::strtod(operand.c_str(), nullptr));
        default:
          // Plain numbers may be negative: `-1` is passed on as 0xFFFFFFFF.
          return static_cast<std::uint32_t>(std::stoll(operand, nullptr, 0));
      }
    };
    // Each comparison adds 0 or 1, so an instruction takes at most two operands here.
    const std::size_t wanted = (info.first != abc::Operand::kNone) + (info.second != abc::Operand::kNone);
    if (operands.size() != wanted) throw std::invalid_argument("wrong number of operands: " + line);
    if (wanted == 0) {
      code.Op(op);
    } else if (wanted == 1) {
      code.Op(op, value(info.first, operands[0]));
    } else {
      code.Op(op, value(info.first, operands[0]), value(info.second, operands[1]));
    }
  }
  return code;
}

}  // namespace vela::test
