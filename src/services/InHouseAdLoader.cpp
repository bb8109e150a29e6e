/*
 * Carries an in-house ad from request to visible picture for the views that use it. Conceal hides
 * a view, Request fetches the record, Read parses it, and LoadPicture downloads the image and
 * undoes what Conceal did. Callbacks that touch a view hold Refs and test them first, because
 * network answers may arrive after the view has gone. Only the picture's ticket is kept per
 * loader; the other steps are static.
 */
#include "services/InHouseAdLoader.h"

#include <filesystem>
#include <map>
#include <memory>

#include "platform/Log.h"
#include "platform/net/UrlOpener.h"
#include "services/BrambleSettings.h"
#include "services/WebRequestManager.h"

namespace {

void showChildren(dl::Object* root, bool show) {
  if (!root) return;
  // The root itself stays active and only its direct children are switched, so a component on the
  // root is not deactivated with them.
  for (size_t i = 0; i < root->childCount(); ++i) root->child(i)->setActive(show);
}

// Downloaded pictures stay known for the run, like the resources' own, so an image
// widget never holds a picture that has been freed.
const dl::Picture* downloadedPicture(const std::string& url) {
  static std::map<std::filesystem::path, std::unique_ptr<dl::Picture>> known;
  std::filesystem::path file = WebRequestManager::Net().images().cachePath(url);
  // Keyed by cache file, so asking again for the same file returns the same picture. A new key
  // starts as a null pointer, which the next line fills; the pointer handed out stays valid while
  // the map grows.
  auto& picture = known[file];
  if (!picture) picture = std::make_unique<dl::Picture>(dl::Picture{url, file});
  return picture.get();
}

}  // namespace

void InHouseAdLoader::Conceal(dl::Image* image, dl::Object* root) {
  if (image) image->color = {1, 1, 1, 0};
  showChildren(root, false);
}

void InHouseAdLoader::Request(dl::Component& owner, int adId, std::function<void(const std::string&)> onReply) {
  // Taken before the request starts, so the reply can tell whether the owner still exists without
  // touching it.
  dl::Ref<dl::Component> alive(&owner);
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest(std::to_string(adId),
                                                              [alive, onReply](const std::string& body) {
                                                                if (alive) onReply(body);
                                                              });
}

std::optional<InHouseAdObject> InHouseAdLoader::Read(const std::string& data) {
  std::string error;
  std::optional<InHouseAdObject> ad = InHouseAdObject::Parse(data, error);
  if (!ad) dl::Log::write("In-house ad reply unreadable: " + error);
  return ad;
}

std::string InHouseAdLoader::ReplyLogLine(const std::string& prefix, const std::string& reply) {
  constexpr std::size_t kLoggedBytes = 4096;
  // A reply of exactly 4096 bytes is logged whole; one of 5000 bytes is cut to 4096 and followed
  // by "... (5000 bytes)".
  if (reply.size() <= kLoggedBytes) return prefix + reply;
  return prefix + reply.substr(0, kLoggedBytes) + "... (" + std::to_string(reply.size()) + " bytes)";
}

void InHouseAdLoader::Open(const InHouseAdObject& ad) { dl::UrlOpener().open(ad.urlAndroid); }

void InHouseAdLoader::LoadPicture(const std::string& url, dl::Ref<dl::Image> image, dl::Ref<dl::Object> root) {
  dl::ImageListener listener;
  listener.started = [] { dl::Log::write("Download has been started."); };
  listener.progress = [](int percent) { dl::Log::write("Download progress: " + std::to_string(percent)); };
  listener.downloaded = [image, root] {
    dl::Log::write("Download has been completed.");
    // Restores the alpha that Conceal set to 0; without it the image would stay invisible even
    // with its children active.
    if (image) image->color = {1, 1, 1, 1};
    showChildren(root.get(), true);
  };
  listener.loaded = [image, url](const dl::DecodedImage&) {
    // The decoded pixels are not used here: the widget gets the run-long picture that refers to
    // the cached file.
    if (image) image->sprite = downloadedPicture(url);
    dl::Log::write("Image has been loaded.");
  };
  // Failures are only logged. Nothing here reveals the view, so an ad whose download fails stays
  // hidden.
  listener.error = [](dl::ImageFailure, const std::string& message) { dl::Log::write("Got error : " + message); };
  listener.ended = [] { dl::Log::write("Operation has been finished."); };
  // The record came over https: its picture must too, or it could be swapped on the way.
  const bool httpsOnly = BrambleSettings::Load().BaseURL.starts_with("https://");
  // The ticket goes into the member because a local one would be destroyed on return and silence
  // the listener.
  picture_ = WebRequestManager::Net().images().load({url, true, httpsOnly}, std::move(listener));
}
