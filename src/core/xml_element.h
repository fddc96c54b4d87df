#pragma once
// An XML element together with the document that owns its memory. Elements are shared: every
// object bound to an element sees the others' attribute writes at once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace vela {

class TNodeObj;

// Owns one pugixml document and knows which store objects are bound to its nodes, so that a
// subtree that leaves the document (deleted, or appended to another tree) can take its bound
// objects along instead of leaving them pointing at freed nodes.
class XmlDocument {
 public:
  pugi::xml_document doc;
  std::vector<TNodeObj*> boundObjects;
};

struct XmlElement {
  std::shared_ptr<XmlDocument> document;
  pugi::xml_node node;

  explicit operator bool() const { return document != nullptr && !node.empty(); }
  bool operator==(const XmlElement& other) const { return node == other.node; }
  // The element and its subtree as XML text.
  std::string OuterXml() const;
  std::string Name() const { return node.name(); }
};

// Upper-cases ASCII letters and turns "{" and "}" into "_".
std::string StoreName(std::string_view name);

// A new detached element named StoreName(name), made by its own document; a non-empty text
// becomes its text content.
XmlElement CreateElement(std::string_view name, std::string_view text = {});

// These take elements by value: the handle passed in may be the one of an object that the
// operation rebinds.

// Takes the element out of its tree into a document of its own; objects bound to it or to its
// descendants stay bound to the same content. Returns the element in its new place.
XmlElement DetachElement(XmlElement element);

// Appends `child` as the last child of `parent`, moving it out of wherever it was. Objects bound
// inside `child` follow it. Returns the child in its new place.
XmlElement MoveElementTo(XmlElement parent, XmlElement child);

// Removes the element from its tree; objects still bound to it keep a detached copy.
void RemoveElement(XmlElement element);

// Removes every child node of `element`, from the last to the first.
void RemoveChildren(const XmlElement& element);

}  // namespace vela
