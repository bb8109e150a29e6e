#include "platform/net/ImageCache.h"

#include <openssl/evp.h>
#include <stb/stb_image.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/DataDir.h"
#include "platform/Log.h"

namespace dl {

namespace {

// Larger pictures would take hundreds of megabytes once decoded.
constexpr int kMaxSide = 8192;

std::string sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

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
  stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
  if (!pixels) return decodeFailure(stbi_failure_reason());
  DecodedImage image{width, height, std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
  stbi_image_free(pixels);
  return {std::move(image), {}};
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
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
  if (!error) return {};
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
  const std::optional<std::string> bytes = readFile(work.file);
  if (!bytes) return;
  work.decoded = decode(*bytes);
  if (work.decoded.image) return;
  std::error_code error;
  std::filesystem::remove(work.file, error);
}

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
