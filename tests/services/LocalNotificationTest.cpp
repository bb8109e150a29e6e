/*
 * Checks how a series of local notifications is scheduled, kept in the engine's store and shown
 * when due. The fixture replaces the service's clock with one driven by engine frames, so waits
 * pass by running frames and whole days pass by raising one offset. Tests act through the scene's
 * shared manager or the service directly, then read back the scheduled list or the log. The last
 * tests plant damaged or extreme records in the store and check that the service still works
 * afterwards.
 */
#include <gtest/gtest.h>

#include "platform/Store.h"
#include "services/LocalNotificationManager.h"
#include "services/ServicesFixture.h"
#include "services/StoredNotificationService.h"

namespace dl::test {
namespace {

using Clock = std::chrono::system_clock;
using std::chrono::hours;

class LocalNotificationTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    copyGameAsset("resources/AlertCanvas.json");
    startEngine(kEmptyScene);
    // Needs the running engine, because the service is one of its systems. Fire times and due
    // checks then follow the test's frames instead of the machine's real time.
    service().clock = [this] { return now(); };
  }

  /// The wall clock runs with the engine's frames, plus any days the test skips.
  Clock::time_point now() {
    // The engine reports seconds as a double; the cast cuts them to whole clock ticks so they can
    // be added to a time point.
    auto elapsed = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine().unscaledTime()));
    return kStart + elapsed + skipped;
  }

  StoredNotificationService& service() { return engine().system<StoredNotificationService>(); }
  static std::vector<std::string> titles() { return {"title1", "title2", "title3"}; }
  static std::vector<std::string> descriptions() { return {"description1", "description2", "description3"}; }

  static constexpr Clock::time_point kStart{std::chrono::seconds(1'800'000'000)};
  // Raising this moves the clock without running a frame, so nothing is noticed as due until the
  // test runs frames afterwards.
  Clock::duration skipped{};
};

TEST_F(LocalNotificationTest, ClearsAtOnceThenSchedulesTheSeriesFiveSecondsLaterADayAndAHalfApart) {
  // Due in an hour, so it is still pending when the series is set up; the empty list that follows
  // can then come only from the clearing, not from the entry having been shown.
  service().SendNotification({"old", "from last week", "icon", now() + hours(1), "Brambles_Channel"});
  LocalNotificationManager::SharedInstance()->SetUpNotifications(titles(), descriptions());
  EXPECT_TRUE(service().Scheduled().empty());
  // Stops at 98 frames of 0.05 s, just short of the five-second wait; the next 0.2 s carries the
  // total to 5.1 s.
  runSeconds(4.9f);
  EXPECT_TRUE(service().Scheduled().empty());
  runSeconds(0.2f);
  auto scheduled = service().Scheduled();
  ASSERT_EQ(scheduled.size(), 3u);
  const Clock::time_point scheduledAt = kStart + std::chrono::seconds(5);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scheduled[i].title, titles()[i]);
    EXPECT_EQ(scheduled[i].text, descriptions()[i]);
    EXPECT_EQ(scheduled[i].smallIcon, "my_custom_icon_id");
    EXPECT_EQ(scheduled[i].channelId, "Brambles_Channel");
    // Entries fall due 36, 72 and 108 hours after the wait ends. One second of slack covers the
    // wait ending on a frame boundary rather than at exactly five seconds.
    auto offset = scheduled[i].fireTime - scheduledAt - hours(36 * (i + 1));
    EXPECT_LE(std::chrono::abs(offset), std::chrono::seconds(1)) << i;
  }
  EXPECT_TRUE(service().HasChannel("Brambles_Channel"));
}

// The second call comes at 2 s, before the first series exists, so its clearing removes nothing
// and does not cancel the first wait. The series land at about 5 s and 7 s, within the 7.2 s run.
TEST_F(LocalNotificationTest, TwoCallsWithinTheWaitScheduleTwoSeriesApartByTheGap) {
  LocalNotificationManager::SharedInstance()->SetUpNotifications(titles(), descriptions());
  runSeconds(2);
  LocalNotificationManager::SharedInstance()->SetUpNotifications(titles(), descriptions());
  runSeconds(5.2f);
  auto scheduled = service().Scheduled();
  ASSERT_EQ(scheduled.size(), 6u);
  // Index 3 is the second series' first entry, so it differs from index 0 just by the gap between
  // the calls. The cast drops fractions, so a gap from 2 s to just under 3 s passes.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(scheduled[3].fireTime - scheduled[0].fireTime).count(), 2);
}

TEST_F(LocalNotificationTest, ASceneChangeDuringTheWaitSchedulesNothing) {
  auto other = assets.write("scenes/other.json", kEmptyScene);
  LocalNotificationManager* first = LocalNotificationManager::SharedInstance();
  first->SetUpNotifications(titles(), descriptions());
  engine().loadSceneNow(other);
  // Outlasts the five-second wait, so a wait that survived the scene change would have scheduled
  // its series by now.
  runSeconds(6);
  EXPECT_TRUE(service().Scheduled().empty());
  EXPECT_EQ(LocalNotificationManager::SharedInstance()->object().scene(), engine().activeScene());
}

// No frames run here: this call schedules at once, unlike the one with the wait. The count of two
// also shows that the second, empty call neither adds entries nor clears the earlier ones.
TEST_F(LocalNotificationTest, ATitleWithoutADescriptionGetsAnEmptyTextAndNoTitlesScheduleNothing) {
  LocalNotificationManager::SharedInstance()->SetUpNewNotification({"a", "b"}, {"only a"});
  LocalNotificationManager::SharedInstance()->SetUpNewNotification({}, {});
  auto scheduled = service().Scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[1].text, "");
}

TEST_F(LocalNotificationTest, NotificationsLiveInTheProgressStoreAndShowWhenTheyFallDue) {
  LocalNotificationManager::SharedInstance()->SetUpNewNotification(titles(), descriptions());
  StoredNotificationService reader;  // another session over the same store
  ASSERT_EQ(reader.Scheduled().size(), 3u);
  // Lies between the first entry at 36 hours and the second at 72, so one notification is due and
  // two stay scheduled.
  skipped = hours(37);
  runSeconds(1.1f);
  EXPECT_TRUE(logged("Notification: title1 - description1"));
  EXPECT_FALSE(logged("Notification: title2 - description2"));
  // The reader took no part in showing the first entry, yet its list shrinks too, because both
  // services work from the same stored record.
  EXPECT_EQ(reader.Scheduled().size(), 2u);
  EXPECT_NE(find("/AlertCanvas"), nullptr);
}

TEST_F(LocalNotificationTest, ADamagedStoredListStartsOverEmpty) {
  engine().store().setString("localNotifications", "{not json");
  EXPECT_TRUE(service().Scheduled().empty());
  service().SendNotification({"t", "x", "icon", now(), "Brambles_Channel"});
  EXPECT_EQ(service().Scheduled().size(), 1u);
  EXPECT_TRUE(logged("The stored notifications could not be read; they start over empty"));
}

// Values no clock or id can hold are dropped with a warning; the record stays usable.
TEST_F(LocalNotificationTest, StoredValuesOutOfRangeAreDroppedWithAWarning) {
  // Fire times are whole seconds since the epoch. The first is the largest signed 64-bit value,
  // which overflows once turned into finer clock ticks; the second fits only an unsigned 64-bit
  // integer; the third is the signed minimum. The fourth is ordinary and must come through
  // unchanged beside them.
  engine().store().setString("localNotifications", R"({"nextId": 2147483647, "scheduled": [
      {"title": "far", "fireTime": 9223372036854775807}, {"title": "huge", "fireTime": 18446744073709551615},
      {"title": "early", "fireTime": -9223372036854775808}, {"title": "later", "fireTime": 1900000000}]})");
  const auto scheduled = service().Scheduled();
  ASSERT_EQ(scheduled.size(), 4u);
  EXPECT_EQ(scheduled[0].fireTime, Clock::time_point{});
  EXPECT_EQ(scheduled[1].fireTime, Clock::time_point{});
  EXPECT_EQ(scheduled[2].fireTime, Clock::time_point{});
  EXPECT_EQ(scheduled[3].fireTime, Clock::time_point{std::chrono::seconds(1'900'000'000)});
  EXPECT_TRUE(logged("Stored notification \"far\" has no readable fire time; it is due now"));
  // The stored id is the largest 32-bit int. It is still handed out, and the next one starts again
  // at 1.
  EXPECT_EQ(service().SendNotification({"t", "x", "icon", now(), "Brambles_Channel"}), 2147483647);
  EXPECT_EQ(service().SendNotification({"t", "x", "icon", now(), "Brambles_Channel"}), 1) << "ids wrap, never overflow";
  runSeconds(1.1f);
  EXPECT_TRUE(logged("Notification: far - ")) << "an entry without a fire time shows at once";
  // Replaces the whole record with a valid JSON number that no int can hold, so numbering restarts
  // at 1.
  engine().store().setString("localNotifications", R"({"nextId": 1e300})");
  EXPECT_EQ(service().SendNotification({"t", "x", "icon", now(), "Brambles_Channel"}), 1);
  EXPECT_TRUE(logged("The stored next notification id 1e+300 is out of range"));
}

// The depth must end in the warning and an empty list, not in an exhausted stack. The brackets are
// also left unclosed, so the text is not valid JSON in any case.
TEST_F(LocalNotificationTest, AStoredListNestedThousandsDeepStartsOverEmpty) {
  engine().store().setString("localNotifications", R"({"scheduled": )" + std::string(200'000, '[') + "}");
  EXPECT_TRUE(service().Scheduled().empty());
  EXPECT_TRUE(logged("The stored notifications could not be read"));
}

}  // namespace
}  // namespace dl::test
