/*
 * Sends the switch messages by name to an object in a bare engine, without running a frame, and
 * checks that the flag follows at once.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/kits/Highlight.h"

namespace dl::test {
namespace {

TEST(Highlight, SwitchesOffAndOnByName) {
  Engine engine;
  Object* spot = engine.createObject("Spot");
  auto* highlight = spot->addComponent<Highlight>();
  EXPECT_TRUE(highlight->isOn);
  spot->sendMessage("SwitchOff");
  EXPECT_FALSE(highlight->isOn);
  spot->sendMessage("SwitchOn");
  EXPECT_TRUE(highlight->isOn);
}

}  // namespace
}  // namespace dl::test
