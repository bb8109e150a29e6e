/*
 * Runs the in-house ads end to end against a loopback https server: the view waits a second,
 * requests a record, fills its texts, fetches the picture and only then reveals its children. The
 * tests pump frames until a known log line appears, since replies come from other threads and in
 * real time. "Operation has been finished." closes the picture step whether it worked or not, so
 * each test also checks what is visible. The server's answer can be changed or held back while a
 * test runs.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/net/LoopbackServer.h"
#include "platform/net/NetService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/InHouseAdFullScreen.h"
#include "services/InHouseAdManager.h"
#include "services/InHouseAdSmall.h"
#include "services/ServicesFixture.h"
#include "services/WebRequestManager.h"

namespace dl::test {
namespace {

std::string encodePng() {
  const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  std::string png;
  // The encoder hands its output to this function, with the string as context; appending keeps it
  // right however many pieces arrive.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // Two by two pixels with four channels, so a row is 2 * 4 = 8 bytes.
  stbi_write_png_to_func(append, &png, 2, 2, 4, pixels, 8);
  return png;
}

// The publisher's ad service on loopback: one record for every id, and its picture.
class AdServer {
 public:
  AdServer() {
    auto& routes = server.routes();
    routes.Get("/api/getAdWithId", [this](const httplib::Request& q, httplib::Response& r) {
      // Waits before taking the mutex, so a test can still call answer() or requestedIds() while a
      // reply is held. It gives up after 2000 * 5 ms = 10 s, so a forgotten flag cannot block the
      // handler for good.
      for (int i = 0; i < 2000 && held; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::lock_guard lock(mutex);
      // The ad's id travels in a request header, not in the query string.
      ids.push_back(q.get_header_value("id"));
      r.status = status;
      r.set_content(body, "application/json");
    });
    routes.Get("/ad.png", [this](const httplib::Request&, httplib::Response& r) {
      ++pictureDownloads;
      r.set_content(encodePng(), "image/png");
    });
    server.start();
  }
  // Lets a waiting handler go before the members are destroyed.
  ~AdServer() { held = false; }

  void answer(int newStatus, std::string newBody) {
    std::lock_guard lock(mutex);
    status = newStatus;
    body = std::move(newBody);
  }
  // Carries a "rating" that the record type does not know, so every normal run also covers an
  // unknown field.
  std::string record(const std::string& picturePath = "/ad.png") const {
    return R"({"id": 2, "title": "Dust Rally", "description": "Race the desert", "image": ")" +
           server.url(picturePath) + R"(", "urlAndroid": "market://details?id=rally", "rating": 5})";
  }
  std::vector<std::string> requestedIds() {
    std::lock_guard lock(mutex);
    return ids;
  }

  std::atomic<bool> held{false};  // replies wait while set
  // Guards status, body and ids, which the server's handler threads and the test both use; the
  // atomics do without it.
  std::mutex mutex;
  int status = 200;
  std::string body;
  std::vector<std::string> ids;
  std::atomic<int> pictureDownloads{0};
  // Declared last so that it is destroyed first, while the fields its handlers use still exist.
  LoopbackServer server;
};

const char* const kSmallAdScene = R"({"objects": [{"name": "Menu", "children": [
  {"name": "SmallAd", "components": [{"type": "InHouseAdSmall", "inhouseAdImage": "/Menu/SmallAd/AdImage",
                                      "inhouseAdText": "/Menu/SmallAd/AdImage/AdTitle"}],
   "children": [{"name": "AdImage", "components": [{"type": "Image"}], "children": [
      {"name": "AdTitle", "components": [{"type": "Text"}]}, {"name": "Badge"}]}]}]}]})";

class InHouseAdTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Gives each test an empty picture cache of its own; a picture left over from another test
    // would hide a missing download. It has to be set before the engine starts.
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    // The loopback server speaks https with a test certificate, so the settings must name that
    // certificate as trusted.
    writeSettings("\"BaseURL\": \"" + ads.server.url("/api/") + "\", \"Web_Trusted_Authority_File\": \"" +
                  trustedCertificate().cert.string() +
                  "\", \"InHouse_Ad_Small_Id\": 1, \"InHouse_Ad_FullScreen_Id\": 2");
    copyGameAsset("resources/InHouseFullScreenAdCanvas.json");
    ads.answer(200, ads.record());
  }
  void TearDown() override {
    unsetenv("XDG_CACHE_HOME");
    ServicesTest::TearDown();
  }

  // Counts lines equal to the whole text since the log began, so waiting for a second run needs
  // count = 2.
  bool waitForLog(const std::string& line, long count = 1) {
    return pumpUntil([&] { return std::count(Log::lines().begin(), Log::lines().end(), line) >= count; });
  }

  Object* adImage() { return find("/Menu/SmallAd/AdImage"); }
  // Not the opposite of childrenHidden: with some children on and some off both are false, and
  // with no children both are true.
  bool childrenActive(Object* root) {
    for (size_t i = 0; i < root->childCount(); ++i)
      if (!root->child(i)->activeSelf()) return false;
    return true;
  }
  bool childrenHidden(Object* root) {
    for (size_t i = 0; i < root->childCount(); ++i)
      if (root->child(i)->activeSelf()) return false;
    return true;
  }

  TempDir cache;
  AdServer ads;
};

TEST_F(InHouseAdTest, ASmallAdStaysHiddenUntilItsPictureIsHereThenShowsIt) {
  startEngine(kSmallAdScene);
  runFrames(1);
  EXPECT_EQ(adImage()->getComponent<Image>()->color, (Color{1, 1, 1, 0}));
  EXPECT_TRUE(childrenHidden(adImage()));
  // With the first frame this stays just short of the one second that the view waits before its
  // request.
  runSeconds(0.9f);
  EXPECT_TRUE(ads.requestedIds().empty()) << "the request waits a second";
  ASSERT_TRUE(waitForLog("Operation has been finished."));
  EXPECT_EQ(ads.requestedIds(), std::vector<std::string>{"1"});
  EXPECT_TRUE(childrenActive(adImage()));
  EXPECT_EQ(adImage()->getComponent<Image>()->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(find("/Menu/SmallAd/AdImage/AdTitle")->getComponent<Text>()->text, "Dust Rally");
  const Picture* shown = adImage()->getComponent<Image>()->sprite;
  ASSERT_NE(shown, nullptr);
  // The sprite is read from the cached file, not straight from the reply.
  EXPECT_EQ(shown->file, engine().system<NetService>().images().cachePath(ads.server.url("/ad.png")));
  std::vector<std::string> steps;
  for (const std::string& line : Log::lines())
    if (line.starts_with("Fresh Data") || line.starts_with("Download has") || line.starts_with("Image has") ||
        line.starts_with("Operation"))
      steps.push_back(line);
  // The full sequence shows the order the view must keep: record first, then the picture, and the
  // closing line last.
  EXPECT_EQ(steps, (std::vector<std::string>{"Fresh Data" + ads.record(), "Download has been started.",
                                             "Download has been completed.", "Image has been loaded.",
                                             "Operation has been finished."}));
}

TEST_F(InHouseAdTest, APictureAlreadyInTheCacheRevealsTheNextViewWithoutADownload) {
  startEngine(kSmallAdScene);
  ASSERT_TRUE(waitForLog("Operation has been finished."));
  engine().reloadScene();
  runFrames(1);
  ASSERT_TRUE(waitForLog("Operation has been finished.", 2));
  // The second view still logs a completed download, as the next check shows, but the server was
  // asked for the picture just once.
  EXPECT_EQ(ads.pictureDownloads.load(), 1);
  EXPECT_EQ(std::count(Log::lines().begin(), Log::lines().end(), "Download has been completed."), 2);
  EXPECT_TRUE(childrenActive(adImage()));
}

struct BadReply {
  int status;
  const char* body;
  const char* logLine;
};

class InHouseAdBadReplyTest : public InHouseAdTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(InHouseAdBadReplyTest, LeavesTheViewHidden) {
  ads.answer(GetParam().status, GetParam().body);
  startEngine(kSmallAdScene);
  const std::string line = GetParam().logLine;
  ASSERT_TRUE(pumpUntil([&] { return logged(line); }));
  // Gives a late reveal a few frames in which to show itself before the view is checked.
  runFrames(5);
  EXPECT_TRUE(childrenHidden(adImage()));
  EXPECT_FALSE(logged("Download has been started."));
}

INSTANTIATE_TEST_SUITE_P(Replies, InHouseAdBadReplyTest,
                         ::testing::Values(BadReply{200, "<html>offline</html>", "In-house ad reply unreadable"},
                                           BadReply{200, "", "In-house ad reply unreadable"},
                                           BadReply{200, "[1, 2]", "In-house ad reply unreadable"},
                                           BadReply{404, "{}", "Erro: HTTP status 404"}));

TEST_F(InHouseAdTest, APictureThatCannotBeDownloadedIsLoggedAndTheViewStaysHidden) {
  ads.answer(200, ads.record("/missing.png"));
  startEngine(kSmallAdScene);
  ASSERT_TRUE(waitForLog("Operation has been finished."));
  EXPECT_TRUE(logged("Got error : HTTP status 404"));
  EXPECT_TRUE(childrenHidden(adImage()));
  // The text is filled in from the record before the picture is fetched, so it is set even though
  // the view stays hidden.
  EXPECT_EQ(find("/Menu/SmallAd/AdImage/AdTitle")->getComponent<Text>()->text, "Dust Rally");
}

// The record came over https; a picture named over plain http could be swapped on the way.
TEST_F(InHouseAdTest, AnHttpPictureNamedByAnHttpsRecordIsRefusedAndTheViewStaysHidden) {
  std::string record = ads.record();
  record.replace(record.find("https://"), 8, "http://");
  ads.answer(200, record);
  startEngine(kSmallAdScene);
  ASSERT_TRUE(waitForLog("Operation has been finished."));
  EXPECT_TRUE(logged("Got error : refused: http://")) << "through the picture kit's error notification";
  EXPECT_FALSE(logged("Download has been completed."));
  EXPECT_EQ(ads.pictureDownloads.load(), 0);
  EXPECT_TRUE(childrenHidden(adImage()));
}

// A 50 MB reply, made here: its log line keeps the first 4 KB and says how long it was.
TEST_F(InHouseAdTest, AHugeReplyIsLoggedByItsFirstFourKilobytesAndItsLength) {
  // Trailing spaces are allowed after a JSON value, so the reply becomes huge but stays a valid
  // record.
  ads.answer(200, ads.record() + std::string(size_t{50} << 20, ' '));
  startEngine(kSmallAdScene);
  ASSERT_TRUE(waitForLog("Operation has been finished."));
  const std::string length = "... (" + std::to_string(ads.record().size() + (size_t{50} << 20)) + " bytes)";
  // "Fresh Data" takes 10 characters and the reply's start 4096, then comes the note with the full
  // length. That makes 4126 with an eight-digit size, below the limit of 4200 checked for each
  // line.
  const std::string expected = ("Fresh Data" + ads.record() + std::string(4096, ' ')).substr(0, 10 + 4096) + length;
  EXPECT_EQ(std::count(Log::lines().begin(), Log::lines().end(), expected), 1);
  for (const std::string& line : Log::lines()) EXPECT_LE(line.size(), 4200u);
  EXPECT_TRUE(childrenActive(adImage())) << "the record itself still reads";
}

TEST_F(InHouseAdTest, ATapBeforeTheRecordHasArrivedDoesNothing) {
  startEngine(kSmallAdScene);
  runFrames(1);
  // One frame in, the request has not even been sent, so there is no address to open.
  find("/Menu/SmallAd")->getComponent<InHouseAdSmall>()->OpenURL();
  EXPECT_FALSE(logged("UrlOpener"));
}

TEST_F(InHouseAdTest, TwoFullScreenAdsLoadAndShowIndependently) {
  startEngine(kEmptyScene);
  InHouseAdManager::SharedInstance()->ShowFullScreenAd();
  InHouseAdManager::SharedInstance()->ShowFullScreenAd();
  ASSERT_TRUE(waitForLog("Operation has been finished.", 2));
  EXPECT_EQ(ads.requestedIds(), (std::vector<std::string>{"2", "2"}));
  std::vector<InHouseAdFullScreen*> views;
  // Both overlays have the same name and find returns a single object, so the views are collected
  // by type.
  engine().forEachComponent([&](Component& c) {
    if (auto* v = dynamic_cast<InHouseAdFullScreen*>(&c)) views.push_back(v);
  });
  ASSERT_EQ(views.size(), 2u);
  for (InHouseAdFullScreen* view : views) {
    EXPECT_TRUE(childrenActive(&view->object()));
    EXPECT_EQ(view->inhouseAdTitleText->text, "Dust Rally");
    EXPECT_EQ(view->inhouseAdDscriptionText->text, "Race the desert");
  }
  EXPECT_TRUE(logged(ads.record()));
}

TEST_F(InHouseAdTest, TappingAFullScreenAdOpensItsStorePageAndRemovesTheOverlay) {
  startEngine(kEmptyScene);
  InHouseAdManager::SharedInstance()->ShowFullScreenAd();
  ASSERT_TRUE(waitForLog("Operation has been finished."));
  Object* overlay = find("/InHouseFullScreenAdCanvas");
  overlay->getComponent<InHouseAdFullScreen>()->OpenURL();
  EXPECT_TRUE(logged("UrlOpener: headless, not opening market://details?id=rally"));
  // The overlay is switched off at once but destroyed about a second later: find still returns it
  // after 0.9 s and no longer after 1.1 s.
  EXPECT_FALSE(overlay->activeSelf());
  runSeconds(0.9f);
  EXPECT_NE(find("/InHouseFullScreenAdCanvas"), nullptr);
  runSeconds(0.2f);
  EXPECT_EQ(find("/InHouseFullScreenAdCanvas"), nullptr);
}

TEST_F(InHouseAdTest, AFullScreenAdClosedBeforeItsReplyArrivesIgnoresTheReply) {
  ads.held = true;
  startEngine(kEmptyScene);
  InHouseAdManager::SharedInstance()->ShowFullScreenAd();
  // Past the one-second wait, so the request is already on its way when the ad is closed.
  runSeconds(1.1f);
  find("/InHouseFullScreenAdCanvas")->getComponent<InHouseAdFullScreen>()->ClosePressed();
  // Past the delayed removal, so the reply comes back to a view that no longer exists.
  runSeconds(1.1f);
  ASSERT_EQ(find("/InHouseFullScreenAdCanvas"), nullptr);
  ads.held = false;
  // Shows that the reply did arrive; without this the checks below would pass simply because
  // nothing had happened yet.
  ASSERT_TRUE(waitForLog("All OK"));
  runFrames(5);
  EXPECT_FALSE(logged(ads.record()));
  EXPECT_FALSE(logged("Download has been started."));
}

TEST_F(InHouseAdTest, AFullScreenAdWhileOfflineStaysHiddenUntilTheSceneChanges) {
  // Replaces the settings from SetUp with an address on this machine where no server of this test
  // listens, so the request fails without leaving the host.
  writeSettings("\"BaseURL\": \"https://127.0.0.1:9/api/\"");
  assets.addScene("other.json", kEmptyScene);
  startEngine(kEmptyScene);
  InHouseAdManager::SharedInstance()->ShowFullScreenAd();
  ASSERT_TRUE(pumpUntil([] { return logged("Erro: "); }));
  Object* overlay = find("/InHouseFullScreenAdCanvas");
  ASSERT_NE(overlay, nullptr);
  // The overlay itself stays active and only its children are hidden, so nothing of it is seen. It
  // belongs to the scene and goes when the scene changes.
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_TRUE(childrenHidden(overlay));
  engine().loadScene(0);
  runFrames(1);
  EXPECT_EQ(find("/InHouseFullScreenAdCanvas"), nullptr);
}

}  // namespace
}  // namespace dl::test
