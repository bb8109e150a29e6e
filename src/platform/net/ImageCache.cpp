#include "platform/net/ImageCache.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/BoundedInput.h"
#include "platform/DataDir.h"
#include "platform/Digest.h"
#include "platform/Log.h"

namespace dl {

namespace {

// Larger pictures would take hundreds of megabytes once decoded: a banner is a few
// hundred pixels across, and 4 million pixels decode to 16 MB.
constexpr int kMaxSide = 8192;
constexpr long long kMaxPixels = 4LL << 20;
// A picture's file, downloaded or kept; and the kept pictures together, the oldest
// dropped first once they pass either bound.
constexpr std::size_t kMaxPictureBytes = std::size_t{8} << 20;
constexpr std::uintmax_t kMaxCacheBytes = std::uintmax_t{64} << 20;
constexpr std::size_t kMaxCacheFiles = 256;

struct Decoded {
  std::optional<DecodedImage> image;
  std::string error;
};

Decoded decodeFailure(const std::string& why) { return {std::nullopt, "cannot decode picture: " + why}; }

Decoded decode(const std::string& bytes) {
  if (bytes.size() > INT_MAX) return decodeFailure("too many bytes");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &width, &height, &channels)) return decodeFailure(stbi_failure_reason());
  if (width > kMaxSide || height > kMaxSide) return decodeFailure("larger than 8192 pixels on a side");
  if (static_cast<long long>(width) * height > kMaxPixels)
    return decodeFailure(std::to_string(width) + " x " + std::to_string(height) + " is more than " +
                         std::to_string(kMaxPixels) + " pixels");
  stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
  if (!pixels) return decodeFailure(stbi_failure_reason());
  DecodedImage image{width, height, std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
  stbi_image_free(pixels);
  return {std::move(image), {}};
}

// The kept pictures past the bounds, oldest first, are removed: the cache never
// takes more of the disk than a few dozen banners would.
void prune(const std::filesystem::path& folder) {
  struct Kept {
    std::filesystem::path file;
    std::filesystem::file_time_type time;
    std::uintmax_t size;
  };
  std::vector<Kept> kept;
  std::uintmax_t total = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    kept.push_back({entry.path(), entry.last_write_time(error), entry.file_size(error)});
    total += kept.back().size;
  }
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.time > b.time; });
  while (!kept.empty() && (kept.size() > kMaxCacheFiles || total > kMaxCacheBytes)) {
    total -= kept.back().size;
    std::filesystem::remove(kept.back().file, error);
    kept.pop_back();
  }
}

// Written to a scratch name first, so that a crash mid-write never leaves a
// half picture under the real name.
std::string store(const std::filesystem::path& path, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  std::error_code error;
  makePrivateFolders(path.parent_path(), error);
  const std::filesystem::path scratch = path.string() + ".part" + std::to_string(counter++);
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    if (!(out << bytes) || !out.flush()) {
      std::filesystem::remove(scratch, error);
      return "cannot write " + scratch.string();
    }
  }
  std::filesystem::rename(scratch, path, error);
  if (!error) {
    prune(path.parent_path());
    return {};
  }
  std::filesystem::remove(scratch, error);
  return "cannot keep " + path.string() + ": " + error.message();
}

// Shared with the network worker: plain data only, so it may die on either thread.
struct Work {
  std::filesystem::path file;
  bool cacheOnDisk = true;
  std::string bytes;  // the downloaded reply, until decoded
  Decoded decoded;
  std::string storeError;
};

// A picture on disk that no longer decodes is dropped and fetched again.
void readCached(Work& work) {
  if (!work.cacheOnDisk) return;
  std::string why;
  const std::optional<std::string> bytes = readBoundedFile(work.file, kMaxPictureBytes, why);
  if (!bytes) {
    std::error_code error;
    if (std::filesystem::exists(work.file, error)) std::filesystem::remove(work.file, error);
    return;
  }
  work.decoded = decode(*bytes);
  if (work.decoded.image) return;
  std::error_code error;
  std::filesystem::remove(work.file, error);
}

// Only bytes that decode are stored. A failed write keeps the decoded picture, so onDecoded logs
// the problem and still reports success.
void decodeDownload(Work& work) {
  work.decoded = decode(work.bytes);
  if (work.decoded.image && work.cacheOnDisk) work.storeError = store(work.file, work.bytes);
  work.bytes.clear();
}

// Main thread only: holds the caller's callbacks, which must never die on the worker.
struct Load {
  std::string url;
  ImageListener listener;
  CancelFlagPtr flag;

  template <typename Callback, typename... Args>
  void notify(const Callback& callback, const Args&... args) const {
    // Checked again before each callback, so a listener that cancels its own ticket in
    // `downloaded` receives neither `loaded` nor `ended`.
    if (!flag->cancelled() && callback) callback(args...);
  }
  void fail(ImageFailure failure, const std::string& message) const {
    notify(listener.error, failure, message);
    notify(listener.ended);
  }
  void succeed(const DecodedImage& image) const {
    notify(listener.downloaded);
    notify(listener.loaded, image);
    notify(listener.ended);
  }
};

using LoadPtr = std::shared_ptr<const Load>;
using WorkPtr = std::shared_ptr<Work>;

void onDecoded(const Load& load, const Work& work) {
  if (!work.storeError.empty()) Log::write("ImageCache: " + work.storeError);
  if (work.decoded.image)
    load.succeed(*work.decoded.image);
  else
    load.fail(ImageFailure::Decode, work.decoded.error);
}

void download(HttpClient& http, const LoadPtr& load, const WorkPtr& work) {
  HttpRequest request(load->url);
  request.onProgress = [load](int percent) { load->notify(load->listener.progress, percent); };
  auto onReply = [&http, load, work](const HttpResult& reply) {
    if (!reply.ok) return load->fail(ImageFailure::Download, reply.error);
    if (reply.body.size() > kMaxPictureBytes)
      return load->fail(ImageFailure::Download, "a picture of more than " + std::to_string(kMaxPictureBytes) + " bytes");
    work->bytes = reply.body;
    http.runOnWorker([work] { decodeDownload(*work); }, [load, work] { onDecoded(*load, *work); }, load->flag);
  };
  http.get(std::move(request), std::move(onReply), load->flag);
}

}  // namespace

ImageCache::ImageCache(HttpClient& http, std::filesystem::path folder) : http_(http), folder_(std::move(folder)) {}

std::filesystem::path ImageCache::cachePath(const std::string& url) const { return folder_ / sha256Hex(url); }

Ticket ImageCache::load(ImageRequest request, ImageListener listener) {
  auto flag = std::make_shared<CancelFlag>();
  auto work = std::make_shared<Work>();
  work->file = cachePath(request.url);
  work->cacheOnDisk = request.cacheOnDisk && !folder_.empty();  // no folder: a run that keeps no files
  auto load = std::make_shared<const Load>(Load{std::move(request.url), std::move(listener), flag});
  if (request.httpsOnly && !load->url.starts_with("https://")) {
    std::string refused = "refused: " + load->url + " is not an https address";
    http_.runOnWorker([] {}, [load, refused] { load->fail(ImageFailure::Download, refused); }, flag);
    return Ticket(flag);
  }
  auto onChecked = [&http = http_, load, work] {
    load->notify(load->listener.started);
    if (work->decoded.image)
      load->succeed(*work->decoded.image);
    else
      download(http, load, work);
  };
  http_.runOnWorker([work] { readCached(*work); }, std::move(onChecked), flag);
  return Ticket(flag);
}

}  // namespace dl
