#pragma once
// Persistent objects bound to XML elements: fields are copied to attributes by StoreFields before
// saving and back by LoadFields after loading; binary data lives in Base64 child elements.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base64.h"
#include "core/xml_element.h"

namespace vela {

// Values for $name variables of an XPath query; user text never goes into the query itself.
using XPathVariables = std::vector<std::pair<std::string, std::string>>;

class TNodeObj {
 public:
  TNodeObj() = default;
  virtual ~TNodeObj();
  TNodeObj(const TNodeObj&) = delete;
  TNodeObj& operator=(const TNodeObj&) = delete;

  const XmlElement& Node() const { return node_; }
  // Binds the object to `element` (or to nothing) without reading its fields.
  void BindNode(const XmlElement& element);
  const std::string& FileName() const { return fileName_; }

  virtual bool SaveToFile(const std::string& path);
  virtual bool Save();
  virtual bool LoadFromFile(const std::string& path);
  virtual bool LoadFromXml(const std::string& text);
  bool LoadFromBase64Xml(const std::string& text);
  virtual void StoreFields() {}
  virtual void LoadFields() {}
  // Binds to the source's element (the same element, not a copy), then reads the fields.
  virtual void AssignNode(TNodeObj& source, bool flushSource);

  std::string ReadText(const std::string& name, const std::string& fallback = {}) const;
  std::int32_t ReadInteger(const std::string& name, std::int32_t fallback) const;
  std::int64_t ReadInt64(const std::string& name, std::int64_t fallback) const;
  double ReadFloat(const std::string& name, double fallback) const;
  bool ReadBool(const std::string& name, bool fallback) const;

  void WriteText(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteInt64(const std::string& name, std::int64_t value);
  void WriteFloat(const std::string& name, double value);
  void WriteBool(const std::string& name, bool value);

  bool WriteStream(const std::string& name, const Bytes& stream);
  // The decoded child, or nothing when there is no such child.
  std::optional<Bytes> ReadStream(const std::string& name) const;

  static std::string NewGuid();
  std::string GetNodeGuid() const { return ReadText("NodeGuid"); }
  void SetNodeGuid(const std::string& value) { WriteText("NodeGuid", value); }

  XmlElement SelectNode(const std::string& path, std::size_t index, const XPathVariables& variables = {}) const;
  std::size_t SelectCount(const std::string& path, const XPathVariables& variables = {}) const;
  XmlElement FindChild(const std::string& name) const;
  // Appends the item's element as the last child; returns its index. The item stays bound to it.
  int AddChild(TNodeObj& item);
  void ClearChildren();

 private:
  friend XmlElement DetachElement(XmlElement);
  friend XmlElement MoveElementTo(XmlElement, XmlElement);
  friend void RebindInto(TNodeObj&, const XmlElement&);
  std::vector<pugi::xml_node> Select(const std::string& path, const XPathVariables& variables) const;

  XmlElement node_;
  std::string fileName_;
};

class TNodeList : public TNodeObj {
 public:
  TNodeList() = default;
  explicit TNodeList(const std::string& name) { BindNode(CreateElement(name)); }

  int Count() const;
  // A new object bound to the child at `index`, or nothing when out of range.
  std::unique_ptr<TNodeObj> Items(int index) const;
  XmlElement ItemNode(int index) const;
  bool Delete(int index);
};

}  // namespace vela
