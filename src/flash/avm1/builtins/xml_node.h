#pragma once
// XML trees of scripts (xml_node.cpp, xml.cpp, xml_parse.cpp). Every node is a script object with
// an XmlNode attached; an XML document is the node at its top, with an XmlDocument. Tree edits
// keep each node's siblings and its childNodes array in step with its children.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

inline constexpr int kXmlElement = 1;
inline constexpr int kXmlText = 3;

class XmlNode : public NativePart {
 public:
  int type = kXmlElement;
  std::optional<std::string> name;   // an element's tag; none for text and for a document
  std::optional<std::string> value;  // a text node's text
  Object* parent = nullptr;
  Object* previous = nullptr;
  Object* next = nullptr;
  std::vector<Object*> children;
  Object* attributes = nullptr;       // made when first asked for or parsed
  ArrayObject* childNodes = nullptr;  // made when first asked for
  void Trace(std::vector<Object*>& reachable) override;
};

// The parse errors XML.status reports; 0 when the last parse went well.
enum XmlStatus : int {
  kXmlOk = 0,
  kXmlCdataNotTerminated = -2,
  kXmlDeclNotTerminated = -3,
  kXmlDoctypeNotTerminated = -4,
  kXmlCommentNotTerminated = -5,
  kXmlElementMalformed = -6,
  kXmlAttributeNotTerminated = -8,
  kXmlStartNotClosed = -9,
  kXmlEndWithoutStart = -10,
};

class XmlDocument : public XmlNode {
 public:
  std::optional<std::string> xmlDecl;
  std::optional<std::string> docTypeDecl;
  int status = kXmlOk;
};

// The node an object stands for; none for other objects.
XmlNode* NodeOf(Object* object);
inline XmlNode* NodeOf(const Value& value) { return value.IsObject() ? NodeOf(value.object) : nullptr; }
XmlDocument* DocumentOf(const Value& value);

// A new node, of XMLNode.prototype as scripts left it: an element named `text`, or a node of
// another type holding it.
Object* MakeXmlNode(Vm& vm, int type, std::string text, Object* prototype = nullptr);
// XMLNode.prototype as scripts left it, for the nodes a parse makes.
Object* XmlNodePrototype(Vm& vm);
// The node's attributes object, made on first use.
Object* AttributesOf(Vm& vm, Object* node);

// Puts `child` among `parent`'s children at `position`, taking it from where it was. A node is
// never put inside itself; false then.
bool InsertChild(Vm& vm, Object* parent, std::size_t position, Object* child);
void RemoveFromParent(Vm& vm, Object* node);
void RemoveChildren(Vm& vm, Object* node);
// Rewrites the node's childNodes array, when it has one, to hold its children.
void RefreshChildNodes(Vm& vm, Object* node);

// The markup of a node and everything in it, as XMLNode.toString writes it; a document starts with
// its declarations.
std::string XmlMarkup(Vm& vm, Object* node);

// Text escaped for markup (& < > " ' as entities), and entities read back as the player reads
// them: the five of XML, &nbsp; and character references; anything else stays as written.
std::string EscapeXml(std::string_view text);
std::string UnescapeXml(std::string_view text);

// Replaces the document's children with what `text` holds, setting its status and declarations.
// The player's parser is forgiving: it keeps what it read up to the first error.
void ParseXml(Vm& vm, Object* document, std::string_view text, bool ignoreWhite);

}  // namespace vela::avm1
