/*
 * Loads the default skin package for tests and builds a main window from it, so Load must succeed
 * before MakeWindow or PreviewRect is used.
 */
#include "main_skin.h"

#include "skin/glass_lists.h"
#include "skin/widgets/sub_root.h"
#include "temp_dir.h"

namespace vela::test {

bool MainSkin::Load() {
  if (!unpack_.isValid() || !package_.LoadFromFile(AppFolder() + "skin/default.gskin")) return false;
  if (!package_.ExtractImages(unpack_.path().toStdString() + "/")) return false;
  return package_.FormByName("frmMain")->FFormName == "frmMain";
}

std::unique_ptr<Tfrm89_TransBg> MainSkin::MakeWindow() const {
  auto window = std::make_unique<Tfrm89_TransBg>();
  window->LoadSkin(*package_.FormByName("frmMain"));
  auto* content = new Tfrm89_SubRoot(window.get());
  window->AttachContent(content);
  // The content gets its background and skin from the window, which therefore has to load its own
  // skin first.
  content->Background = window.get();
  content->ApplySkin(&window->SkinForm());
  content->SetTransparentColor(content->ctlBg->Color());
  return window;
}

QRect MainSkin::PreviewRect() const {
  auto variables = package_.FormByName("frmMain")->VariableList();
  // The position comes from the skin, or is 100 where it has no number; the size is fixed.
  return QRect(variables->VariableByName("RangeLeft").AsInteger(100),
               variables->VariableByName("RangeTop").AsInteger(100), 227, 127);
}

}  // namespace vela::test
