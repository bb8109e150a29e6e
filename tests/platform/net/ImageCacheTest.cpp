/*
 * Loads pictures through an image cache from a loopback HTTPS server and checks two results: the
 * order of the notifications and what is left on disk. The fixture registers its replies, starts
 * the server, and gives the cache a client and a fresh folder. A load only requests; the
 * notifications arrive while the client is polled, so the tests pump the client until a recorder
 * has heard "ended". Several tests write into the cache folder before loading, or stop the server
 * between loads, to tell a picture served from disk from one fetched again.
 */
#include "platform/net/ImageCache.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/net/LoopbackServer.h"

namespace dl {
namespace {

using test::pumpUntil;

// Alpha runs 255, 128, 0, 255 over the four pixels, and the blue one keeps its colour under alpha
// 0. A decoder that premultiplied or dropped hidden colours would change these bytes and fail
// expectTestPicture.
DecodedImage testPicture() {
  return {2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255}};
}

std::string encodePng(const DecodedImage& image) {
  std::string png;
  // stb takes a plain function pointer, so the lambda captures nothing and reaches the string
  // through `context`. It appends, so output handed over in several pieces still joins up in
  // order.
  auto append = [](void* context, void* data, int size) {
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

  // The callbacks hold `this`, so the recorder has to stay at its address for as long as
  // notifications can still arrive.
  ImageListener listener() {
    return {[this] { events.push_back("started"); }, [](int) {},
            [this] {
              events.push_back("downloaded");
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

// A PNG whose header claims width x height, with a 1 x 1 picture's data behind it: the
// size is refused from the header, before a byte is decoded (the whole picture, 8192
// pixels square, would decode to 268 MB).
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string png = encodePng({1, 1, {1, 2, 3, 255}});
  // The PNG signature takes 8 bytes and the first chunk's length and type 8 more, so width starts
  // at byte 16 and height at 20, both big-endian. For 8192 (0x2000) the four bytes written are 0,
  // 0, 0x20, 0.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

const std::vector<std::string> kSuccess = {"started", "downloaded", "loaded", "ended"};

class ImageCacheTest : public ::testing::Test {
 protected:
  // Routes have to be in place before start(). The too-wide picture is a genuine PNG of 8193
  // pixels in one row, so its width is what stands out, not its pixel count; the long reply is 8
  // MiB plus one byte.
  ImageCacheTest() {
    serve("/ad.png", encodePng(testPicture()));
    serve("/not-an-image", "<html>offline</html>");
    serve("/too-wide.png", encodePng({8193, 1, std::vector<std::uint8_t>(8193 * 4, 7)}));
    serve("/huge.png", pngClaiming(8192, 8192));
    serve("/long.bin", std::string((size_t{8} << 20) + 1, 'x'));
    server.start();
  }

  // The handler runs later on the server's side and therefore owns a copy of the body. Even the
  // HTML reply is labelled image/png, so the content type does not give it away.
  void serve(const std::string& path, std::string body) {
    server.routes().Get(path, [body](const httplib::Request&, httplib::Response& r) { r.set_content(body, "image/png"); });
  }

  static HttpSettings trusting() {
    HttpSettings settings;
    settings.caFile = test::trustedCertificate().cert.string();
    return settings;
  }

  // Returns only after "ended" or the time limit. On the limit the expectation fails but the
  // recorder still comes back, so the caller's comparison shows how far the load got.
  Recorder load(const std::string& path, bool cacheOnDisk = true) {
    Recorder recorder;
    Ticket ticket = cache.load({server.url(path), cacheOnDisk}, recorder.listener());
    EXPECT_TRUE(pumpUntil(client, [&] { return recorder.ended(); })) << "load of " << path << " never ended";
    return recorder;
  }

  std::filesystem::path keptFile(const std::string& path) const { return cache.cachePath(server.url(path)); }

  // Members are destroyed in reverse order: the cache goes before the client it uses, and the
  // folder goes last.
  test::TempDir dir;
  test::LoopbackServer server;
  HttpClient client{trusting()};
  ImageCache cache{client, dir.path() / "images"};
};

void expectTestPicture(const Recorder& recorder) {
  // ASSERT leaves only this helper, which is enough to keep the lines below from reading an empty
  // optional.
  ASSERT_TRUE(recorder.image);
  EXPECT_EQ(recorder.image->width, 2);
  EXPECT_EQ(recorder.image->height, 2);
  EXPECT_EQ(recorder.image->rgba, testPicture().rgba);
}

TEST_F(ImageCacheTest, DownloadedPictureIsDecodedAndKeptOnDisk) {
  const Recorder recorder = load("/ad.png");
  EXPECT_EQ(recorder.events, kSuccess);
  expectTestPicture(recorder);
  EXPECT_EQ(readAll(keptFile("/ad.png")), encodePng(testPicture()));
}

TEST_F(ImageCacheTest, KeptPictureIsServedWithoutTheNetworkAndStillReportsDownloaded) {
  load("/ad.png");
  // With the server gone, a second success can only come from the file the first load kept.
  server.stop();
  const Recorder recorder = load("/ad.png");
  EXPECT_EQ(recorder.events, kSuccess) << recorder.message;
  expectTestPicture(recorder);
}

TEST_F(ImageCacheTest, KeptPictureThatNoLongerDecodesIsFetchedAgain) {
  // Nothing has been loaded yet, so the folder may not exist and the stream below would fail to
  // open its file.
  std::filesystem::create_directories(keptFile("/ad.png").parent_path());
  std::ofstream(keptFile("/ad.png")) << "half a picture";
  const Recorder recorder = load("/ad.png");
  // The broken file must stay invisible to the listener: no "decode error" and no second "started"
  // before the picture arrives.
  EXPECT_EQ(recorder.events, kSuccess);
  expectTestPicture(recorder);
  EXPECT_EQ(readAll(keptFile("/ad.png")), encodePng(testPicture()));
}

TEST_F(ImageCacheTest, PictureLoadedWithoutCachingIsNotKept) {
  EXPECT_EQ(load("/ad.png", false).events, kSuccess);
  EXPECT_FALSE(std::filesystem::exists(keptFile("/ad.png")));
  server.stop();
  // A second load with the server stopped shows that the first left no copy to fall back on.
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
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "decode error", "ended"}));
  EXPECT_FALSE(recorder.message.empty());
  EXPECT_FALSE(std::filesystem::exists(keptFile(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Replies, ImageCacheDecodeTest, ::testing::Values("/not-an-image", "/too-wide.png", "/huge.png"));

TEST_F(ImageCacheTest, APictureOfTooManyPixelsIsRefusedFromItsHeader) {
  const Recorder recorder = load("/huge.png");
  // 8192 x 8192 is 67108864 pixels, sixteen times the 4194304 allowed, while each side alone is
  // within the 8192 that the too-wide reply exceeds by one.
  EXPECT_NE(recorder.message.find("8192 x 8192 is more than 4194304 pixels"), std::string::npos) << recorder.message;
}

TEST_F(ImageCacheTest, AReplyTooLongForAPictureIsADownloadError) {
  const Recorder recorder = load("/long.bin");
  // The refusal counts as a download error, not a decode error: the reply is given up for its
  // length before "downloaded" is reported.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "download error", "ended"}));
  EXPECT_FALSE(std::filesystem::exists(keptFile("/long.bin")));
}

// Kept pictures are outside input too: one that is not a plain file of a picture's size
// is dropped and fetched again.
TEST_F(ImageCacheTest, AKeptPictureTooLongToBeOneIsFetchedAgain) {
  std::filesystem::create_directories(keptFile("/ad.png").parent_path());
  std::ofstream(keptFile("/ad.png")) << std::string((size_t{8} << 20) + 1, 'x');
  const Recorder recorder = load("/ad.png");
  EXPECT_EQ(recorder.events, kSuccess);
  EXPECT_EQ(readAll(keptFile("/ad.png")), encodePng(testPicture()));
}

TEST_F(ImageCacheTest, TheKeptPicturesStayWithinTheirCountOldestDroppedFirst) {
  const std::filesystem::path folder = keptFile("/ad.png").parent_path();
  std::filesystem::create_directories(folder);
  // Explicit times one second apart make old-0 the oldest and old-299 the newest; files written in
  // a quick loop could otherwise share a timestamp.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  for (int i = 0; i < 300; ++i) {
    const std::filesystem::path file = folder / ("old-" + std::to_string(i));
    std::ofstream(file) << "picture";
    std::filesystem::last_write_time(file, old + std::chrono::seconds(i));
  }
  EXPECT_EQ(load("/ad.png").events, kSuccess);
  size_t kept = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++kept;
  // The load brings the count to 301, so 45 files have to go to reach 256: old-0 to old-44.
  EXPECT_EQ(kept, 256u);
  EXPECT_TRUE(std::filesystem::exists(keptFile("/ad.png")));
  EXPECT_FALSE(std::filesystem::exists(folder / "old-44")) << "the oldest go first";
  EXPECT_TRUE(std::filesystem::exists(folder / "old-45"));
}

TEST_F(ImageCacheTest, CancelledLoadReportsNothingMore) {
  Recorder silenced;
  Ticket before = cache.load({server.url("/ad.png")}, silenced.listener());
  before.cancel();
  Recorder midway;
  Ticket during = cache.load({server.url("/ad.png")}, midway.listener());
  // The ticket exists only once load() has returned. Setting it here is early enough because
  // notifications wait for the client to be polled.
  midway.ticket = &during;
  Recorder witness;
  Ticket after = cache.load({server.url("/ad.png")}, witness.listener());
  // A cancelled load never reports "ended", so neither of the first two can be waited for. The
  // third, requested last, shows when the client has got through the work, and the extra polls
  // give stray notifications time to show up.
  ASSERT_TRUE(pumpUntil(client, [&] { return witness.ended(); }));
  for (int frame = 0; frame < 20; ++frame) client.poll();
  EXPECT_TRUE(silenced.events.empty());
  EXPECT_EQ(midway.events, (std::vector<std::string>{"started", "downloaded"}));
}

}  // namespace
}  // namespace dl
