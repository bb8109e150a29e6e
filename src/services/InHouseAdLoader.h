#pragma once
// The steps both in-house ad views share: hide the view, ask the ad service for
// the slot's record, and fetch the ad's picture through the picture cache,
// revealing the view only once the picture is here. The views keep one each;
// destroying it (with its view) silences the picture's notifications.
#include <functional>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/net/Ticket.h"
#include "platform/ui/Image.h"
#include "services/InHouseAdObject.h"

class InHouseAdLoader {
 public:
  /// Makes the picture transparent white and deactivates every direct child of `root`.
  static void Conceal(dl::Image* image, dl::Object* root);
  /// Asks for ad `adId`; `onReply` gets the body only while `owner` is alive.
  static void Request(dl::Component& owner, int adId, std::function<void(const std::string& body)> onReply);
  /// The record in a reply; a reply that does not parse is logged and yields nothing.
  static std::optional<InHouseAdObject> Read(const std::string& data);
  /// The log line of a reply: `prefix` and the reply, cut to its first 4 KB (with its
  /// length) when longer, so a huge reply never fills the log on every visit.
  static std::string ReplyLogLine(const std::string& prefix, const std::string& reply);
  /// Opens the advertised game's store page.
  static void Open(const InHouseAdObject& ad);

  /// Downloads (or finds in the cache) the picture at `url` for `image`, logging each
  /// step, and activates the direct children of `root` once it is here.
  void LoadPicture(const std::string& url, dl::Ref<dl::Image> image, dl::Ref<dl::Object> root);

 private:
  dl::Ticket picture_;
};
