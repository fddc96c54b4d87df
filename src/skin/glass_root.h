#pragma once
// Common base of the skin objects that carry images: it decodes one image stream at a time.

#include <string>

#include "core/node_obj.h"

namespace vela {

class TCustomGlassRoot : public TNodeList {
 public:
  TCustomGlassRoot() = default;
  explicit TCustomGlassRoot(const std::string& name) : TNodeList(name) {}

  // The decoded bytes of `element`'s stream child `childName`; empty when the child is missing.
  // The bytes belong to this object and are replaced by the next call.
  const Bytes& LoadImageStream(const XmlElement& element, const std::string& childName);

 private:
  Bytes imageStream_;
};

// A new element holding a deep copy of `element` in a document of its own.
XmlElement CopyElement(const XmlElement& element);

}  // namespace vela
