/*
 * Finds skin forms in the package document and unpacks their images to files. Lookups by index or
 * name select an element and share one step that wraps it in a new form object and loads its
 * fields. Unpacking takes the forms in turn, writing the background, then the button states, then
 * the named images. Names are checked before they become part of a path, and refused ones are
 * collected into a single error while the rest is still processed.
 */
#include "skin/glass_package.h"

#include <filesystem>
#include <fstream>

namespace vela {
namespace {

constexpr const char* kFormPath = "GSKINFORM";

// Writes the decoded stream child of `element` to `path`; no child, no file.
void WriteStreamFile(const XmlElement& element, const std::string& childName, const std::string& path) {
  TNodeObj reader;
  reader.BindNode(element);
  const auto bytes = reader.ReadStream(childName);
  // Tests for a missing stream, not an empty one: zero bytes would still create or truncate the
  // file.
  if (!bytes) return;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return;
  file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

// A name that becomes part of a file name in the unpack folder: no folder separator of either
// system, and not a name of a folder itself.
bool StaysInFolder(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

int TCustomGlassPackage::FormCount() const { return static_cast<int>(SelectCount(kFormPath)); }

std::unique_ptr<TCustomGlassForm> TCustomGlassPackage::Wrap(const XmlElement& element) const {
  auto form = std::make_unique<TCustomGlassForm>();
  if (!element) return form;
  form->BindNode(element);
  form->LoadFields();
  form->UnpackFolder = UnpackFolder;
  return form;
}

std::unique_ptr<TCustomGlassForm> TCustomGlassPackage::FormByIndex(int index) const {
  // A negative index would become a huge one in the cast below.
  if (index < 0) return Wrap({});
  return Wrap(SelectNode(kFormPath, static_cast<std::size_t>(index)));
}

std::unique_ptr<TCustomGlassForm> TCustomGlassPackage::FormByName(const std::string& name) const {
  return Wrap(SelectNode("GSKINFORM[@FFORMNAME=$name]", 0, {{"name", name}}));
}

Status TCustomGlassPackage::ExtractImages(const std::string& folder) {
  // Set before the loop because each form takes a copy of it when wrapped.
  UnpackFolder = folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string refused;
  const auto safe = [&refused](const std::string& kind, const std::string& name) {
    if (StaysInFolder(name)) return true;
    refused += (refused.empty() ? "" : ", ") + kind + " \"" + name + "\"";
    return false;
  };
  for (int i = 0; i < FormCount(); ++i) {
    auto form = FormByIndex(i);
    // Refusing a form also skips its buttons and images, since their paths contain its name.
    if (!safe("form", form->FFormName)) continue;
    // No separator is added: folder "skin/", form "Main" and button "Close" give
    // "skin/MainClosegPicNor" for the normal state.
    const std::string prefix = folder + form->FFormName;
    WriteStreamFile(form->Node(), kPicMainBg, prefix + kPicMainBg);
    auto buttons = form->ButtonList();
    for (int j = 0; j < buttons->Count(); ++j) {
      auto button = buttons->ButtonAt(j);
      if (!safe("button", button->FButtonName)) continue;
      for (const char* state : {kPicNormal, kPicHover, kPicPressed, kPicDisabled}) {
        WriteStreamFile(button->Node(), state, prefix + button->FButtonName + state);
      }
    }
    auto images = form->ImageList();
    for (int k = 0; k < images->Count(); ++k) {
      TCustomImgItem& image = images->ImageAt(k);
      if (!safe("image", image.IMGNAME)) continue;
      WriteStreamFile(image.Node(), "IMGNODE", prefix + image.IMGNAME);
    }
  }
  if (refused.empty()) return Status::Ok();
  return Status::Error("The skin has names that would lead out of its folder and were not unpacked: " + refused + ".");
}

}  // namespace vela
