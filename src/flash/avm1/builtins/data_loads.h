#pragma once
// Text files scripts load from beside the movie: variables (loadVariables, loadVariablesNum,
// MovieClip.loadVariables) and the data of LoadVars and XML objects. A file asked for comes at the
// end of the tick that asked, after its scripts and intervals, as the player delivers a local file
// (data_loads.cpp).

#include <string>
#include <string_view>

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// loadVariables: the variables of `url` go to `target` (a clip, a text field or an object), and a
// clip hears onData.
void RequestVariables(Vm& vm, const Value& target, const std::string& url);
// LoadVars.load, XML.load and their sendAndLoad: `target`'s onData gets the file's text, or
// undefined when it cannot be read. Its getBytesLoaded and getBytesTotal count from now.
void RequestData(Vm& vm, Object* target, const std::string& url);
// loadVariables(url, target) and loadVariablesNum(url, level) as functions; scripts compiled by
// Flash ask with an action instead (actions_player.cpp).
Value LoadVariables(Vm& vm, const Value& self, Args& args);
Value LoadVariablesNum(Vm& vm, const Value& self, Args& args);

// Sets the variables of form-encoded text ("a=1&b=two%20words") on `into`, in the text's order.
void DecodeVariables(Vm& vm, Object* into, std::string_view text);
// The script's text of a loaded file: UTF-8 from version 6 on (UTF-16 with its byte-order mark),
// Windows-1252 before, and with System.useCodepage the code page the bytes read as.
std::string TextOfFile(Vm& vm, std::string_view bytes);

}  // namespace vela::avm1
