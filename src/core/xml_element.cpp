/*
 * Moves, detaches and removes XML subtrees while keeping every object bound inside them on the
 * same content. Each document lists its bound objects; a subtree bound for another document is
 * copied there, those objects are rebound to the matching nodes of the copy, and only then are the
 * old nodes freed. Matching nodes are found by child positions, since a node handle means nothing
 * in the copy.
 */
#include "core/xml_element.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "core/node_obj.h"

namespace vela {
namespace {

// Child positions from `ancestor` down to `node`, or nothing when `node` is not inside it.
std::optional<std::vector<std::size_t>> PathBelow(pugi::xml_node ancestor, pugi::xml_node node) {
  std::vector<std::size_t> path;
  for (pugi::xml_node current = node; current; current = current.parent()) {
    if (current == ancestor) {
      std::reverse(path.begin(), path.end());
      return path;
    }
    // Counts siblings of every node type, text included, just as FollowPath steps over them. The
    // second child's first child gives {1, 0} after the reversal; the ancestor itself gives an
    // empty path.
    std::size_t index = 0;
    for (pugi::xml_node sibling = current.previous_sibling(); sibling; sibling = sibling.previous_sibling()) ++index;
    path.push_back(index);
  }
  return std::nullopt;
}

// Inverse of PathBelow, run on a copy with the same child order; a position past the end yields a
// null node.
pugi::xml_node FollowPath(pugi::xml_node node, const std::vector<std::size_t>& path) {
  for (const std::size_t index : path) {
    node = node.first_child();
    for (std::size_t i = 0; i < index && node; ++i) node = node.next_sibling();
  }
  return node;
}

struct BoundInside {
  TNodeObj* object;
  std::vector<std::size_t> path;
};

std::vector<BoundInside> ObjectsBoundInside(const XmlElement& element) {
  std::vector<BoundInside> inside;
  for (TNodeObj* object : element.document->boundObjects) {
    if (auto path = PathBelow(element.node, object->Node().node)) inside.push_back({object, std::move(*path)});
  }
  return inside;
}

}  // namespace

void RebindInto(TNodeObj& object, const XmlElement& element) { object.BindNode(element); }

std::string XmlElement::OuterXml() const {
  if (!node) return {};
  std::ostringstream out;
  node.print(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

std::string StoreName(std::string_view name) {
  std::string stored(name);
  // "{ab-1}" becomes "_AB-1_"; bytes outside ASCII pass unchanged, whatever the locale.
  for (char& c : stored) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c == '{' || c == '}') c = '_';
  }
  return stored;
}

XmlElement CreateElement(std::string_view name, std::string_view text) {
  auto document = std::make_shared<XmlDocument>();
  pugi::xml_node node = document->doc.append_child(StoreName(name).c_str());
  if (!text.empty()) node.text().set(std::string(text).c_str());
  return {document, node};
}

XmlElement DetachElement(XmlElement element) {
  if (!element) return element;
  auto document = std::make_shared<XmlDocument>();
  pugi::xml_node copy = document->doc.append_copy(element.node);
  // Paths must be taken while the element is still in its old tree, and the rebinding must precede
  // the removal, which frees the old nodes.
  const auto inside = ObjectsBoundInside(element);
  for (const auto& bound : inside) RebindInto(*bound.object, {document, FollowPath(copy, bound.path)});
  if (pugi::xml_node parent = element.node.parent()) parent.remove_child(element.node);
  return {document, copy};
}

// By value: the elements named may be those of objects that the move binds anew.
XmlElement MoveElementTo(XmlElement parent, XmlElement child) {  // NOLINT(performance-unnecessary-value-param)
  if (!parent || !child) return {};
  pugi::xml_node target = parent.node;
  // Within one document the nodes themselves are relinked, so bound objects stay valid without
  // rebinding. pugixml refuses to move a node into its own subtree, which gives an empty result.
  if (parent.document == child.document) {
    pugi::xml_node moved = target.append_move(child.node);
    if (!moved) return {};
    return {parent.document, moved};
  }
  pugi::xml_node copy = target.append_copy(child.node);
  // A failed copy leaves the child where it was, its objects still bound.
  if (!copy) return {};
  const auto inside = ObjectsBoundInside(child);
  for (const auto& bound : inside) RebindInto(*bound.object, {parent.document, FollowPath(copy, bound.path)});
  if (pugi::xml_node oldParent = child.node.parent()) oldParent.remove_child(child.node);
  return {parent.document, copy};
}

// By value, for the same reason as the move.
void RemoveElement(XmlElement element) {  // NOLINT(performance-unnecessary-value-param)
  if (!element) return;
  // Only copy the subtree out when an object still refers into it.
  if (!ObjectsBoundInside(element).empty()) {
    // The returned handle can be dropped: the rebound objects share ownership of the new document.
    DetachElement(element);
  } else if (pugi::xml_node parent = element.node.parent()) {
    parent.remove_child(element.node);
  }
}

void RemoveChildren(const XmlElement& element) {
  if (!element) return;
  while (pugi::xml_node last = element.node.last_child()) RemoveElement({element.document, last});
}

}  // namespace vela
