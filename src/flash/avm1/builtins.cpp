#include "flash/avm1/builtins.h"

namespace vela::avm1 {

void InstallBuiltins(Vm& vm) {
  // The order is the order scripts find them in when they enumerate what ASSetPropFlags shows;
  // a class that adds members to another's prototype comes after it.
  InstallObject(vm);
  InstallFunction(vm);
  InstallArray(vm);
  InstallString(vm);
  InstallNumber(vm);
  InstallBoolean(vm);
  InstallMath(vm);
  InstallDate(vm);
  InstallGlobalFunctions(vm);
  InstallError(vm);
  InstallMovieClip(vm);
  InstallMovieClipDrawing(vm);
  InstallSound(vm);
  InstallTextField(vm);
  InstallTextFormat(vm);
  InstallStyleSheet(vm);
  InstallColor(vm);
  InstallGeom(vm);
  InstallBitmapData(vm);
  InstallFilters(vm);
  InstallBroadcaster(vm);
  InstallPlayerObjects(vm);
  InstallMovieClipLoader(vm);
  InstallNetStream(vm);
  InstallXmlNode(vm);
  InstallXml(vm);
  InstallLoadVars(vm);
  InstallClipVariables(vm);
}

}  // namespace vela::avm1
