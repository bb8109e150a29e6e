/*
 * Checks that an image's fill stays within 0 to 1 by whichever route it is written, that
 * instantiating an object carries over the image's fields, and that a fill of the wrong type stops
 * the scene from loading. The fill table runs as a parameterised suite, with a scene built from
 * each row's number. The other tests put files into the asset store before they start the engine.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Image.h"

namespace dl::test {
namespace {

struct FillCase {
  float written;
  float kept;
};

class ImageFillTest : public EngineTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFillTest, FillIsClampedWhetherSetInCodeOrInSceneData) {
  startEngine(R"({"objects": [{"name": "Gauge", "components": [{"type": "Image", "fillAmount": )" +
              std::to_string(GetParam().written) + "}]}]}");
  Image* gauge = component<Image>("/Gauge");
  EXPECT_FLOAT_EQ(gauge->fillAmount, GetParam().kept);

  // A write that was ignored would leave 0.25, which no row of the table expects.
  gauge->setFillAmount(0.25f);
  gauge->setFillAmount(GetParam().written);
  EXPECT_FLOAT_EQ(gauge->fillAmount, GetParam().kept);

  gauge->fillAmount = 0.25f;
  gauge->fillAmount = GetParam().written;
  EXPECT_FLOAT_EQ(gauge->fillAmount, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageFillTest,
                         ::testing::Values(FillCase{-1, 0}, FillCase{0, 0}, FillCase{0.5f, 0.5f}, FillCase{1, 1},
                                           FillCase{1.7f, 1}, FillCase{2, 1}));

class ImageTest : public EngineTest {};

TEST_F(ImageTest, ACopyKeepsFillPictureAndTint) {
  assets.write("resources/Bar.png", "not really a png");
  startEngine(R"({"objects": [{"name": "Bar", "components": [
      {"type": "Image", "sprite": "Bar", "color": [1, 0, 0, 0.5], "fillAmount": 0.3}]}]})");
  Object* copy = engine().instantiate(*find("/Bar"));
  Image* image = copy->getComponent<Image>();
  // The sprite is found although its file holds no picture data.
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->name, "Bar");
  EXPECT_EQ(image->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_FLOAT_EQ(image->fillAmount, 0.3f);
}

TEST_F(ImageTest, AFillThatIsNotANumberIsRefusedNamingTheField) {
  assets.addScene("bad.json", R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": "full"}]}]})");
  // The bad scene is added before the engine starts and is then loaded by hand, so the error
  // surfaces inside the try block.
  startEngine();
  try {
    engine().loadSceneNow(engine().sceneFile(0));
    FAIL() << "the scene loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("field fillAmount"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace dl::test
