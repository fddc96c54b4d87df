#pragma once
// The skin package: every skin form of the program in one read-only file.

#include <memory>
#include <string>

#include "core/result.h"
#include "skin/glass_form.h"
#include "skin/glass_root.h"

namespace vela {

class TCustomGlassPackage : public TCustomGlassRoot {
 public:
  TCustomGlassPackage() : TCustomGlassRoot("gSkinPack") {}

  int FormCount() const;
  // New form objects owned by the caller. A miss gives a new unattached form with all fields
  // zero or empty (and no unpack folder).
  std::unique_ptr<TCustomGlassForm> FormByIndex(int index) const;
  // Exact, case-sensitive match on "FFormName".
  std::unique_ptr<TCustomGlassForm> FormByName(const std::string& name) const;

  // Writes the background, button and named images of every form into `folder` (created with
  // its parents; ends with "/") as files named form name + button or image name + stream name.
  // Files that cannot be written are skipped. A form, button or image name that would lead out
  // of `folder` ("/", "\\", "..") is not unpacked; the error names every one.
  Status ExtractImages(const std::string& folder);

  std::string UnpackFolder;

 private:
  std::unique_ptr<TCustomGlassForm> Wrap(const XmlElement& element) const;
};

}  // namespace vela
