#pragma once
// The pages are laid out for the skin's content size; in a larger window one control takes the
// extra room (the list, the log), and what lies below it moves down with the bottom edge.

#include <QRect>
#include <QSize>
#include <QWidget>
#include <map>

namespace vela {

class GrowingLayout {
 public:
  enum class Rule {
    Stay,              // keeps its place and size
    Grow,              // takes the extra width and height
    GrowDown,          // takes the extra height only
    MoveDown,          // keeps its distance to the bottom edge
    MoveDownAndWiden,  // ... and takes the extra width
    MoveToCorner,      // keeps its distances to the right and bottom edges
  };

  // Remembers where the children of `page` are now, at `designSize`; a child not given a rule
  // moves down when it lies below the bottom of the one that grows, and stays otherwise.
  GrowingLayout(QWidget& page, QSize designSize);
  void SetRule(QWidget* child, Rule rule) { rules_[child] = rule; }
  // Places every remembered child for the page's current size.
  void Apply() const;

 private:
  QWidget& page_;
  QSize design_;
  std::map<QWidget*, QRect> places_;
  std::map<QWidget*, Rule> rules_;
};

}  // namespace vela
