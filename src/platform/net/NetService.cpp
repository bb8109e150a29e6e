/*
 * Makes the client and the picture cache on first use, then polls the client each frame; http()
 * and images() both end the time for configure(), because the cache is built on the client.
 */
#include "platform/net/NetService.h"

#include "platform/DataDir.h"

namespace dl {

NetService::NetService() : imageFolder_(runCacheDir("images")) {}

bool NetService::configure(HttpSettings settings, std::filesystem::path imageFolder) {
  if (started()) return false;
  settings_ = std::move(settings);
  imageFolder_ = std::move(imageFolder);
  return true;
}

HttpClient& NetService::http() {
  if (!http_) http_ = std::make_unique<HttpClient>(settings_);
  return *http_;
}

ImageCache& NetService::images() {
  if (!images_) images_ = std::make_unique<ImageCache>(http(), imageFolder_);
  return *images_;
}

void NetService::frame(float) {
  if (http_) http_->poll();
}

}  // namespace dl
