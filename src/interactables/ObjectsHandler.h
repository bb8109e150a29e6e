#pragma once
// Chooses at random which fibre plants, flint stones, shops and water bottles of
// each road section are shown.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class ObjectsHandler : public dl::Component {
 public:
  using ObjectList = std::vector<dl::Ref<dl::Object>>;

  static inline ObjectsHandler* instance = nullptr;

  ObjectList fiberTrees, fiberTrees1, flintStones, flintStones1, shops, shops1, waterBottles, waterBottles1;
  dl::Ref<dl::Object> village;
  std::vector<int> fiberTreeList, fiberTreeList1, flintStonesList, flintStonesList1, shopsList, shopsList1;

  void awake() override { instance = this; }
  void start() override;
  void onDestroy() override;

  void SetObjects(int id);
  void EnablefiberTree();
  void EnablefiberTree1();
  void EnableFlintStones();
  void EnableFlintStones1();
  void EnableShops();
  void EnableShops1();
  void EnableWaterBottles();
  void EnableWaterBottles1();

  /// Hides every candidate, then shows n + 1 distinct ones for n drawn from
  /// [drawFrom, drawTo), recording their indices in `chosen`. A scene with fewer
  /// candidates than that shows all it has.
  static void PlaceWithoutRepeat(const ObjectList& candidates, std::vector<int>& chosen, int drawFrom, int drawTo,
                                 const std::string& label);
  /// Shows one of the first two candidates; nothing is hidden first.
  static void PlaceOneOfTwo(const ObjectList& candidates, const std::string& label);
};
