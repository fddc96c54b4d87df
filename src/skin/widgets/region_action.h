#pragma once
// Hit regions of a skinned window's buttons: polygons with the winding rule, tested from the
// last to the first so that later buttons win where they overlap.

#include <cstdint>
#include <string>
#include <vector>

#include <QObject>
#include <QRegion>

namespace vela {

struct TRegionEntry {
  std::string RegionName;  // "NodeGuid" of the button's polygon group
  QRegion RegionHandle;
  QRegion Design;     // the polygon where the skin puts it; RegionHandle is it moved with the button
  int RegionId = -1;  // index of the button in the window's table
  std::uint8_t RegionState = 0;
  bool RegionEnabled = true;
  bool RegionVisible = true;
};

using TRegionList = std::vector<TRegionEntry>;

class TRegionAction : public QObject {
  Q_OBJECT

 public:
  explicit TRegionAction(QObject* owner = nullptr);

  // One entry per polygon ("R") of the "RS" element given as XML text; `id` -1 numbers the
  // polygons by their position instead.
  void AddRegions(const std::string& xmlText, int id, bool enabled, bool visible);
  int HitTest(int x, int y) const;
  void Track(int x, int y, bool down);
  void SetRegionEnabled(int id, bool value);
  void SetRegionVisible(int id, bool value);
  // The polygons of button `id` where the skin puts them, moved by `offset`.
  void MoveRegions(int id, QPoint offset);
  void ClearRegions() { Regions.clear(); }

  TRegionList Regions;
  bool Changed = false;
  int PreviousId = -1;
  int CurrentId = -1;
  bool LastDown = false;
};

}  // namespace vela
