/*
 * Checks the text shown for whatever the cross hair rests on. Tank texts come from a static
 * function of an id and a fill between 0 and 1, so they are tested without a scene, while object
 * names need the shared one. LabelFor takes the in-car flag, the usable object and the object hit,
 * and its answer has three forms: a name, an empty string that clears the label, or no value,
 * which leaves the old text standing.
 */
#include <gtest/gtest.h>

#include "interactables/InteractablesFixture.h"
#include "interactables/ItemNameLabel.h"
#include "interactables/Items_to_ActWith.h"

namespace dl::test {

struct TankCase {
  int id;
  float fill;
  const char* text;
};

class TankTextTest : public ::testing::TestWithParam<TankCase> {};

TEST_P(TankTextTest, ReadsTheGaugeAsFullEmptyOrTruncatedPercent) {
  EXPECT_EQ(Items_to_ActWith::TankText(GetParam().id, GetParam().fill), GetParam().text);
}

// Percentages are cut, not rounded: 0.029 reads 2% and 0.999 reads 99%. Below one percent the tank
// reads Empty, so 0.009 does not become 0%. A fill of 0.9995 already counts as Full.
INSTANTIATE_TEST_SUITE_P(Gauges, TankTextTest,
                         ::testing::Values(TankCase{0, 0.009f, "Gasoline Tank:\nEmpty"},
                                           TankCase{0, 0.0f, "Gasoline Tank:\nEmpty"},
                                           TankCase{0, 0.999f, "Gasoline Tank:\n99%"},
                                           TankCase{0, 1.0f, "Gasoline Tank:\nFull"},
                                           TankCase{0, 0.0015f, "Gasoline Tank:\nEmpty"},
                                           TankCase{1, 0.01f, "Coolant Tank:\n1%"},
                                           TankCase{1, 0.5f, "Coolant Tank:\n50%"},
                                           TankCase{2, 0.029f, "Oil Tank:\n2%"},
                                           TankCase{2, 0.9995f, "Oil Tank:\nFull"}));

class ItemNameLabelTest : public InteractablesTest {
 protected:
  // A null path stands for nothing usable or nothing hit, and is passed on as a null object
  // without a lookup.
  std::optional<std::string> label(const char* usable, const char* hit, bool inCar = false) {
    return ItemNameLabel::LabelFor({inCar, usable ? find(usable) : nullptr, hit ? find(hit) : nullptr});
  }
};

TEST_F(ItemNameLabelTest, NamesWhatTheCrossHairRestsOn) {
  startScene();
  EXPECT_EQ(label("/Can", "/Can"), "Can");
  EXPECT_EQ(label("/Part", "/Part"), "Wheel");
  EXPECT_EQ(label("/Note", "/Note"), "Cash");
  EXPECT_EQ(label("/Bag", "/Bag"), "Bag");
  EXPECT_EQ(label("/Well", "/Well"), "Well");
  EXPECT_EQ(label(nullptr, "/Flint"), "Flint stone") << "struck resources are named although not usable";
  EXPECT_EQ(label(nullptr, "/Ground"), "");
  EXPECT_EQ(label(nullptr, nullptr), "");
  EXPECT_EQ(label("/Can", "/Can", true), "") << "the label is emptied in the car";
}

TEST_F(ItemNameLabelTest, KeepsItsTextForAUsableObjectWithoutAName) {
  startScene();
  EXPECT_EQ(label("/Door", "/Door"), std::nullopt);
}

TEST_F(ItemNameLabelTest, ReadsAFillPointsTankAfreshEachTime) {
  startScene();
  Object* point = engine().createObject("FillPoint");
  // The id is set before the first label is asked for, since it picks the gauge to read: 1 leads
  // to the coolant image.
  point->addComponent<Items_to_ActWith>()->id = 1;
  refs().coolantFillImg->setFillAmount(0.42f);
  EXPECT_EQ(ItemNameLabel::LabelFor({false, point, point}), "Coolant Tank:\n42%");
  refs().coolantFillImg->setFillAmount(1);
  EXPECT_EQ(ItemNameLabel::LabelFor({false, point, point}), "Coolant Tank:\nFull");
}

}  // namespace dl::test
