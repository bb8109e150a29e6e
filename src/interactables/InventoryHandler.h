#pragma once
// The five tradeable resources (0 water bottles, 1 fibre, 2 flint, 3 meat, 4 skin;
// 5 is a killed animal's meat and skin together) and the trader's demands: a demand
// asks for a count of one resource, a sale banks its price at once while four
// steps of coins show it, and the next demand follows 10, 20 or 30 s later. The first five demands are scripted.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Text.h"

class InventoryHandler : public dl::Component {
 public:
  static constexpr int kItemCount = 5;
  static constexpr int kMeatAndSkin = 5;
  static constexpr int kScriptedDemands = 5;
  static constexpr float kFirstDemandDelay = 5;

  static inline InventoryHandler* instance = nullptr;

  std::vector<dl::Ref<dl::Text>> noOfItems_invText;
  std::vector<dl::Ref<dl::Object>> sellPanels;
  std::vector<dl::Ref<dl::Text>> sellNumberText;
  std::vector<dl::Ref<dl::Text>> priceText;
  std::vector<int> numberOfItems_Inv = std::vector<int>(kItemCount, 0);
  std::vector<int> Item_price;
  dl::Ref<dl::Object> closeBtn, greaTJobTxt, notEnoughInventroryTxt, coinsParent;
  int demandNumber = 0;
  int toSellItemsNumber = 0;
  int itemFinalPice = 0;
  int noOfDemand = 0;

  void awake() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;

  void UpdateInventoryOnItemTaken(int id);
  void SetNextDemand();
  void SellItem(int id);
  void UpdateInventoryAfterItemSold(int id, int noOfItemsSold);
  void ItemsSold(int id);
  dl::Routine StartAddingCoins(int demand);
  void PlayBtnSound();

  /// The count a demand for `item` asks for, given the demands issued including
  /// this one; an unknown item keeps `current`.
  static int DemandCount(int item, int demandsIssued, int current);
  /// The next demand's delay in seconds for a draw from 10 to 29.
  static float NextDemandDelay(int draw);

 private:
  void AddToCount(int id, int amount);
  void ShowCount(int id);
  void ShowTakenNotice(const char* notice);
  void AnnounceDemand();
  int ChooseDemandItem();
  void ShowFirstTimeTutorial(int item);
  void ShowDemandPanel();

  bool payingOut = false;
};
