/*
 * Loads small pictures through ImageCache from a loopback server and checks the order of
 * notifications and what stays on disk. A Recorder turns the callbacks into a list of words, and
 * load() polls the HttpClient until "ended" is the last of them. Tests tell a disk hit from a
 * download by stopping the server between loads or by writing the kept file themselves.
 */
#include "platform/net/ImageCache.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/net/LoopbackServer.h"

namespace dl {
namespace {

using test::pumpUntil;

// Four RGBA pixels in 16 bytes. The second has an alpha of 128, so a change to partly transparent
// colours on the way would be noticed.
DecodedImage testPicture() {
  return {2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255}};
}

std::string encodePng(const DecodedImage& image) {
  std::string png;
  auto append = [](void* context, void* data, int size) {
    // The encoder may hand over its output in several pieces, so each is appended.
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  return png;
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records the notifications of one load as words; progress is left out, as how
// often it comes depends on how the bytes arrive.
struct Recorder {
  std::vector<std::string> events;
  std::optional<DecodedImage> image;
  std::string message;
  Ticket* ticket = nullptr;  // cancelled on "downloaded" when set

  ImageListener listener() {
    // The callbacks capture `this`, so a Recorder must stay in place until its load has ended or
    // been cancelled.
    return {[this] { events.push_back("started"); }, [](int) {},
            [this] {
              events.push_back("downloaded");
              // Cancels from inside a notification, while the load is still being reported.
              if (ticket) ticket->cancel();
            },
            [this](const DecodedImage& picture) {
              events.push_back("loaded");
              image = picture;
            },
            [this](ImageFailure failure, const std::string& text) {
              events.push_back(failure == ImageFailure::Download ? "download error" : "decode error");
              message = text;
            },
            [this] { events.push_back("ended"); }};
  }
  bool ended() const { return !events.empty() && events.back() == "ended"; }
};

const std::vector<std::string> kSuccess = {"started", "downloaded", "loaded", "ended"};

class ImageCacheTest : public ::testing::Test {
 protected:
  ImageCacheTest() {
    serve("/ad.png", encodePng(testPicture()));
    serve("/not-an-image", "<html>offline</html>");
    // A well-formed PNG, so its size is what makes the load fail, not its encoding.
    serve("/too-wide.png", encodePng({8193, 1, std::vector<std::uint8_t>(8193 * 4, 7)}));
    server.start();
  }

  void serve(const std::string& path, std::string body) {
    // The body is captured by copy because the handler outlives this call. The type is image/png
    // even for the HTML page, so the header does not give the bad reply away.
    server.routes().Get(path, [body](const httplib::Request&, httplib::Response& r) { r.set_content(body, "image/png"); });
  }

  static HttpSettings trusting() {
    HttpSettings settings;
    settings.caFile = test::trustedCertificate().cert.string();
    return settings;
  }

  Recorder load(const std::string& path, bool cacheOnDisk = true) {
    Recorder recorder;
    // Held to the end of the function, as the load needs its ticket until it has ended.
    Ticket ticket = cache.load({server.url(path), cacheOnDisk}, recorder.listener());
    EXPECT_TRUE(pumpUntil(client, [&] { return recorder.ended(); })) << "load of " << path << " never ended";
    return recorder;
  }

  std::filesystem::path keptFile(const std::string& path) const { return cache.cachePath(server.url(path)); }

  // The cache uses the client and a folder in `dir`, so both are declared before it and destroyed
  // after it.
  test::TempDir dir;
  test::LoopbackServer server;
  HttpClient client{trusting()};
  ImageCache cache{client, dir.path() / "images"};
};

void expectTestPicture(const Recorder& recorder) {
  // A failure here leaves just this helper; the calling test carries on.
  ASSERT_TRUE(recorder.image);
  EXPECT_EQ(recorder.image->width, 2);
  EXPECT_EQ(recorder.image->height, 2);
  EXPECT_EQ(recorder.image->rgba, testPicture().rgba);
}

TEST_F(ImageCacheTest, DownloadedPictureIsDecodedAndKeptOnDisk) {
  const Recorder recorder = load("/ad.png");
  EXPECT_EQ(recorder.events, kSuccess);
  expectTestPicture(recorder);
  // The file matches the PNG as it was served, byte for byte.
  EXPECT_EQ(readAll(keptFile("/ad.png")), encodePng(testPicture()));
}

TEST_F(ImageCacheTest, KeptPictureIsServedWithoutTheNetworkAndStillReportsDownloaded) {
  load("/ad.png");
  server.stop();
  // With the server stopped, a success can come only from the kept file.
  const Recorder recorder = load("/ad.png");
  EXPECT_EQ(recorder.events, kSuccess) << recorder.message;
  expectTestPicture(recorder);
}

TEST_F(ImageCacheTest, KeptPictureThatNoLongerDecodesIsFetchedAgain) {
  // Nothing has been loaded yet, so the folder may not exist and the stream would not create it.
  std::filesystem::create_directories(keptFile("/ad.png").parent_path());
  std::ofstream(keptFile("/ad.png")) << "half a picture";
  const Recorder recorder = load("/ad.png");
  // The failed decode of the kept file stays out of the events: the listener sees one ordinary
  // load.
  EXPECT_EQ(recorder.events, kSuccess);
  expectTestPicture(recorder);
  EXPECT_EQ(readAll(keptFile("/ad.png")), encodePng(testPicture()));
}

TEST_F(ImageCacheTest, PictureLoadedWithoutCachingIsNotKept) {
  EXPECT_EQ(load("/ad.png", false).events, kSuccess);
  EXPECT_FALSE(std::filesystem::exists(keptFile("/ad.png")));
  server.stop();
  // Fails because the first load left no copy behind, neither on disk nor in memory.
  EXPECT_EQ(load("/ad.png", false).events, (std::vector<std::string>{"started", "download error", "ended"}));
}

TEST_F(ImageCacheTest, MissingPictureReportsADownloadError) {
  const Recorder recorder = load("/missing.png");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "download error", "ended"}));
  EXPECT_NE(recorder.message.find("404"), std::string::npos) << recorder.message;
}

class ImageCacheDecodeTest : public ImageCacheTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImageCacheDecodeTest, ReplyThatIsNoUsablePictureReportsADecodeErrorAndIsNotKept) {
  const Recorder recorder = load(GetParam());
  // There is no "downloaded" here although the bytes did arrive, so that event is not reported for
  // a reply that fails to decode.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "decode error", "ended"}));
  EXPECT_FALSE(recorder.message.empty());
  EXPECT_FALSE(std::filesystem::exists(keptFile(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Replies, ImageCacheDecodeTest, ::testing::Values("/not-an-image", "/too-wide.png"));

TEST_F(ImageCacheTest, CancelledLoadReportsNothingMore) {
  Recorder silenced;
  Ticket before = cache.load({server.url("/ad.png")}, silenced.listener());
  before.cancel();
  Recorder midway;
  Ticket during = cache.load({server.url("/ad.png")}, midway.listener());
  // Can be set after load() returns because no notification comes from inside that call.
  midway.ticket = &during;
  Recorder witness;
  Ticket after = cache.load({server.url("/ad.png")}, witness.listener());
  // The third load of the same address shows that the client was polled long enough for the other
  // two to have reported.
  ASSERT_TRUE(pumpUntil(client, [&] { return witness.ended(); }));
  for (int frame = 0; frame < 20; ++frame) client.poll();
  EXPECT_TRUE(silenced.events.empty());
  // Cancelling during "downloaded" suppresses the closing "ended" as well as the picture.
  EXPECT_EQ(midway.events, (std::vector<std::string>{"started", "downloaded"}));
}

}  // namespace
}  // namespace dl
