#pragma once
// The registry of built-ins: the objects the runtime finds again by name whatever scripts do to the
// names that hold them (BuiltinId, kept by Vm::Builtin), and the list of the built-in classes and
// objects, installed in this order into every new machine (builtins.cpp). A new built-in adds its
// install function here and to that list (README.md).

#include <cstddef>
#include <cstdint>

namespace vela::avm1 {

class ClipObject;
class Object;
class Vm;

enum class BuiltinId : std::uint8_t {
  // The prototypes the machine makes its own objects of.
  ObjectPrototype,
  FunctionPrototype,
  ArrayPrototype,
  StringPrototype,
  NumberPrototype,
  BooleanPrototype,
  DatePrototype,
  ClipPrototype,
  TextFieldPrototype,
  VideoPrototype,
  // What constructors and methods make or compare with.
  SoundPrototype,
  ColorPrototype,
  NetStreamPrototype,
  TextFormat,
  TextFormatPrototype,
  StyleSheetPrototype,
  Flash,  // the package object of flash.geom, flash.display and flash.filters
  Point,
  Rectangle,
  Matrix,
  ColorTransform,
  ColorTransformPrototype,
  Transform,
  TransformPrototype,
  BitmapData,
  BitmapDataPrototype,
  BlurFilter,
  BlurFilterPrototype,
  DropShadowFilter,
  DropShadowFilterPrototype,
  GlowFilter,
  GlowFilterPrototype,
  BevelFilter,
  BevelFilterPrototype,
  GradientGlowFilter,
  GradientGlowFilterPrototype,
  GradientBevelFilter,
  GradientBevelFilterPrototype,
  ColorMatrixFilter,
  ColorMatrixFilterPrototype,
  ConvolutionFilter,
  ConvolutionFilterPrototype,
  XmlNode,
  // The listener methods every broadcaster shares.
  AddListener,
  RemoveListener,
  BroadcastMessage,
};
inline constexpr std::size_t kBuiltinCount = static_cast<std::size_t>(BuiltinId::BroadcastMessage) + 1;

// Every built-in, in the order a new machine installs them.
void InstallBuiltins(Vm& vm);

// What a text field's new script object starts with: it is a broadcaster that hears itself.
void InitFieldObject(Vm& vm, ClipObject& object);

// The install functions, one per built-in class or small family (builtins/).
void InstallObject(Vm& vm);
void InstallFunction(Vm& vm);
void InstallArray(Vm& vm);
void InstallString(Vm& vm);
void InstallNumber(Vm& vm);
void InstallBoolean(Vm& vm);
void InstallMath(Vm& vm);
void InstallDate(Vm& vm);
void InstallGlobalFunctions(Vm& vm);
void InstallError(Vm& vm);
void InstallMovieClip(Vm& vm);
void InstallMovieClipDrawing(Vm& vm);
void InstallSound(Vm& vm);
void InstallTextField(Vm& vm);
void InstallTextFormat(Vm& vm);
// TextField.StyleSheet.
void InstallStyleSheet(Vm& vm);
void InstallColor(Vm& vm);
// flash.geom, into the flash package: Point, Rectangle, Matrix, ColorTransform, Transform.
void InstallGeom(Vm& vm);
void InstallPoint(Vm& vm, Object* geom);
void InstallRectangle(Vm& vm, Object* geom);
void InstallMatrix(Vm& vm, Object* geom);
void InstallColorTransform(Vm& vm, Object* geom);
void InstallTransform(Vm& vm, Object* geom);
// flash.display.BitmapData and MovieClip.attachBitmap.
void InstallBitmapData(Vm& vm);
// flash.filters and the filters of clips and text fields.
void InstallFilters(Vm& vm);
void InstallBroadcaster(Vm& vm);
// Stage, Key, Mouse and System.
void InstallPlayerObjects(Vm& vm);
// MovieClipLoader, loadMovie and unloadMovie.
void InstallMovieClipLoader(Vm& vm);
// NetConnection, NetStream and Video.
void InstallNetStream(Vm& vm);
void InstallXmlNode(Vm& vm);
void InstallXml(Vm& vm);
void InstallLoadVars(Vm& vm);
// MovieClip.loadVariables.
void InstallClipVariables(Vm& vm);

}  // namespace vela::avm1
