/*
 * Stretches a page by working out each child's rectangle from the one remembered at construction,
 * not from its present one, so repeated resizes do not add up. The extra room is the page size
 * less the design size, and the child's rule says how much of it goes into position and how much
 * into size.
 */
#include "ui/growing_layout.h"

#include <algorithm>

namespace vela {

GrowingLayout::GrowingLayout(QWidget& page, QSize designSize) : page_(page), design_(designSize) {
  for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) places_[child] = child->geometry();
}

void GrowingLayout::Apply() const {
  // Cut at zero: a page smaller than its design keeps the design layout.
  const int dw = std::max(page_.width() - design_.width(), 0);
  const int dh = std::max(page_.height() - design_.height(), 0);
  // Finds the bottom of the highest growing child. One at top 28 with height 262 has bottom() 289,
  // so a child without a rule moves down from top 302 and stays at top 6.
  int growingBottom = design_.height();
  for (const auto& [child, rule] : rules_) {
    if ((rule == Rule::Grow || rule == Rule::GrowDown) && places_.count(child)) {
      growingBottom = std::min(growingBottom, places_.at(child).bottom());
    }
  }
  for (const auto& [child, place] : places_) {
    const auto given = rules_.find(child);
    const Rule rule = given != rules_.end() ? given->second : place.top() > growingBottom ? Rule::MoveDown : Rule::Stay;
    QRect to = place;
    switch (rule) {
      case Rule::Stay:
        break;
      case Rule::Grow:
        to.setSize(place.size() + QSize(dw, dh));
        break;
      case Rule::GrowDown:
        to.setHeight(place.height() + dh);
        break;
      case Rule::MoveDown:
        to.translate(0, dh);
        break;
      case Rule::MoveDownAndWiden:
        to.translate(0, dh);
        to.setWidth(place.width() + dw);
        break;
      case Rule::MoveToCorner:
        to.translate(dw, dh);
        break;
    }
    child->setGeometry(to);
  }
}

}  // namespace vela
