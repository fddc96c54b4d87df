// The display classes as far as the machine alone needs them: a document class or a symbol's
// class extends them, and the player checks that they do. Their members come with the player's
// display list (the display objects the stage gives these instances).

#include "flash/avm2/lib/natives.h"

namespace vela::avm2 {

void DeclareEventDispatcher(ClassBuilder& c) { c.Base("Object"); }
void DeclareDisplayObject(ClassBuilder& c) { c.Base("flash.events.EventDispatcher"); }
void DeclareInteractiveObject(ClassBuilder& c) { c.Base("flash.display.DisplayObject"); }
void DeclareDisplayObjectContainer(ClassBuilder& c) { c.Base("flash.display.InteractiveObject"); }
void DeclareSprite(ClassBuilder& c) { c.Base("flash.display.DisplayObjectContainer"); }
void DeclareMovieClip(ClassBuilder& c) { c.Base("flash.display.Sprite").Dynamic(); }

}  // namespace vela::avm2
