// The player's profile as the stored keys and the profile screen's controls shape it:
// each input is a list of steps (a byte for the step, then what it takes), so the
// fuzzer can grow sequences — a stored name of any text and a stored picture number of
// any value, typing and erasing in the name field, choosing and saving a picture,
// saving the name, the screen shown again — and every step keeps the screen whole.
#include <cstring>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Store.h"
#include "platform/ui/InputField.h"
#include "services/UserProfileController.h"

namespace {

constexpr const char* kScene = R"({"objects": [{"name": "Profile", "components": [{"type": "UserProfileController",
    "usernameInputField": "/Profile/Field", "UserNameText": "/Profile/Name", "UserProfilePicture": "/Profile/Picture",
    "usernamePanel": "/Profile/Step1", "picPanel": "/Profile/Step2", "selectedPicturesParent": "/Profile/Markers",
    "profilePicturesParent": "/Profile/Tiles"}],
  "children": [{"name": "Field", "components": [{"type": "InputField", "characterLimit": 20}]},
               {"name": "Name", "components": [{"type": "Text"}]}, {"name": "Picture", "components": [{"type": "Image"}]},
               {"name": "Step1"}, {"name": "Step2"},
               {"name": "Markers", "children": [{"name": "M0"}, {"name": "M1"}, {"name": "M2"}]},
               {"name": "Tiles", "children": [{"name": "T0", "components": [{"type": "Image"}]},
                                              {"name": "T1", "components": [{"type": "Image"}]}]}]}]})";

// The rest of an input, read a piece at a time.
struct Steps {
  const uint8_t* at;
  const uint8_t* end;
  bool more() const { return at < end; }
  uint8_t byte() { return at < end ? *at++ : 0; }
  int number() {
    int n = 0;
    const size_t take = std::min<size_t>(sizeof n, static_cast<size_t>(end - at));
    std::memcpy(&n, at, take);
    at += take;
    return n;
  }
  std::string text() {
    const size_t take = std::min<size_t>(byte(), static_cast<size_t>(end - at));
    std::string out(reinterpret_cast<const char*>(at), take);
    at += take;
    return out;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Engine& engine = dl::fuzz::engine();
  static const auto scene = [] {
    const auto file = dl::fuzz::workDir() / "profile.json";
    dl::fuzz::writeFile(file, kScene);
    return file;
  }();
  engine.store().clear();
  engine.loadSceneNow(scene);
  engine.tick(1.0f / 60);
  auto* profile = engine.activeScene()->find("/Profile")->getComponent<UserProfileController>();
  auto* field = engine.activeScene()->find("/Profile/Field")->getComponent<dl::InputField>();
  Steps steps{data, data + size};
  while (steps.more()) {
    switch (steps.byte() % 9) {
      case 0: engine.store().setString("profile_username", steps.text()); break;
      case 1: engine.store().setInt("profile_userpic", steps.number()); break;
      case 2: field->type(steps.text()); break;
      case 3: field->endEdit(); break;
      case 4: profile->selectPicture(steps.number()); break;
      case 5: profile->SavePicture(); break;
      case 6:  // a name saved from the field is never empty
        profile->SaveUsername();
        if (engine.store().getString("profile_username", "").empty()) __builtin_trap();
        break;
      case 7: profile->LoadUserPicture(); break;
      default:  // the screen opened again on what is stored now
        engine.loadSceneNow(scene);
        engine.tick(1.0f / 60);
        profile = engine.activeScene()->find("/Profile")->getComponent<UserProfileController>();
        field = engine.activeScene()->find("/Profile/Field")->getComponent<dl::InputField>();
        break;
    }
    engine.tick(1.0f / 60);
  }
  dl::Log::clear();
  return 0;
}
