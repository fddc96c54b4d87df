// The player's XML parser: forgiving where XML is strict (a lone & is text, close tags match
// whatever their case, attributes may repeat), and it keeps what it read up to its first error,
// which XML.status reports.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "flash/avm1/builtins/code_pages.h"
#include "flash/avm1/builtins/xml_node.h"

namespace vela::avm1 {

namespace {

// Markup is read in one pass from left to right and turned into nodes under a document. ParseXml
// empties the document and resets its status, then Parser::Run picks a handler for the text at the
// current index; each handler returns the index after what it consumed. Open elements need no
// stack of their own: current_ names the innermost one, Append adds to it, and Close moves back to
// its parent. A failing handler records a status and returns the end of the text, which stops the
// loop with the nodes made so far in place. Text and attribute values pass through UnescapeXml.
constexpr std::string_view kSpace = " \t\r\n";

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  // An index past the end counts as no text left, so the subtraction cannot wrap and the loop
  // below stays in range.
  if (text.size() - std::min(at, text.size()) < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, 0, b); }

// What an entity's name between & and ; stands for; false for names the player does not know.
bool DecodeEntity(std::string_view name, std::string& out) {
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  for (const auto& [entity, text] : kNamed) {
    // Names match whatever their case, so &LT; reads like &lt;.
    if (EqualNoCase(name, entity)) {
      out += text;
      return true;
    }
  }
  // The shortest character reference has a # and one digit. For "#x41" the digits are "41", giving
  // 4 * 16 + 1 = 65, the letter A.
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  // At most eight digits are read: FFFFFFFF still fits 32 bits, so the sum below cannot overflow
  // before the range check.
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t code = 0;
  for (const char c : digits) {
    const int digit = c >= '0' && c <= '9'          ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
    if (digit < 0) return false;
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
  }
  // Zero, values above the Unicode range and surrogates have no character. Nothing has been added
  // to out when this returns false, which lets UnescapeXml copy the entity as written.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  AppendUtf8(out, code);
  return true;
}

class Parser {
 public:
  // The document must carry an XmlDocument, as it is dereferenced at once. The text is only
  // viewed, so its owner must keep it until Run returns.
  Parser(Vm& vm, Object* document, std::string_view text, bool ignoreWhite)
      : vm_(vm), document_(document), doc_(*DocumentOf(Value(document))), text_(text), ignoreWhite_(ignoreWhite) {}

  void Run() {
    // Looked up once, so all nodes of one parse share the same prototype.
    prototype_ = XmlNodePrototype(vm_);
    current_ = document_;
    std::size_t at = 0;
    while (doc_.status == kXmlOk && at < text_.size()) {
      if (text_[at] != '<') {
        at = Text(at);
      } else if (StartsWithNoCase(text_, at + 1, "?xml")) {
        at = Declaration(at);
      } else if (StartsWithNoCase(text_, at + 1, "!DOCTYPE")) {
        at = Doctype(at);
      } else if (text_.compare(at + 1, 3, "!--") == 0) {
        at = Comment(at);
      } else if (text_.compare(at + 1, 8, "![CDATA[") == 0) {
        at = Cdata(at);
      } else {
        at = Tag(at);
      }
    }
    // The text ended with an element still open. An earlier error is kept, as only the first one
    // is reported.
    if (doc_.status == kXmlOk && current_ != document_) doc_.status = kXmlStartNotClosed;
    RefreshChildNodes(vm_, document_);
  }

 private:
  std::size_t Fail(int status) {
    doc_.status = status;
    // Returning the end of the text lets a handler fail with a single return; the loop in Run also
    // stops on the status.
    return text_.size();
  }

  // When only whitespace is left the search gives npos, which becomes the end of the text, so
  // callers need just one bounds test.
  std::size_t SkipSpace(std::size_t at) const { return std::min(text_.find_first_not_of(kSpace, at), text_.size()); }

  // Appends without the checks of a script's appendChild: parsed nodes are new and the document's
  // childNodes is rewritten once at the end.
  void Append(Object* child) {
    XmlNode& parent = *NodeOf(current_);
    XmlNode& node = *NodeOf(child);
    node.parent = current_;
    if (!parent.children.empty()) {
      node.previous = parent.children.back();
      NodeOf(node.previous)->next = child;
    }
    parent.children.push_back(child);
  }

  std::size_t Text(std::size_t at) {
    const std::size_t end = std::min(text_.find('<', at), text_.size());
    const std::string_view text = text_.substr(at, end - at);
    // Only runs made entirely of whitespace are dropped; other text keeps its leading and trailing
    // spaces. The test sees the raw text, so a space written as &#32; counts as content.
    if (!ignoreWhite_ || text.find_first_not_of(kSpace) != std::string_view::npos) {
      Append(MakeXmlNode(vm_, kXmlText, UnescapeXml(text), prototype_));
    }
    return end;
  }

  std::size_t Cdata(std::size_t at) {
    // Nine is the length of the opening <![CDATA[ marker. The content becomes an ordinary text
    // node without entity decoding and whatever ignoreWhite says, and XmlMarkup later writes it
    // escaped, not as CDATA.
    const std::size_t start = at + 9;
    const std::size_t end = text_.find("]]>", start);
    if (end == std::string_view::npos) return Fail(kXmlCdataNotTerminated);
    Append(MakeXmlNode(vm_, kXmlText, std::string(text_.substr(start, end - start)), prototype_));
    return end + 3;
  }

  std::size_t Comment(std::size_t at) {
    const std::size_t end = text_.find("-->", at);
    return end == std::string_view::npos ? Fail(kXmlCommentNotTerminated) : end + 3;
  }

  // Declarations that follow each other add up.
  std::size_t Declaration(std::size_t at) {
    const std::size_t end = text_.find("?>", at);
    if (end == std::string_view::npos) return Fail(kXmlDeclNotTerminated);
    // The whole declaration is stored, with its delimiters, so XmlMarkup can write it back
    // unchanged.
    doc_.xmlDecl = doc_.xmlDecl.value_or("") + std::string(text_.substr(at, end + 2 - at));
    return end + 2;
  }

  // The declaration ends where its brackets balance.
  std::size_t Doctype(std::size_t at) {
    // The opening < is already counted. In <!DOCTYPE a [<!ELEMENT b>]> the count goes from 1 to 2
    // at the inner <, back to 1 at its >, and reaches 0 at the last one.
    int open = 1;
    std::size_t end = at + 1;
    while (open > 0) {
      end = text_.find_first_of("<>", end);
      if (end == std::string_view::npos) return Fail(kXmlDoctypeNotTerminated);
      open += text_[end] == '<' ? 1 : -1;
      ++end;
    }
    // Unlike XML declarations, a later doctype replaces the earlier one.
    doc_.docTypeDecl = std::string(text_.substr(at, end - at));
    return end;
  }

  std::size_t Tag(std::size_t at) {
    const bool close = at + 1 < text_.size() && text_[at + 1] == '/';
    const std::size_t nameStart = at + (close ? 2 : 1);
    std::size_t nameEnd = std::min(text_.find_first_of("> \t\r\n", nameStart), text_.size());
    // The / of <a/> is not part of the name; for close tags neither.
    if (nameEnd < text_.size() && text_[nameEnd] == '>' && text_[nameEnd - 1] == '/') --nameEnd;
    // Fails for an empty name, as in <> or </>, and for a name that runs to the end of the text
    // without a >.
    if (nameEnd <= nameStart || nameEnd >= text_.size()) return Fail(kXmlElementMalformed);
    const std::string_view name = text_.substr(nameStart, nameEnd - nameStart);
    if (close) {
      // Whatever stands between the name and the > of a close tag is skipped.
      const std::size_t end = text_.find('>', nameEnd);
      if (end == std::string_view::npos) return Fail(kXmlElementMalformed);
      Close(name);
      return end + 1;
    }
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t end = SkipSpace(nameEnd);
    // Each round reads one attribute and the space after it. For <a x="1"/> the name ends at 2,
    // Attribute runs from 3 to 8, and the loop stops at the "/>" there.
    while (end < text_.size() && text_[end] != '>' && text_.compare(end, 2, "/>") != 0) {
      end = Attribute(end, attributes);
      if (doc_.status != kXmlOk) return end;
      end = SkipSpace(end);
    }
    // Steps over the slash so that end rests on the >. The character before it then tells Open
    // whether the element is empty: in <a x="1"/> end is 9 and index 8 holds the slash.
    if (end < text_.size() && text_[end] == '/') ++end;
    if (end >= text_.size()) return Fail(kXmlElementMalformed);
    Open(name, attributes, text_[end - 1] == '/');
    return end + 1;
  }

  std::size_t Attribute(std::size_t at, std::vector<std::pair<std::string, std::string>>& attributes) {
    const std::size_t nameEnd = std::min(text_.find_first_of("=> \t\r\n", at), text_.size());
    if (nameEnd == at) return Fail(kXmlElementMalformed);
    std::string name = UnescapeXml(text_.substr(at, nameEnd - at));
    std::size_t next = SkipSpace(nameEnd);
    // An attribute without a value, or one whose value is not quoted, ends the parse; its element
    // is never added, since Open runs only after all attributes are read.
    if (next >= text_.size() || text_[next] != '=') return Fail(kXmlElementMalformed);
    next = SkipSpace(next + 1);
    if (next >= text_.size() || (text_[next] != '"' && text_[next] != '\'')) return Fail(kXmlElementMalformed);
    const char quote = text_[next];
    // A quote after a backslash does not end the value.
    std::size_t end = text_.find(quote, next + 1);
    while (end != std::string_view::npos && text_[end - 1] == '\\') end = text_.find(quote, end + 1);
    if (end == std::string_view::npos) return Fail(kXmlAttributeNotTerminated);
    const std::string key = vm_.Key(name);
    // The first of several attributes with one name wins. Names are compared by their Key, the
    // same form Open defines them under, so what counts as equal here would also collide there.
    const bool repeated = std::any_of(attributes.begin(), attributes.end(),
                                      [&](const auto& attribute) { return vm_.Key(attribute.first) == key; });
    // The value is what lies between the quotes, with entities decoded. A backslash before a quote
    // stays in it.
    if (!repeated) attributes.emplace_back(std::move(name), UnescapeXml(text_.substr(next + 1, end - next - 1)));
    return end + 1;
  }

  void Open(std::string_view name, const std::vector<std::pair<std::string, std::string>>& attributes, bool empty) {
    Object* element = MakeXmlNode(vm_, kXmlElement, std::string(name), prototype_);
    // Defined last first, so that for..in lists them in the order they were written.
    std::optional<std::string> id;
    if (!attributes.empty()) {
      Object* into = AttributesOf(vm_, element);
      const std::string idKey = vm_.Key("id");
      for (auto attribute = attributes.rbegin(); attribute != attributes.rend(); ++attribute) {
        const std::string key = vm_.Key(attribute->first);
        into->Define(key, attribute->first, Value(attribute->second));
        if (key == idKey) id = attribute->second;
      }
    }
    // The element joins the tree before it is named, and while current_ is still its parent. Only
    // then may it become current_ itself; an empty element never does, since no close tag will
    // follow.
    Append(element);
    if (id) Identify(element, *id);
    if (!empty) current_ = element;
  }

  // Nodes with an id are named in the document's idMap; before version 8 in the document itself.
  void Identify(Object* element, const std::string& id) {
    if (id.empty()) return;
    Object* map = document_;
    if (vm_.Version() >= 8) {
      const Value existing = vm_.GetMember(document_, "idMap");
      // An idMap that is already an object is added to, not replaced. One that is neither
      // undefined nor an object is left alone, and the element goes unnamed.
      if (existing.IsUndefined()) {
        map = vm_.MakeObject();
        vm_.SetMember(document_, "idMap", Value(map));
      } else if (existing.IsObject()) {
        map = existing.object;
      } else {
        return;
      }
    }
    vm_.SetMember(map, id, Value(element));
  }

  void Close(std::string_view name) {
    const XmlNode& open = *NodeOf(current_);
    // Only the innermost open element can be closed, and never the document, so current_ does not
    // move above the document.
    if (current_ != document_ && open.name && EqualNoCase(*open.name, name)) {
      current_ = open.parent;
      return;
    }
    // Tells the two errors apart. In <a><b></a> the name matches an outer element, so b was not
    // closed; </c> there matches nothing and is an end without a start.
    for (Object* at = current_; at != nullptr; at = NodeOf(at)->parent) {
      const XmlNode& node = *NodeOf(at);
      if (node.name && EqualNoCase(*node.name, name)) {
        doc_.status = kXmlStartNotClosed;
        return;
      }
    }
    doc_.status = kXmlEndWithoutStart;
  }

  Vm& vm_;
  Object* document_;
  XmlDocument& doc_;
  std::string_view text_;
  bool ignoreWhite_;
  Object* prototype_ = nullptr;
  // The innermost element still open, or the document itself when none is; new nodes are added to
  // its children.
  Object* current_ = nullptr;
};

}  // namespace

std::string UnescapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(at, amp - at));
    // An entity runs to the next ; with no & before it; an & without one is itself.
    const std::size_t end = text.find_first_of(";&", amp + 1);
    if (end == std::string_view::npos || text[end] == '&' || !DecodeEntity(text.substr(amp + 1, end - amp - 1), out)) {
      // A complete but unknown entity such as &foo; is copied up to and including its semicolon. A
      // lone & is copied by itself, so the search resumes right after it: in "&&lt;" the first &
      // stays and the second starts a real entity.
      const std::size_t stop = end != std::string_view::npos && text[end] == ';' ? end + 1 : amp + 1;
      out.append(text.substr(amp, std::min(stop, text.size()) - amp));
      at = std::min(stop, text.size());
      continue;
    }
    at = end + 1;
  }
  // Adds what follows the last entity, or the whole text when it has no &.
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

void ParseXml(Vm& vm, Object* document, std::string_view text, bool ignoreWhite) {
  XmlDocument& doc = *DocumentOf(Value(document));
  // The old nodes are detached, not destroyed, so scripts holding them keep separate trees. The
  // status must be reset before Run as well, because its loop does not start while an earlier
  // error is set.
  RemoveChildren(vm, document);
  doc.xmlDecl.reset();
  doc.docTypeDecl.reset();
  doc.status = kXmlOk;
  Parser(vm, document, text, ignoreWhite).Run();
}

}  // namespace vela::avm1
