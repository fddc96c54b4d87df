#pragma once
// What a script runtime made for a display object (its script object), kept with the object. The
// runtime owns it and knows its type; the stage only hands it back.

namespace vela {

class StageScriptObject {
 protected:
  StageScriptObject() = default;
  ~StageScriptObject() = default;
};

}  // namespace vela
