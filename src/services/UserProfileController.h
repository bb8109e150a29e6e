#pragma once
// The player's profile: a name and a picture chosen from the numbered resource
// pictures "ProfilePictures/0", "ProfilePictures/1", ... On first use it walks the
// player through two steps (name, then picture); afterwards it only shows them.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class UserProfileController : public dl::Component {
 public:
  dl::Ref<dl::InputField> usernameInputField;
  dl::Ref<dl::Object> usernamePanel;
  dl::Ref<dl::Object> picPanel;
  dl::Ref<dl::Object> selectedPicturesParent;  // one selection marker per picture, in order
  dl::Ref<dl::Object> profilePicturesParent;   // one tile per picture, in order
  dl::Ref<dl::Image> UserProfilePicture;
  dl::Ref<dl::Text> UserNameText;
  int selectedPictureNumber = 0;

  void onEnable() override;
  void start() override;

  void SaveUsername();
  void selectPicture(int number);
  void SavePicture();
  void ShowUserProfileSetup();
  void HideUserProfileSetup();
  void LoadSelectionPictures();
  void LoadUserPicture();
};
