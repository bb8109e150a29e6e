#pragma once
// A weapon seller in a shop. Each time it appears it picks one of its offers
// (0 nothing, 1 knife, 2 bow, 3 and above shotgun) and sells it once.
#include <string>
#include <vector>

#include "platform/Component.h"

class Shopkeeper : public dl::Component {
 public:
  std::string itemName;
  std::vector<std::string> txts;
  int num = 0;

  void onEnable() override;
  void PickUpItem();

 private:
  void EnableCollider(bool on);
};
