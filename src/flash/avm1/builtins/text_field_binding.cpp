// Text fields bound to variables (their `variable`): a new field shows its variable's value, or
// gives its text to a variable that has none; from then on a clip's member bound to a field
// changes the field's text as it is set, and text set by a script (text, replaceSel) is written
// to the variable. Fields whose variable names no clip yet are bound once one appears.

#include <algorithm>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

namespace {

// The timeline a field's variable is found from: its parent, or the clip of the button it is in.
DisplayObject* TimelineOf(DisplayObject& field) {
  DisplayObject* timeline = field.parent;
  while (timeline != nullptr && !timeline->IsSprite() && timeline->parent != nullptr) timeline = timeline->parent;
  return timeline;
}

}  // namespace

bool Vm::BoundVariable(DisplayObject& field, Object*& owner, std::string& name) {
  const std::string& path = field.textField->VariableName();
  DisplayObject* timeline = TimelineOf(field);
  if (path.empty() || timeline == nullptr || field.removed) return false;
  owner = nullptr;
  if (const std::size_t colon = path.rfind(':'); colon != std::string::npos) {
    // "/clip:name" and "clip:name"
    if (DisplayObject* clip = ResolveTarget(timeline, path.substr(0, colon))) owner = ClipOf(*clip);
    name = path.substr(colon + 1);
  } else if (const std::size_t dot = path.rfind('.'); dot != std::string::npos && dot > 0) {
    // "_root.clip.name": each part a member of the one before, from the field's timeline.
    Value at(static_cast<Object*>(ClipOf(*timeline)));
    std::size_t start = 0;
    while (start < dot && at.IsObject()) {
      const std::size_t next = std::min(path.find('.', start), dot);
      at = Get(at, path.substr(start, next - start));
      start = next + 1;
    }
    if (at.IsObject()) owner = at.object;
    name = path.substr(dot + 1);
  } else {
    owner = ClipOf(*timeline);
    name = path;
  }
  return owner != nullptr && !name.empty();
}

bool Vm::BindField(DisplayObject& field, bool takeValue) {
  Object* owner = nullptr;
  std::string name;
  if (!BoundVariable(field, owner, name)) return false;
  if (takeValue) {
    // A variable that is set is shown; one that is not takes the field's text, when it has any.
    if (HasProperty(owner, name)) {
      field.textField->SetHtmlText(Checked(ToString(GetMember(owner, name))));
    } else if (const std::string text = field.textField->Text(); !text.empty()) {
      SetMember(owner, name, Value(text));
    }
  }
  if (owner->kind != ObjectKind::Clip) return false;
  auto* clip = static_cast<ClipObject*>(owner);
  clip->textBindings.push_back({field.weak_from_this(), Key(name), field.textField->VariableName()});
  for (BoundField& bound : boundFields_) {
    if (bound.field.lock().get() == &field) bound.owner = clip->clip;
  }
  return true;
}

void Vm::FieldPlaced(DisplayObject& field) {
  if (!field.textField || field.textField->VariableName().empty()) return;
  boundFields_.push_back({field.weak_from_this(), {}});
  RunStarted([&] { BindField(field, true); }, false);
}

void Vm::RebindField(DisplayObject& field, const std::string& variable) {
  // The old binding goes; the field starts again from its own text.
  for (auto it = boundFields_.begin(); it != boundFields_.end(); ++it) {
    if (it->field.lock().get() != &field) continue;
    if (const auto owner = it->owner.lock()) {
      if (ClipObject* clip = ScriptObjectOf(*owner)) {
        std::erase_if(clip->textBindings,
                      [&](const ClipObject::TextBinding& b) { return b.field.lock().get() == &field; });
      }
    }
    boundFields_.erase(it);
    break;
  }
  field.textField->SetVariableName(variable);
  field.textField->SetText(field.textField->Definition().initialText);
  if (variable.empty()) return;
  boundFields_.push_back({field.weak_from_this(), {}});
  BindField(field, true);
}

void Vm::FieldTextChanged(DisplayObject& field) {
  if (std::find(firing_.begin(), firing_.end(), &field) != firing_.end()) return;
  Object* owner = nullptr;
  std::string name;
  if (!BoundVariable(field, owner, name)) return;
  firing_.push_back(&field);
  struct Done {
    std::vector<const DisplayObject*>& firing;
    ~Done() { firing.pop_back(); }
  } done{firing_};
  SetMember(owner, name, Value(field.textField->HtmlText()));
}

void Vm::ShowBound(ClipObject& clip, const std::string& key, const Value& value) {
  std::vector<std::shared_ptr<DisplayObject>> fields;
  std::erase_if(clip.textBindings, [&](const ClipObject::TextBinding& binding) {
    const std::shared_ptr<DisplayObject> field = binding.field.lock();
    // Fields gone from the stage or bound to another variable since are let go.
    if (!field || field->removed || !field->textField || field->textField->VariableName() != binding.variable) {
      return true;
    }
    if (binding.key == key) fields.push_back(field);
    return false;
  });
  if (fields.empty()) return;
  const std::string text = Checked(ToString(value));
  for (const auto& field : fields) field->textField->SetHtmlText(text);
}

void Vm::BindWaitingFields() {
  std::erase_if(boundFields_, [](const BoundField& bound) {
    const auto field = bound.field.lock();
    return !field || field->removed || !field->textField || field->textField->VariableName().empty();
  });
  // Fields whose variable's clip has gone, or never was, are bound when it comes.
  const std::vector<BoundField> waiting = boundFields_;
  for (const BoundField& bound : waiting) {
    const auto owner = bound.owner.lock();
    if (owner && !owner->removed) continue;
    if (const auto field = bound.field.lock()) RunStarted([&] { BindField(*field, false); }, false);
  }
}

}  // namespace vela::avm1
