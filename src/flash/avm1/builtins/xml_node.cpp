// XMLNode: the nodes of XML trees, their tree edits, namespaces and markup.

#include "flash/avm1/builtins/xml_node.h"

#include <algorithm>

namespace vela::avm1 {

// Script objects become tree nodes through an XmlNode attached to them; the code here links those
// nodes, copies them, writes them as markup and gives scripts their methods and properties. Edits
// go through InsertChild, RemoveFromParent and RemoveChildren, which keep the parent, the sibling
// links and the children in agreement, then call RefreshChildNodes so that an array a script
// already holds shows the change. Clone and XmlMarkup walk whole trees with a stack of their own.
// The methods and accessors look up the node of self first; without one, toString gives an empty
// string and the others undefined. InstallXmlNode ties them to the class.
void XmlNode::Trace(std::vector<Object*>& reachable) {
  // The sibling links need no entry: a node with siblings has a parent, and that parent's children
  // hold them. Reporting the parent means that a script holding one node keeps the whole tree
  // alive.
  if (parent) reachable.push_back(parent);
  if (attributes) reachable.push_back(attributes);
  if (childNodes) reachable.push_back(childNodes);
  reachable.insert(reachable.end(), children.begin(), children.end());
}

XmlNode* NodeOf(Object* object) {
  // The cast matters because an object may carry a native part of another kind. An XmlDocument
  // passes too, as it derives from XmlNode, so tree edits treat a document like any other node.
  return object != nullptr && object->native ? dynamic_cast<XmlNode*>(object->native.get()) : nullptr;
}

XmlDocument* DocumentOf(const Value& value) {
  return value.IsObject() && value.object->native ? dynamic_cast<XmlDocument*>(value.object->native.get()) : nullptr;
}

Object* XmlNodePrototype(Vm& vm) {
  const Value prototype = vm.GetMember(vm.Builtin(BuiltinId::XmlNode), "prototype");
  // Scripts can replace the prototype member with something that is not an object; new nodes then
  // fall back to the plain object prototype.
  return prototype.IsObject() ? prototype.object : vm.Builtin(BuiltinId::ObjectPrototype);
}

Object* MakeXmlNode(Vm& vm, int type, std::string text, Object* prototype) {
  Object* object = vm.MakeObject();
  object->proto = prototype ? prototype : XmlNodePrototype(vm);
  auto node = std::make_unique<XmlNode>();
  node->type = type;
  // The type alone decides where the text goes: an element gets a name and no value, a node of
  // another type a value and no name. Getters report the one left out as null.
  if (type == kXmlElement) {
    node->name = std::move(text);
  } else {
    node->value = std::move(text);
  }
  object->native = std::move(node);
  return object;
}

Object* AttributesOf(Vm& vm, Object* object) {
  XmlNode* node = NodeOf(object);
  if (node->attributes == nullptr) {
    node->attributes = vm.MakeObject();
    // Without a prototype, looking up an attribute finds only what was set on this object, not
    // members inherited from the object prototype.
    node->attributes->proto = nullptr;
  }
  return node->attributes;
}

void RefreshChildNodes(Vm& vm, Object* object) {
  XmlNode* node = NodeOf(object);
  // A node whose childNodes was never asked for has no array to update; GetChildNodes fills one
  // when it makes it.
  if (node->childNodes == nullptr) return;
  vm.CheckArray(node->children.size());
  // The contents are replaced but the array object stays the same, so references held by scripts
  // follow the tree. Whatever a script wrote into the array itself is lost here and never reaches
  // the children.
  node->childNodes->items.assign(node->children.begin(), node->children.end());
}

void RemoveFromParent(Vm& vm, Object* object) {
  XmlNode* node = NodeOf(object);
  if (node->parent == nullptr) return;
  XmlNode* parent = NodeOf(node->parent);
  std::erase(parent->children, object);
  // The neighbours are joined to each other while this node's own links still name them; the links
  // are cleared only afterwards.
  if (node->previous) NodeOf(node->previous)->next = node->next;
  if (node->next) NodeOf(node->next)->previous = node->previous;
  // Kept aside because the node's parent is cleared before the old parent's array is rewritten.
  Object* from = node->parent;
  node->parent = node->previous = node->next = nullptr;
  RefreshChildNodes(vm, from);
}

bool InsertChild(Vm& vm, Object* parentObject, std::size_t position, Object* childObject) {
  // Walks from the new parent to the top of its tree. Meeting the child there means it is the
  // parent itself or contains it, and linking it would close a loop that every walk up the tree
  // would follow without end. Nothing has been changed when this returns false.
  for (Object* at = parentObject; at != nullptr; at = NodeOf(at)->parent) {
    if (at == childObject) return false;
  }
  XmlNode* parent = NodeOf(parentObject);
  XmlNode* child = NodeOf(childObject);
  // Taking the child out of the same parent shifts the later positions down by one. With children
  // a, b, c, moving a to position 2 (before c) finds it at 0, lowers the position to 1, and
  // inserting into b, c gives b, a, c.
  if (child->parent == parentObject) {
    const auto at = std::find(parent->children.begin(), parent->children.end(), childObject);
    if (static_cast<std::size_t>(at - parent->children.begin()) < position) --position;
  }
  RemoveFromParent(vm, childObject);
  std::vector<Object*>& children = parent->children;
  // A position past the end means the end, which also keeps the insertion iterator within the
  // vector.
  position = std::min(position, children.size());
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(position), childObject);
  child->parent = parentObject;
  // The links are read from the vector after the insertion: the left neighbour is at position - 1
  // and the right one at position + 1, null at either end.
  child->previous = position > 0 ? children[position - 1] : nullptr;
  child->next = position + 1 < children.size() ? children[position + 1] : nullptr;
  if (child->previous) NodeOf(child->previous)->next = childObject;
  if (child->next) NodeOf(child->next)->previous = childObject;
  RefreshChildNodes(vm, parentObject);
  return true;
}

void RemoveChildren(Vm& vm, Object* object) {
  XmlNode* node = NodeOf(object);
  // The children lose their links to this node and to each other but keep their own subtrees, so
  // one that a script still holds becomes the top of a separate tree.
  for (Object* child : node->children) {
    XmlNode* gone = NodeOf(child);
    gone->parent = gone->previous = gone->next = nullptr;
  }
  node->children.clear();
  RefreshChildNodes(vm, object);
}

std::string EscapeXml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Works byte by byte, which leaves UTF-8 text whole: the five escaped characters are ASCII and
  // do not occur inside a multibyte sequence.
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

namespace {

// Attributes as the player lists them, in the order for..in gives them.
std::vector<std::pair<std::string, Value>> AttributeList(Object* attributes) {
  // The list is a copy, so callers can convert the values, which may run scripts, without
  // iterating over an object that is changing. Hidden properties are left out, and the reversal
  // matches Parser::Open, which defines attributes last first.
  std::vector<std::pair<std::string, Value>> list;
  if (attributes == nullptr) return list;
  attributes->ForEachOwn([&](const Property& property) {
    if (!(property.flags & kDontEnum)) list.emplace_back(property.name, property.value);
  });
  std::reverse(list.begin(), list.end());
  return list;
}

}  // namespace

std::string XmlMarkup(Vm& vm, Object* root) {
  std::string out;
  // Only the root is checked for declarations; a document met further down contributes just its
  // children.
  if (auto* document = dynamic_cast<XmlDocument*>(NodeOf(root))) {
    out += document->xmlDecl.value_or("");
    out += document->docTypeDecl.value_or("");
  }
  // Without recursion, as trees from files may be deep; the children are copied on entry, as
  // attribute values may run scripts that change the tree.
  struct Open {
    // One element whose end tag is still to be written; next is the index of the child to write
    // after those already done.
    Object* node;
    std::vector<Object*> children;
    std::size_t next = 0;
  };
  std::vector<Open> open;
  auto enter = [&](Object* object) {
    XmlNode& node = *NodeOf(object);
    // Nodes of types other than element write their escaped value and nothing else, so children
    // attached to them do not appear in the markup.
    if (node.type != kXmlElement) {
      out += EscapeXml(node.value.value_or(""));
      return;
    }
    // A document is an element without a name: it writes no tags of its own but still goes on the
    // stack, so its children are written in order.
    if (node.name) {
      out += '<';
      out += *node.name;
      for (const auto& [name, value] : AttributeList(node.attributes)) {
        out += ' ';
        out += name;
        out += "=\"";
        out += EscapeXml(vm.ToString(value));
        out += '"';
      }
      if (node.children.empty()) {
        out += " />";
        return;
      }
      out += '>';
    }
    open.push_back({object, node.children});
  };
  enter(root);
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next < top.children.size()) {
      // The child is fetched and next advanced before enter runs, because enter may push onto open
      // and move its storage, leaving top dangling. The loop takes a fresh reference on its next
      // round.
      Object* child = top.children[top.next++];
      if (NodeOf(child) != nullptr) enter(child);
      // Checked stops the script here, before the text grows without end.
      if (out.size() > vm.Limits().stringBytes) vm.Checked(out);
      continue;
    }
    // All children are written. The name is read again from the node, not remembered from the
    // start tag.
    const XmlNode& node = *NodeOf(top.node);
    if (node.name) {
      out += "</";
      out += *node.name;
      out += '>';
    }
    open.pop_back();
  }
  // The check in the loop runs only after a child, so the end tags, or a root without children,
  // are measured here.
  return vm.Checked(std::move(out));
}

namespace {

XmlNode* Self(const Value& self) { return NodeOf(self); }

Value Nodeish(Object* object) { return object ? Value(object) : Value::Null(); }

// new XMLNode(type, value); without both, an empty text node.
Value NewXmlNode(Vm& vm, const Value& self, Args& args) {
  // Only a plain object without a native part becomes a node, so calling the constructor on an
  // existing node or on another builtin's object changes nothing.
  if (!self.IsObject() || self.object->kind != ObjectKind::Plain || self.object->native) return Value();
  auto node = std::make_unique<XmlNode>();
  if (args.size() >= 2) {
    // Only the low byte of the type counts: 257 becomes 1 and makes an element, while -1 becomes
    // 255 and stores the text as a value.
    node->type = ToInt32(vm.ToNumber(args[0])) & 0xFF;
    (node->type == kXmlElement ? node->name : node->value) = vm.ToString(args[1]);
  } else {
    node->type = kXmlText;
    node->value = std::string();
  }
  self.object->native = std::move(node);
  return Value();
}

// Every node of the tree below `from`, copied; attributes are copied, other members are not.
Object* Clone(Vm& vm, Object* from, bool deep) {
  auto copy = [&vm](Object* original) {
    const XmlNode& node = *NodeOf(original);
    // The result is a plain XmlNode even when the original is a document, so declarations and
    // status are not carried over. The empty text given here is overwritten by the name and value
    // below, either of which may be absent.
    Object* made = MakeXmlNode(vm, node.type, std::string());
    XmlNode& clone = *NodeOf(made);
    clone.name = node.name;
    clone.value = node.value;
    if (node.attributes) {
      Object* attributes = AttributesOf(vm, made);
      node.attributes->ForEachOwn([&](const Property& property) {
        // Flags are copied with the values, so an attribute hidden from enumeration stays hidden
        // in the copy.
        attributes->Define(property.key, property.name, property.value, property.flags);
      });
    }
    return made;
  };
  Object* root = copy(from);
  if (!deep) return root;
  // Pairs of an original and its copy whose children are still to be copied. The stack replaces
  // recursion for deep trees; the order in which pairs are taken does not matter, as each round
  // appends all children of one node in sequence.
  std::vector<std::pair<Object*, Object*>> pending{{from, root}};
  while (!pending.empty()) {
    const auto [original, clone] = pending.back();
    pending.pop_back();
    XmlNode& into = *NodeOf(clone);
    for (Object* child : NodeOf(original)->children) {
      Object* made = copy(child);
      XmlNode& node = *NodeOf(made);
      // The links are set directly rather than through InsertChild: the copies are new, have no
      // earlier parent and have no childNodes array to refresh.
      node.parent = clone;
      node.previous = into.children.empty() ? nullptr : into.children.back();
      if (node.previous) NodeOf(node.previous)->next = made;
      into.children.push_back(made);
      pending.emplace_back(child, made);
    }
  }
  return root;
}

Value CloneNode(Vm& vm, const Value& self, Args& args) {
  if (!Self(self)) return Value();
  return Value(Clone(vm, self.object, vm.ToBoolean(Arg(args, 0))));
}

Value RemoveNode(Vm& vm, const Value& self, Args&) {
  if (Self(self)) RemoveFromParent(vm, self.object);
  return Value();
}

// A node already among the children stays where it is.
Value InsertBefore(Vm& vm, const Value& self, Args& args) {
  XmlNode* node = Self(self);
  XmlNode* child = NodeOf(Arg(args, 0));
  XmlNode* before = NodeOf(Arg(args, 1));
  // The reference node must be a child of self, or nothing happens. That also guarantees that the
  // search below finds a real position.
  if (!node || !child || !before || child->parent == self.object || before->parent != self.object) return Value();
  const auto at = std::find(node->children.begin(), node->children.end(), args[1].object);
  // Inserting an ancestor is refused inside InsertChild; the result is dropped, so the script sees
  // undefined either way.
  InsertChild(vm, self.object, static_cast<std::size_t>(at - node->children.begin()), args[0].object);
  return Value();
}

Value AppendChild(Vm& vm, const Value& self, Args& args) {
  XmlNode* node = Self(self);
  XmlNode* child = NodeOf(Arg(args, 0));
  // A child of this node is not moved to the end; a child of another node is taken from there by
  // InsertChild.
  if (!node || !child || child->parent == self.object) return Value();
  InsertChild(vm, self.object, node->children.size(), args[0].object);
  return Value();
}

Value HasChildNodes(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  return node ? Value(!node->children.empty()) : Value();
}

Value ToString(Vm& vm, const Value& self, Args&) { return Self(self) ? Value(XmlMarkup(vm, self.object)) : Value(""); }

// Namespaces are declared by xmlns attributes of the node or a node above it; an empty prefix
// matches the first attribute whose name starts with "xmlns".
Value GetNamespaceForPrefix(Vm& vm, const Value& self, Args& args) {
  if (!Self(self) || args.empty()) return Value();
  const std::string prefix = vm.ToString(args[0]);
  // The search goes upwards from the node, so the nearest declaration wins over one further out.
  for (Object* at = self.object; at != nullptr; at = NodeOf(at)->parent) {
    for (const auto& [name, value] : AttributeList(NodeOf(at)->attributes)) {
      if (name.rfind("xmlns", 0) != 0) continue;
      // For "xmlns:a" the part from index 5 is ":a", which matches the prefix "a". A bare "xmlns"
      // leaves nothing there and so matches only the empty prefix. The value is returned as
      // stored, without conversion to a string.
      if (prefix.empty() || name.substr(5) == ":" + prefix) return value;
    }
  }
  return Value::Null();
}

Value GetPrefixForNamespace(Vm& vm, const Value& self, Args& args) {
  if (!Self(self) || args.empty()) return Value();
  const std::string uri = vm.ToString(args[0]);
  for (Object* at = self.object; at != nullptr; at = NodeOf(at)->parent) {
    for (const auto& [name, value] : AttributeList(NodeOf(at)->attributes)) {
      if (name.rfind("xmlns", 0) != 0 || vm.ToString(value) != uri) continue;
      // "xmlns:a" gives "a"; a bare "xmlns", or a name going on without a colon, gives the empty
      // string. Null is left for a URI that no node on the way up declares.
      return Value(name.size() > 5 && name[5] == ':' ? name.substr(6) : std::string());
    }
  }
  return Value::Null();
}

Value GetAttributes(Vm& vm, const Value& self, Args&) {
  // Reading the property creates the object if needed, so a script can add attributes to a node
  // that had none.
  return Self(self) ? Value(AttributesOf(vm, self.object)) : Value();
}

Value GetChildNodes(Vm& vm, const Value& self, Args&) {
  XmlNode* node = Self(self);
  if (!node) return Value();
  if (node->childNodes == nullptr) {
    // The array is stored on the node before it is filled, as RefreshChildNodes skips nodes
    // without one. Later reads return this same array, which the tree edits keep current.
    node->childNodes = vm.MakeArray();
    RefreshChildNodes(vm, self.object);
  }
  return Value(static_cast<Object*>(node->childNodes));
}

Value GetFirstChild(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  if (!node) return Value();
  return Nodeish(node->children.empty() ? nullptr : node->children.front());
}

Value GetLastChild(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  if (!node) return Value();
  return Nodeish(node->children.empty() ? nullptr : node->children.back());
}

Value GetNextSibling(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  return node ? Nodeish(node->next) : Value();
}

Value GetPreviousSibling(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  return node ? Nodeish(node->previous) : Value();
}

Value GetParentNode(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  return node ? Nodeish(node->parent) : Value();
}

Value GetNodeName(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  if (!node) return Value();
  return node->name ? Value(*node->name) : Value::Null();
}

// Writing undefined leaves the name, and the value, as they were.
Value SetNodeName(Vm& vm, const Value& self, Args& args) {
  XmlNode* node = Self(self);
  if (node && !Arg(args, 0).IsUndefined()) node->name = vm.ToString(args[0]);
  return Value();
}

Value GetNodeValue(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  if (!node) return Value();
  return node->value ? Value(*node->value) : Value::Null();
}

Value SetNodeValue(Vm& vm, const Value& self, Args& args) {
  XmlNode* node = Self(self);
  if (node && !Arg(args, 0).IsUndefined()) node->value = vm.ToString(args[0]);
  return Value();
}

Value GetNodeType(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  return node ? Value(node->type) : Value();
}

// "a:b" has the prefix "a" and the local name "b"; a name ending in its colon has no prefix.
std::size_t PrefixEnd(const std::string& name) {
  const std::size_t colon = name.find(':');
  // Only the first colon counts: "a:b:c" splits into "a" and "b:c". For "a:" there is no split, so
  // the whole name is the local name.
  return colon != std::string::npos && colon + 1 < name.size() ? colon : std::string::npos;
}

Value GetPrefix(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  // Null for a node without a name, such as a text node, but undefined when self is not a node at
  // all.
  if (!node || !node->name) return node ? Value::Null() : Value();
  const std::size_t end = PrefixEnd(*node->name);
  return Value(end == std::string::npos ? std::string() : node->name->substr(0, end));
}

Value GetLocalName(Vm&, const Value& self, Args&) {
  XmlNode* node = Self(self);
  if (!node || !node->name) return node ? Value::Null() : Value();
  const std::size_t end = PrefixEnd(*node->name);
  return Value(end == std::string::npos ? *node->name : node->name->substr(end + 1));
}

Value GetNamespaceUri(Vm& vm, const Value& self, Args&) {
  XmlNode* node = Self(self);
  if (!node || !node->name) return node ? Value::Null() : Value();
  const std::size_t end = PrefixEnd(*node->name);
  // An unprefixed name searches with the empty prefix, which takes the first xmlns attribute
  // found, even one that declares a prefix.
  Args prefix{Value(end == std::string::npos ? std::string() : node->name->substr(0, end))};
  const Value uri = GetNamespaceForPrefix(vm, self, prefix);
  // An element whose prefix is declared nowhere reads as an empty string, not as the null that
  // getNamespaceForPrefix gives.
  return uri.kind == Value::Kind::Null ? Value("") : uri;
}

}  // namespace

void InstallXmlNode(Vm& vm) {
  // The constructor is kept under its builtin id so that XmlNodePrototype can find it, and with it
  // a prototype that scripts have replaced.
  const BuiltinClass node =
      DefineClass(vm, {.name = "XMLNode", .call = NewXmlNode, .keepConstructor = BuiltinId::XmlNode});
  DefineMembers(vm, node.prototype,
                {Method("cloneNode", CloneNode),
                 Method("removeNode", RemoveNode),
                 Method("insertBefore", InsertBefore),
                 Method("appendChild", AppendChild),
                 Method("hasChildNodes", HasChildNodes),
                 Method("toString", ToString),
                 Method("getNamespaceForPrefix", GetNamespaceForPrefix),
                 Method("getPrefixForNamespace", GetPrefixForNamespace),
                 Accessor("attributes", GetAttributes),
                 Accessor("childNodes", GetChildNodes),
                 Accessor("firstChild", GetFirstChild),
                 Accessor("lastChild", GetLastChild),
                 Accessor("nextSibling", GetNextSibling),
                 Accessor("nodeName", GetNodeName, SetNodeName),
                 Accessor("nodeType", GetNodeType),
                 Accessor("nodeValue", GetNodeValue, SetNodeValue),
                 Accessor("parentNode", GetParentNode),
                 Accessor("previousSibling", GetPreviousSibling),
                 Accessor("prefix", GetPrefix),
                 Accessor("localName", GetLocalName),
                 Accessor("namespaceURI", GetNamespaceUri)});
}

}  // namespace vela::avm1
