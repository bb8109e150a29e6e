#pragma once
// Downloads pictures (ad banners and the like) over the shared HttpClient, keeps
// them on disk so the next session shows them without the network, and decodes
// them into RGBA pixels. Reading, decoding and writing run on the network
// worker; every notification arrives on the main thread from HttpClient::poll().
// Pictures come from outside: a file or reply past 8 MB, or a picture of more than
// 4 million pixels (read from its header, before decoding), is refused; the kept
// pictures stay within 256 files and 64 MB, the oldest dropped first.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/Ticket.h"

namespace dl {

/// Decoded picture: width * height pixels, four bytes (RGBA) each, top row first.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

enum class ImageFailure { Download, Decode };

/// What a picture load reports, every member optional. Order: started, then any
/// number of progress reports, then either downloaded + loaded or error, and
/// ended last. A picture found on disk still reports downloaded. Cancelling the
/// load's ticket silences all of them.
struct ImageListener {
  std::function<void()> started;
  std::function<void(int percent)> progress;
  std::function<void()> downloaded;  // the picture is here and decodes
  std::function<void(const DecodedImage&)> loaded;
  std::function<void(ImageFailure, const std::string& message)> error;
  std::function<void()> ended;
};

struct ImageRequest {
  std::string url;
  bool cacheOnDisk = true;  // false: always download, keep nothing
  bool httpsOnly = false;   // an address that is not https is refused (a download error), never fetched
};

class ImageCache {
 public:
  /// `http` must outlive every load; `folder` is created on the first write.
  ImageCache(HttpClient& http, std::filesystem::path folder);

  [[nodiscard]] Ticket load(ImageRequest request, ImageListener listener);

  /// Where the picture of `url` is kept: the folder plus the address's SHA-256 in hex.
  std::filesystem::path cachePath(const std::string& url) const;

 private:
  HttpClient& http_;
  std::filesystem::path folder_;
};

}  // namespace dl
