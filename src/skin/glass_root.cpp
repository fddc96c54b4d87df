/*
 * Reads stream children through a temporary reader, leaving this object's own node alone, and
 * copies elements into new documents.
 */
#include "skin/glass_root.h"

#include <memory>

namespace vela {

const Bytes& TCustomGlassRoot::LoadImageStream(const XmlElement& element, const std::string& childName) {
  imageStream_.clear();
  TNodeObj reader;
  reader.BindNode(element);
  if (auto stream = reader.ReadStream(childName)) imageStream_ = std::move(*stream);
  return imageStream_;
}

XmlElement CopyElement(const XmlElement& element) {
  if (!element) return {};
  auto document = std::make_shared<XmlDocument>();
  pugi::xml_node copy = document->doc.append_copy(element.node);
  if (!copy) return {};
  // Holding the document keeps the copied node valid after the return.
  return {document, copy};
}

}  // namespace vela
