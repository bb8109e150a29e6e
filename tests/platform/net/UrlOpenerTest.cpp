/*
 * Checks which addresses UrlOpener hands to the system and which it refuses. Most tests swap the
 * real launcher for one that stores the argument list in `launched`, so no browser starts; the
 * spawn test runs real processes instead. The log and the headless switch are static and outlive a
 * test, so the fixture resets them around each one.
 */
#include "platform/net/UrlOpener.h"

#include <gtest/gtest.h>

#include "platform/Log.h"

namespace dl {
namespace {

class UrlOpenerTest : public ::testing::Test {
 protected:
  UrlOpenerTest() { Log::clear(); }
  // Without this, a headless test would keep later tests from reaching their launcher.
  ~UrlOpenerTest() override { UrlOpener::setHeadless(false); }

  // `launches` is the result the fake launcher reports. The lambda writes to the fixture through
  // `this`, so the opener must not outlive the test.
  UrlOpener recording(bool launches = true) {
    return UrlOpener([this, launches](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return launches;
    });
  }

  std::vector<std::vector<std::string>> launched;
};

class UrlOpenerAcceptTest : public UrlOpenerTest, public ::testing::WithParamInterface<const char*> {};

// Comparing the whole argument list shows that spaces, semicolons and `$(...)` stay inside the
// second argument, unchanged. The upper-case address also passes with its case kept.
TEST_P(UrlOpenerAcceptTest, WebAndStoreAddressesGoToXdgOpenAsOneArgument) {
  EXPECT_TRUE(recording().open(GetParam()));
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", GetParam()}}));
}

INSTANTIATE_TEST_SUITE_P(Addresses, UrlOpenerAcceptTest,
                         ::testing::Values("https://play.example.com/store/apps/details?id=com.example.dustline",
                                           "http://example.com/a b;$(touch x)", "market://details?id=com.example.dustline",
                                           "itms-apps://itunes.example.com/app/id1", "HTTPS://EXAMPLE.COM/"));

class UrlOpenerRefuseTest : public UrlOpenerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UrlOpenerRefuseTest, OtherAddressesAreRefusedWithALogLine) {
  EXPECT_FALSE(recording().open(GetParam()));
  EXPECT_TRUE(launched.empty());
  ASSERT_EQ(Log::lines().size(), 1u);
  EXPECT_NE(Log::lines()[0].find("refused"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Addresses, UrlOpenerRefuseTest,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/",
                                           "smb://server/share", "/usr/bin/xterm", "--help", "", "https://",
                                           "market:details?id=x", "https://example.com/\nsecond line",
                                           "xhttps://example.com/"));

TEST_F(UrlOpenerTest, HeadlessModeOnlyLogsTheAddress) {
  UrlOpener::setHeadless(true);
  // An accepted address counts as opened although nothing is launched. Refusal still applies in
  // headless mode, and each call leaves one log line, hence two below.
  EXPECT_TRUE(recording().open("https://example.com/"));
  EXPECT_FALSE(recording().open("file:///etc/passwd"));
  EXPECT_TRUE(launched.empty());
  ASSERT_EQ(Log::lines().size(), 2u);
  EXPECT_NE(Log::lines()[0].find("https://example.com/"), std::string::npos);
}

TEST_F(UrlOpenerTest, FailedLaunchIsReportedAndLogged) {
  EXPECT_FALSE(recording(false).open("https://example.com/"));
  EXPECT_EQ(Log::lines().size(), 1u);
}

TEST(UrlOpenerSpawn, StartsProgramsFoundOnThePathAndReportsMissingOnes) {
  EXPECT_TRUE(UrlOpener::spawnDetached({"true"}));
  EXPECT_FALSE(UrlOpener::spawnDetached({"dustline-no-such-program"}));
  EXPECT_FALSE(UrlOpener::spawnDetached({}));
}

}  // namespace
}  // namespace dl
