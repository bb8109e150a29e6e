/*
 * Leads the player through naming and picture choice and shows the saved result. The saved keys
 * link the steps: SaveUsername stores the name and opens the picture panel, selectPicture only
 * remembers a choice, and SavePicture stores it, refreshes the display and closes both panels.
 * Each bound reference is checked before use, so a scene may leave some of them out.
 */
#include "services/UserProfileController.h"

#include "core/SavedKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"

namespace {

// Null when the game ships no picture of that number.
const dl::Picture* profilePicture(int number) {
  return dl::Engine::current().resources().picture("ProfilePictures/" + std::to_string(number));
}

void setActive(const dl::Ref<dl::Object>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void UserProfileController::onEnable() {
  LoadSelectionPictures();
  LoadUserPicture();
}

// An empty saved name is the mark of a first use. SaveUsername never stores an empty one, so setup
// opens by itself only until a name has been saved.
void UserProfileController::start() {
  std::string saved = Keys::profileUsername.get("");
  if (usernameInputField) usernameInputField->setText(saved);
  if (saved.empty())
    ShowUserProfileSetup();
  else
    HideUserProfileSetup();
}

void UserProfileController::LoadSelectionPictures() {
  if (!profilePicturesParent) return;
  for (size_t n = 0; n < profilePicturesParent->childCount(); ++n) {
    dl::Log::write("SettingPic: " + std::to_string(n));
    // The child's position is its picture number: tile 0 gets "ProfilePictures/0". A child without
    // an image is skipped but still uses up its number.
    if (auto* image = profilePicturesParent->child(n)->getComponent<dl::Image>())
      image->sprite = profilePicture(static_cast<int>(n));
  }
}

void UserProfileController::LoadUserPicture() {
  // "Player" is the fallback for display only; nothing is saved here, so start still sees an empty
  // name and opens the setup.
  if (UserNameText) UserNameText->text = Keys::profileUsername.get("Player");
  if (UserProfilePicture) UserProfilePicture->sprite = profilePicture(Keys::profileUserpic.get());
}

void UserProfileController::ShowUserProfileSetup() {
  setActive(usernamePanel, true);
  setActive(picPanel, false);
}

void UserProfileController::HideUserProfileSetup() {
  setActive(usernamePanel, false);
  setActive(picPanel, false);
}

// Only an exactly empty name becomes "Player"; a name of spaces stays as typed.
void UserProfileController::SaveUsername() {
  std::string name = usernameInputField ? usernameInputField->text : "";
  Keys::profileUsername.set(name.empty() ? "Player" : name);
  // The name shown in UserNameText is not refreshed at this point; that happens when SavePicture
  // calls LoadUserPicture.
  setActive(usernamePanel, false);
  setActive(picPanel, true);
}

void UserProfileController::selectPicture(int number) {
  if (!selectedPicturesParent) return;
  for (size_t i = 0; i < selectedPicturesParent->childCount(); ++i) {
    bool chosen = static_cast<int>(i) == number;
    // The number is taken over only when a marker matches. With three markers, choosing 5 switches
    // them all off and keeps the previous selection.
    if (chosen) selectedPictureNumber = number;
    selectedPicturesParent->child(i)->setActive(chosen);
  }
}

void UserProfileController::SavePicture() {
  // Stored first, because LoadUserPicture reads the number back from the saved key. If nothing was
  // picked, the field's current value is saved, 0 by default.
  Keys::profileUserpic.set(selectedPictureNumber);
  LoadUserPicture();
  HideUserProfileSetup();
}

DL_COMPONENT(UserProfileController) {
  cls.field("usernameInputField", &UserProfileController::usernameInputField)
      .field("usernamePanel", &UserProfileController::usernamePanel)
      .field("picPanel", &UserProfileController::picPanel)
      .field("selectedPicturesParent", &UserProfileController::selectedPicturesParent)
      .field("profilePicturesParent", &UserProfileController::profilePicturesParent)
      .field("UserProfilePicture", &UserProfileController::UserProfilePicture)
      .field("UserNameText", &UserProfileController::UserNameText)
      .field("selectedPictureNumber", &UserProfileController::selectedPictureNumber)
      .op("SaveUsername", &UserProfileController::SaveUsername)
      .op("selectPicture", &UserProfileController::selectPicture)
      .op("SavePicture", &UserProfileController::SavePicture)
      .op("ShowUserProfileSetup", &UserProfileController::ShowUserProfileSetup)
      .op("HideUserProfileSetup", &UserProfileController::HideUserProfileSetup)
      .op("LoadSelectionPictures", &UserProfileController::LoadSelectionPictures)
      .op("LoadUserPicture", &UserProfileController::LoadUserPicture);
}
