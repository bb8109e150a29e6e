#pragma once
// The engine's one HTTP client and picture cache, pumped once per frame so that
// every reply reaches its callback on the main thread between updates.
//
//   dl::NetService& net = engine.system<dl::NetService>();
//   net.configure(settings);               // optional, before the first request
//   Ticket t = net.http().get({url}, done);
#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageCache.h"

namespace dl {

class NetService : public EngineSystem {
 public:
  NetService();

  /// Takes effect only before the client is made; returns false, changing nothing, after.
  bool configure(HttpSettings settings, std::filesystem::path imageFolder);
  /// Whether the client exists, so that settings can no longer change.
  bool started() const { return http_ != nullptr; }

  HttpClient& http();
  /// Pictures kept under `imageFolder` (by default the cache directory's "images").
  ImageCache& images();

  void frame(float dt) override;

 private:
  HttpSettings settings_;
  std::filesystem::path imageFolder_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<ImageCache> images_;  // refers to http_, so it goes first
};

}  // namespace dl
