// The stored profile of any content (a name, then a picture number) shown by the
// profile screen, and its setup steps taken.
#include <cstring>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Store.h"
#include "services/UserProfileController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Engine& engine = dl::fuzz::engine();
  static UserProfileController* profile = [&engine] {
    const auto scene = dl::fuzz::workDir() / "profile.json";
    dl::fuzz::writeFile(scene, R"({"objects": [{"name": "Profile", "components": [{"type": "UserProfileController",
        "UserNameText": "/Profile/Name", "UserProfilePicture": "/Profile/Picture", "usernamePanel": "/Profile/Step1",
        "picPanel": "/Profile/Step2", "selectedPicturesParent": "/Profile/Markers",
        "profilePicturesParent": "/Profile/Tiles"}],
      "children": [{"name": "Name", "components": [{"type": "Text"}]}, {"name": "Picture", "components": [{"type": "Image"}]},
                   {"name": "Step1"}, {"name": "Step2"},
                   {"name": "Markers", "children": [{"name": "M0"}, {"name": "M1"}]},
                   {"name": "Tiles", "children": [{"name": "T0", "components": [{"type": "Image"}]}]}]}]})");
    engine.loadSceneNow(scene);
    engine.tick(1.0f / 60);
    return engine.activeScene()->find("/Profile")->getComponent<UserProfileController>();
  }();
  int picture = 0;
  const size_t nameSize = size >= sizeof picture ? size - sizeof picture : size;
  if (size >= sizeof picture) std::memcpy(&picture, data + nameSize, sizeof picture);
  engine.store().setString("profile_username", std::string(dl::fuzz::text(data, nameSize)));
  engine.store().setInt("profile_userpic", picture);
  profile->LoadUserPicture();
  profile->selectPicture(picture);
  profile->SavePicture();
  profile->SaveUsername();
  dl::Log::clear();
  return 0;
}
