/*
 * Ties objects to elements of a shared XML document, so that fields live as attributes, byte
 * streams as Base64 text in child elements, and lists as child nodes. An object is bound first, by
 * loading, by taking another object's element or by BindNode. Reads and writes then go to that
 * element, and the document keeps a list of the objects bound to it. Unbound objects give
 * fallbacks or empty results and ignore writes. Saving stores the fields into the element, then
 * writes a copy of it as a document of its own.
 */
#include "core/node_obj.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>

#include "core/guid.h"
#include "core/number_text.h"

namespace vela {
namespace {

// Saved files hold the root element alone: no declaration, no added indentation.
constexpr unsigned kSaveFormat = pugi::format_raw | pugi::format_no_declaration;

// Changes only a to z; other bytes, such as those of UTF-8 sequences, stay as they are.
std::string UpperAscii(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Writes the document next to `path` first, then renames it over `path`, so an interrupted save
// never leaves a truncated file behind. The first file has a name of this save alone: programs
// saving one file at once (conversions side by side) never write into each other's.
bool SaveDocument(const pugi::xml_document& document, const std::string& path) {
  static std::atomic<unsigned> saves{0};
  // The process id separates programs and the counter separates saves within one. Staying in the
  // folder of `path` keeps the rename within one file system.
  const std::string temporary =
      path + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(saves.fetch_add(1));
  if (!document.save_file(temporary.c_str(), "", kSaveFormat, pugi::encoding_utf8)) {
    std::remove(temporary.c_str());
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

// The document's list holds plain pointers, so the object must leave it before it goes.
TNodeObj::~TNodeObj() { BindNode({}); }

void TNodeObj::BindNode(const XmlElement& element) {
  if (node_.document) {
    // The old document's list is edited before `node_` changes, since that assignment may release
    // the last hold on the document. Binding to an empty element just unbinds.
    auto& bound = node_.document->boundObjects;
    bound.erase(std::remove(bound.begin(), bound.end(), this), bound.end());
  }
  node_ = element;
  if (node_.document) node_.document->boundObjects.push_back(this);
}

bool TNodeObj::SaveToFile(const std::string& path) {
  // Runs before the checks, so the fields are stored even when the save is then refused.
  StoreFields();
  if (!node_ || path.empty()) return false;
  pugi::xml_document document;
  if (!document.append_copy(node_.node)) return false;
  if (!SaveDocument(document, path)) return false;
  // Set only after success, so a failed save leaves Save() aimed at the earlier file.
  fileName_ = path;
  return true;
}

bool TNodeObj::Save() { return SaveToFile(fileName_); }

bool TNodeObj::LoadFromFile(const std::string& path) {
  // Parsed into a new document, so a failed load leaves the present binding and file name
  // untouched.
  auto document = std::make_shared<XmlDocument>();
  if (!document->doc.load_file(path.c_str())) return false;
  pugi::xml_node root = document->doc.document_element();
  if (!root) return false;
  BindNode({document, root});
  LoadFields();
  fileName_ = path;
  return true;
}

bool TNodeObj::LoadFromXml(const std::string& text) {
  auto document = std::make_shared<XmlDocument>();
  if (!document->doc.load_buffer(text.data(), text.size())) return false;
  pugi::xml_node root = document->doc.document_element();
  if (!root) return false;
  // Unlike LoadFromFile, this neither calls LoadFields nor changes the file name.
  BindNode({document, root});
  return true;
}

bool TNodeObj::LoadFromBase64Xml(const std::string& text) {
  const Bytes xml = DecodeBase64(text);
  return LoadFromXml(std::string(xml.begin(), xml.end()));
}

// Both objects end up on the same element, not on copies. `flushSource` first stores the source's
// fields there, so that LoadFields here sees its current values.
void TNodeObj::AssignNode(TNodeObj& source, bool flushSource) {
  if (flushSource) source.StoreFields();
  BindNode(source.Node());
  LoadFields();
}

std::string TNodeObj::ReadText(const std::string& name, const std::string& fallback) const {
  if (!node_) return fallback;
  // A missing attribute reads as empty text; the fallback serves only an unbound object.
  return node_.node.attribute(StoreName(name).c_str()).value();
}

std::int32_t TNodeObj::ReadInteger(const std::string& name, std::int32_t fallback) const {
  if (!node_) return fallback;
  const std::string text = ReadText(name);
  // Missing or empty text counts as 0, not as the fallback, which is left for text that does not
  // parse.
  return ParseInt32(text.empty() ? std::string_view("0") : std::string_view(text)).value_or(fallback);
}

std::int64_t TNodeObj::ReadInt64(const std::string& name, std::int64_t fallback) const {
  if (!node_) return fallback;
  const std::string text = ReadText(name);
  return ParseInt64(text.empty() ? std::string_view("0") : std::string_view(text)).value_or(fallback);
}

double TNodeObj::ReadFloat(const std::string& name, double fallback) const {
  if (!node_) return fallback;
  return ParseDouble(ReadText(name)).value_or(fallback);
}

bool TNodeObj::ReadBool(const std::string& name, bool fallback) const {
  return ReadInteger(name, fallback ? 1 : 0) != 0;
}

void TNodeObj::WriteText(const std::string& name, const std::string& value) {
  if (!node_) return;
  const std::string stored = StoreName(name);
  pugi::xml_attribute attribute = node_.node.attribute(stored.c_str());
  // An existing attribute is reused, so writing a name twice replaces its value.
  if (!attribute) attribute = node_.node.append_attribute(stored.c_str());
  attribute.set_value(value.c_str());
}

void TNodeObj::WriteInteger(const std::string& name, std::int32_t value) { WriteText(name, std::to_string(value)); }

void TNodeObj::WriteInt64(const std::string& name, std::int64_t value) {
  WriteText(name, FormatGeneralFloat(static_cast<double>(value)));
}

void TNodeObj::WriteFloat(const std::string& name, double value) { WriteText(name, FormatGeneralFloat(value)); }

void TNodeObj::WriteBool(const std::string& name, bool value) { WriteText(name, value ? "1" : "0"); }

bool TNodeObj::WriteStream(const std::string& name, const Bytes& stream) {
  if (!node_) return false;
  // Element names are case-sensitive in XML, so ReadStream and FindChild upper-case them the same
  // way: "image" and "Image" both reach IMAGE.
  const std::string stored = UpperAscii(name);
  pugi::xml_node child = node_.node.child(stored.c_str());
  if (!child) child = node_.node.append_child(stored.c_str());
  if (!child) return false;
  // The decoder skips the line break added here.
  return child.text().set((EncodeBase64(stream) + "\r\n").c_str());
}

std::optional<Bytes> TNodeObj::ReadStream(const std::string& name) const {
  if (!node_) return std::nullopt;
  pugi::xml_node child = node_.node.child(UpperAscii(name).c_str());
  // No child gives nothing, while a child without text gives an empty stream.
  if (!child) return std::nullopt;
  return DecodeBase64(child.text().get());
}

std::string TNodeObj::NewGuid() { return vela::NewGuid(); }

std::vector<pugi::xml_node> TNodeObj::Select(const std::string& path, const XPathVariables& variables) const {
  std::vector<pugi::xml_node> matches;
  if (!node_) return matches;
#ifndef PUGIXML_NO_EXCEPTIONS
  try {
#endif
    pugi::xpath_variable_set set;
    for (const auto& [variable, value] : variables) set.set(variable.c_str(), value.c_str());
    pugi::xpath_query query(path.c_str(), &set);
    if (!query) return matches;
    for (const pugi::xpath_node& match : query.evaluate_node_set(node_.node)) {
      // Attributes matched by the path have no node here and are left out.
      if (match.node()) matches.push_back(match.node());
    }
#ifndef PUGIXML_NO_EXCEPTIONS
  } catch (const pugi::xpath_exception&) {
    // A malformed path ends like one that matches nothing.
    matches.clear();
  }
#endif
  return matches;
}

XmlElement TNodeObj::SelectNode(const std::string& path, std::size_t index, const XPathVariables& variables) const {
  const auto matches = Select(path, variables);
  if (index >= matches.size()) return {};
  return {node_.document, matches[index]};
}

std::size_t TNodeObj::SelectCount(const std::string& path, const XPathVariables& variables) const {
  return Select(path, variables).size();
}

XmlElement TNodeObj::FindChild(const std::string& name) const {
  if (!node_) return {};
  pugi::xml_node child = node_.node.child(UpperAscii(name).c_str());
  if (!child) return {};
  return {node_.document, child};
}

int TNodeObj::AddChild(TNodeObj& item) {
  if (!node_ || !item.Node()) return -1;
  if (!MoveElementTo(node_, item.Node())) return -1;
  int count = 0;
  for (pugi::xml_node child = node_.node.first_child(); child; child = child.next_sibling()) ++count;
  // The position of the last child, counted over nodes of every kind, as Count and ItemNode do.
  return count - 1;
}

void TNodeObj::ClearChildren() { RemoveChildren(node_); }

int TNodeList::Count() const {
  if (!Node()) return 0;
  int count = 0;
  for (pugi::xml_node child = Node().node.first_child(); child; child = child.next_sibling()) ++count;
  return count;
}

XmlElement TNodeList::ItemNode(int index) const {
  if (!Node() || index < 0) return {};
  pugi::xml_node child = Node().node.first_child();
  // Walks the siblings from the start, so each lookup costs time in proportion to the index;
  // running off the end gives an empty element.
  for (int i = 0; i < index && child; ++i) child = child.next_sibling();
  if (!child) return {};
  return {Node().document, child};
}

std::unique_ptr<TNodeObj> TNodeList::Items(int index) const {
  XmlElement child = ItemNode(index);
  if (!child) return nullptr;
  // The caller owns the new object, but it is bound to the list's own element, so writes through
  // it change the list's document.
  auto item = std::make_unique<TNodeObj>();
  item->BindNode(child);
  return item;
}

bool TNodeList::Delete(int index) {
  XmlElement child = ItemNode(index);
  if (!child) return false;
  RemoveElement(child);
  return true;
}

}  // namespace vela
