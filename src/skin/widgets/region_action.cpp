/*
 * Turns the polygon groups of buttons into regions, finds the button under a point, and tracks the
 * pointer from one button to the next. Callers run Track first and then read Changed, PreviousId
 * and CurrentId.
 */
#include "skin/widgets/region_action.h"

#include <QPolygon>

#include "skin/glass_button.h"

namespace vela {

TRegionAction::TRegionAction(QObject* owner) : QObject(owner) { setObjectName("ctlRegion"); }

void TRegionAction::AddRegions(const std::string& xmlText, int id, bool enabled, bool visible) {
  TRegionsItem group;
  // Text that does not load adds no entries.
  if (!group.LoadFromXml(xmlText)) return;
  const std::string name = group.GetNodeGuid();
  for (int k = 0; k < group.Count(); ++k) {
    TRegionItem polygon;
    polygon.BindNode(group.ItemNode(k));
    QPolygon points;
    for (int p = 0; p < polygon.Count(); ++p) {
      TRegionPoint vertex;
      vertex.BindNode(polygon.ItemNode(p));
      vertex.LoadFields();
      points << QPoint(vertex.X, vertex.Y);
    }
    const QRegion region(points, Qt::WindingFill);
    // The region is stored twice: one copy is moved and tested, the other stays as the origin for
    // later moves.
    Regions.push_back({name, region, region, id == -1 ? k : id, 0, enabled, visible});
  }
}

int TRegionAction::HitTest(int x, int y) const {
  for (auto entry = Regions.rbegin(); entry != Regions.rend(); ++entry) {
    if (entry->RegionEnabled && entry->RegionVisible && entry->RegionHandle.contains(QPoint(x, y))) {
      return entry->RegionId;
    }
  }
  return -1;
}

void TRegionAction::Track(int x, int y, bool down) {
  bool flag = down != LastDown;
  const int id = HitTest(x, y);
  if (id != CurrentId) {
    PreviousId = CurrentId;
    CurrentId = id;
    flag = true;
  }
  // While the button is held each call counts as a change; otherwise only a new id or a press or
  // release does.
  Changed = down || flag;
  LastDown = down;
}

void TRegionAction::MoveRegions(int id, QPoint offset) {
  for (TRegionEntry& entry : Regions) {
    // Moving from Design rather than from the current region keeps repeated layouts from adding up
    // their offsets.
    if (entry.RegionId == id) entry.RegionHandle = entry.Design.translated(offset);
  }
}

void TRegionAction::SetRegionEnabled(int id, bool value) {
  for (auto& entry : Regions) {
    if (entry.RegionId == id) entry.RegionEnabled = value;
  }
}

void TRegionAction::SetRegionVisible(int id, bool value) {
  for (auto& entry : Regions) {
    if (entry.RegionId == id) entry.RegionVisible = value;
  }
}

}  // namespace vela
