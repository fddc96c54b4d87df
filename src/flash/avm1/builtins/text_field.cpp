// TextField: the text fields of the stage as scripts see them (text, htmlText, variable, colours,
// border, background, scroll), and fields bound to a variable, which show its value after every
// tick's scripts.

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/movie_clip.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

std::uint32_t RgbNumber(SwfRgba colour) {
  return (static_cast<std::uint32_t>(colour.r) << 16) | (static_cast<std::uint32_t>(colour.g) << 8) | colour.b;
}

// The text a field holds as its variable sees it: HTML fields give their markup.
std::string FieldText(const TextField& field) { return field.Definition().html ? field.HtmlText() : field.Text(); }

void Show(TextField& field, const std::string& text) {
  if (field.Definition().html) {
    if (!field.HoldsHtml() || field.HtmlText() != text) field.SetHtmlText(text);
  } else if (field.HoldsHtml() || field.Text() != text) {
    field.SetText(text);
  }
}

}  // namespace

void InstallTextField(Vm& vm) {
  const BuiltinClass field = DefineClass(vm, {.name = "TextField", .keepPrototype = BuiltinId::TextFieldPrototype});
  DefineMembers(vm, field.prototype, {Accessor("blendMode", GetBlendMode, SetBlendMode)});
}

std::optional<FieldTextMetrics> Vm::Metrics(const TextField& field) const {
  if (!host_->measureText) return std::nullopt;
  return host_->measureText(field);
}

bool Vm::BoundVariable(DisplayObject& field, Object*& owner, std::string& name) {
  const std::string& path = field.textField->VariableName();
  if (path.empty() || field.parent == nullptr || field.removed) return false;
  DisplayObject& timeline = *field.parent;
  owner = nullptr;
  if (const std::size_t colon = path.rfind(':'); colon != std::string::npos) {
    // "/clip:name" and "clip:name"
    if (DisplayObject* clip = ResolveTarget(&timeline, path.substr(0, colon))) owner = ClipOf(*clip);
    name = path.substr(colon + 1);
  } else if (const std::size_t dot = path.rfind('.'); dot != std::string::npos && dot > 0) {
    // "_root.clip.name": each part a member of the one before, from the field's timeline.
    Value at(static_cast<Object*>(ClipOf(timeline)));
    std::size_t start = 0;
    while (start < dot && at.IsObject()) {
      const std::size_t next = std::min(path.find('.', start), dot);
      at = Get(at, path.substr(start, next - start));
      start = next + 1;
    }
    if (at.IsObject()) owner = at.object;
    name = path.substr(dot + 1);
  } else {
    owner = ClipOf(timeline);
    name = path;
  }
  return owner != nullptr && !name.empty();
}

void Vm::FieldPlaced(DisplayObject& field) {
  if (!field.textField) return;
  RunStarted(
      [&] {
        Object* owner = nullptr;
        std::string name;
        if (!BoundVariable(field, owner, name)) return;
        // An unset variable takes the field's text; a set one is shown.
        const Value value = GetMember(owner, name);
        if (value.IsUndefined()) {
          SetMember(owner, name, Value(FieldText(*field.textField)));
        } else {
          Show(*field.textField, ToString(value));
        }
      },
      false);
}

void Vm::ShowBoundVariables() {
  const auto show = [this](DisplayObject& object) {
    if (!object.textField || object.textField->VariableName().empty()) return;
    RunStarted(
        [&] {
          Object* owner = nullptr;
          std::string name;
          if (!BoundVariable(object, owner, name)) return;
          const Value value = GetMember(owner, name);
          if (!value.IsUndefined()) Show(*object.textField, ToString(value));
        },
        false);
  };
  SwfStage::ForEach(stage_.RootClip(), show);
  for (const auto& [number, level] : stage_.Levels()) SwfStage::ForEach(*level, show);
}

bool Vm::FieldMember(DisplayObject& field, const std::string& key, Value& value) {
  const TextField& text = *field.textField;
  if (key == Key("text")) {
    value = Value(text.Text());
  } else if (key == Key("htmlText")) {
    value = Value(text.HtmlText());
  } else if (key == Key("variable")) {
    value = text.VariableName().empty() ? Value(static_cast<Object*>(nullptr)) : Value(text.VariableName());
  } else if (key == Key("textColor")) {
    value = Value(static_cast<double>(RgbNumber(text.TextColour())));
  } else if (key == Key("borderColor")) {
    value = Value(static_cast<double>(RgbNumber(text.BorderColour())));
  } else if (key == Key("backgroundColor")) {
    value = Value(static_cast<double>(RgbNumber(text.BackgroundColour())));
  } else if (key == Key("border")) {
    value = Value(text.Border());
  } else if (key == Key("background")) {
    value = Value(text.Background());
  } else if (key == Key("scroll") || key == Key("hscroll")) {
    const bool lines = key == Key("scroll");
    const int at = lines ? text.Scroll() : text.HorizontalScroll();
    const std::optional<FieldTextMetrics> metrics = Metrics(text);
    value = Value(metrics ? std::min(at, lines ? metrics->maxScroll : metrics->maxHScroll) : at);
  } else if (key == Key("textWidth") || key == Key("textHeight") || key == Key("maxscroll") ||
             key == Key("bottomScroll") || key == Key("maxhscroll")) {
    const FieldTextMetrics metrics = Metrics(text).value_or(FieldTextMetrics{});
    value = key == Key("textWidth")    ? Value(metrics.width)
            : key == Key("textHeight") ? Value(metrics.height)
            : key == Key("maxscroll")  ? Value(metrics.maxScroll)
            : key == Key("maxhscroll") ? Value(metrics.maxHScroll)
                                       : Value(metrics.bottomScroll);
  } else if (key == Key("embedFonts")) {
    value = Value(text.Definition().useOutlines);
  } else if (key == Key("multiline")) {
    value = Value(text.Definition().multiline);
  } else if (key == Key("wordWrap")) {
    value = Value(text.Definition().wordWrap);
  } else {
    return false;
  }
  return true;
}

bool Vm::SetFieldMember(DisplayObject& field, const std::string& key, const Value& value) {
  TextField& text = *field.textField;
  if (key == Key("variable")) {
    text.SetVariableName(value.IsNullish() ? std::string() : ToString(value));
    FieldPlaced(field);
    return true;
  }
  if (key == Key("textColor") || key == Key("borderColor") || key == Key("backgroundColor")) {
    const auto rgb = static_cast<std::uint32_t>(ToInt32(ToNumber(value)));
    const SwfRgba colour{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb), 255};
    if (key == Key("textColor")) {
      text.SetTextColour(colour);
    } else if (key == Key("borderColor")) {
      text.SetBorderColour(colour);
    } else {
      text.SetBackgroundColour(colour);
    }
    return true;
  }
  if (key == Key("border") || key == Key("background")) {
    if (key == Key("border")) {
      text.SetBorder(ToBoolean(value));
    } else {
      text.SetBackground(ToBoolean(value));
    }
    return true;
  }
  if (key == Key("embedFonts") || key == Key("multiline") || key == Key("wordWrap")) {
    const bool on = ToBoolean(value);
    text.Reformat([&](EditTextDefinition& definition) {
      (key == Key("embedFonts")  ? definition.useOutlines
       : key == Key("multiline") ? definition.multiline
                                 : definition.wordWrap) = on;
    });
    return true;
  }
  if (key == Key("scroll") || key == Key("hscroll")) {
    // Past the last line (or pixel) that can come into view, the field scrolls to that one.
    const bool lines = key == Key("scroll");
    const double wanted = ToNumber(value);
    if (std::isfinite(wanted)) {
      const std::optional<FieldTextMetrics> metrics = Metrics(text);
      int to = static_cast<int>(std::clamp(wanted, lines ? 1.0 : 0.0, 1e6));
      if (metrics) to = std::min(to, lines ? metrics->maxScroll : metrics->maxHScroll);
      lines ? text.SetScroll(to) : text.SetHorizontalScroll(to);
    }
    return true;
  }
  if (key != Key("text") && key != Key("htmlText")) return false;
  const std::string content = Checked(ToString(value));
  if (key == Key("text")) {
    text.SetText(content);
  } else {
    text.SetHtmlText(content);
  }
  // A bound field writes what it now shows back to its variable.
  Object* owner = nullptr;
  std::string name;
  if (BoundVariable(field, owner, name)) SetMember(owner, name, Value(FieldText(text)));
  return true;
}

}  // namespace vela::avm1
