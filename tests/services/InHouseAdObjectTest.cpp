/*
 * Checks how an ad record is parsed from a server's reply. There are two kinds of bad input: an
 * object with missing or mistyped fields still gives a record, with those fields empty, while a
 * reply that is not a single JSON object gives no record and a reason in error.
 */
#include <gtest/gtest.h>

#include "services/InHouseAdObject.h"

namespace {

TEST(InHouseAdObjectTest, ReadsEveryFieldByName) {
  std::string error;
  auto ad =
      InHouseAdObject::Parse(R"({"id": 7, "title": "Rally", "description": "Drive fast", "image": "https://a/i.png",
                                       "urliOS": "itms-apps://x", "urlAndroid": "market://details?id=rally"})",
                             error);
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->id, 7);
  EXPECT_EQ(ad->title, "Rally");
  EXPECT_EQ(ad->description, "Drive fast");
  EXPECT_EQ(ad->image, "https://a/i.png");
  EXPECT_EQ(ad->urliOS, "itms-apps://x");
  EXPECT_EQ(ad->urlAndroid, "market://details?id=rally");
}

TEST(InHouseAdObjectTest, AbsentMistypedAndUnknownFieldsLeaveTheRecordEmptyThere) {
  // The ids are each unusable in their own way: a string, a number above the int range, a fraction
  // and two huge values. None may be rounded, cut or wrapped; the id stays 0.
  const char* replies[] = {R"({})", R"({"id": "7", "title": 3, "image": null, "extra": {"a": 1}})",
                           R"({"id": 3000000000, "description": ["x"]})", R"({"id": 1.5})",
                           R"({"id": 1e20})", R"({"id": -1e300})"};
  for (const char* reply : replies) {
    std::string error;
    auto ad = InHouseAdObject::Parse(reply, error);
    ASSERT_TRUE(ad) << reply;
    EXPECT_EQ(ad->id, 0) << reply;
    EXPECT_EQ(ad->title, "") << reply;
    EXPECT_EQ(ad->description, "") << reply;
    EXPECT_EQ(ad->image, "") << reply;
  }
}

TEST(InHouseAdObjectTest, AReplyThatIsNotOneJsonObjectIsRefusedWithAReason) {
  // The last reply is an object cut off before its closing brace, as a broken transfer might leave
  // it.
  for (const char* reply : {"", "<html>offline</html>", "[1, 2]", "42", R"({"id": 1)"}) {
    std::string error;
    EXPECT_FALSE(InHouseAdObject::Parse(reply, error)) << reply;
    EXPECT_FALSE(error.empty()) << reply;
  }
}

TEST(InHouseAdObjectTest, AReplyNestedThousandsDeepIsRefusedWithoutParsingIt) {
  std::string error;
  // The brackets balance, so only the depth is wrong. A parser that calls itself for each level
  // could run out of stack on 200,000 of them, which is why the depth has to be checked first.
  EXPECT_FALSE(InHouseAdObject::Parse(R"({"title": )" + std::string(200'000, '[') + std::string(200'000, ']') + "}", error));
  EXPECT_NE(error.find("nests deeper"), std::string::npos) << error;
}

}  // namespace
