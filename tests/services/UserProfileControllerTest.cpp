/*
 * Walks the profile screen through first setup, picture choice and a later visit, checking both
 * the saved keys and what the card shows. The screen starts inactive, so a test can store a name
 * or picture number before openScreen activates it and lets the controller start. On a first run
 * the name panel comes first, saving the name brings up the picture panel, and saving the picture
 * closes it and refreshes the card. Panels, tiles and markers are looked up by scene path, so the
 * paths in the helpers must match the scene text.
 */
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "services/ServicesFixture.h"
#include "services/UserProfileController.h"

namespace dl::test {
namespace {

// Three tiles and three markers stand against two picture files, which leaves the last tile as the
// case without a picture.
const char* const kProfileScene = R"({"objects": [{"name": "Profile", "active": false, "components": [
  {"type": "UserProfileController", "usernameInputField": "/Profile/UsernamePanel/NameField",
   "usernamePanel": "/Profile/UsernamePanel", "picPanel": "/Profile/PicturePanel",
   "selectedPicturesParent": "/Profile/PicturePanel/Markers", "profilePicturesParent": "/Profile/PicturePanel/Tiles",
   "UserProfilePicture": "/Profile/Card/UserPicture", "UserNameText": "/Profile/Card/UserName"}], "children": [
  {"name": "Card", "children": [{"name": "UserPicture", "components": [{"type": "Image"}]},
                                {"name": "UserName", "components": [{"type": "Text"}]}]},
  {"name": "UsernamePanel", "active": false, "children": [{"name": "NameField", "components": [{"type": "InputField"}]}]},
  {"name": "PicturePanel", "active": false, "children": [
    {"name": "Markers", "children": [{"name": "M0", "active": false}, {"name": "M1", "active": false},
                                     {"name": "M2", "active": false}]},
    {"name": "Tiles", "children": [{"name": "T0", "components": [{"type": "Image"}]},
                                   {"name": "T1", "components": [{"type": "Image"}]},
                                   {"name": "T2", "components": [{"type": "Image"}]}]}]}]}]})";

class UserProfileControllerTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The contents are not a real image; the tests compare sprite names and never look at pixels.
    assets.write("resources/ProfilePictures/0.png", "png");
    assets.write("resources/ProfilePictures/1.png", "png");
    startEngine(kProfileScene);
    profile = find("/Profile")->getComponent<UserProfileController>();
  }

  // Saved keys must be set before this call, because the controller reads them as it starts.
  void openScreen() {
    find("/Profile")->setActive(true);
    runFrames(1);
  }
  bool active(const std::string& path) { return find(path)->activeInHierarchy(); }
  std::string pictureOf(const std::string& path) {
    const Picture* p = find(path)->getComponent<Image>()->sprite;
    return p ? p->name : "none";
  }
  std::string shownName() { return find("/Profile/Card/UserName")->getComponent<Text>()->text; }
  // Reads each marker's own flag, not its state in the hierarchy: the picture panel is still
  // hidden when the selection test runs, so every marker would count as inactive there.
  std::vector<bool> markers() {
    return {find("/Profile/PicturePanel/Markers/M0")->activeSelf(),
            find("/Profile/PicturePanel/Markers/M1")->activeSelf(),
            find("/Profile/PicturePanel/Markers/M2")->activeSelf()};
  }

  UserProfileController* profile = nullptr;
};

TEST_F(UserProfileControllerTest, TheFirstRunAsksForANameThenAPicture) {
  openScreen();
  EXPECT_TRUE(active("/Profile/UsernamePanel"));
  EXPECT_FALSE(active("/Profile/PicturePanel"));
  find("/Profile/UsernamePanel/NameField")->getComponent<InputField>()->setText("Dusty");
  profile->SaveUsername();
  EXPECT_EQ(Keys::profileUsername.get(""), "Dusty");
  EXPECT_FALSE(active("/Profile/UsernamePanel"));
  EXPECT_TRUE(active("/Profile/PicturePanel"));
  EXPECT_EQ(shownName(), "Player") << "the card is refreshed only when the picture is saved";
  // No picture was chosen, so number 0 is what gets saved.
  profile->SavePicture();
  EXPECT_EQ(Keys::profileUserpic.get(), 0);
  EXPECT_EQ(shownName(), "Dusty");
  EXPECT_EQ(pictureOf("/Profile/Card/UserPicture"), "ProfilePictures/0");
  EXPECT_FALSE(active("/Profile/UsernamePanel"));
  EXPECT_FALSE(active("/Profile/PicturePanel"));
}

TEST_F(UserProfileControllerTest, OnlyAnExactlyEmptyNameBecomesPlayer) {
  openScreen();
  // Three spaces are kept as typed, since the fallback name is used for a zero-length text and
  // nothing is trimmed.
  for (auto [typed, saved] : {std::pair{"", "Player"}, std::pair{"   ", "   "}, std::pair{"Rex", "Rex"}}) {
    find("/Profile/UsernamePanel/NameField")->getComponent<InputField>()->setText(typed);
    profile->SaveUsername();
    EXPECT_EQ(Keys::profileUsername.get(""), saved) << '"' << typed << '"';
  }
}

TEST_F(UserProfileControllerTest, TilesArePicturedByChildOrderAndAMissingPictureLeavesATileBlank) {
  openScreen();
  EXPECT_EQ(pictureOf("/Profile/PicturePanel/Tiles/T0"), "ProfilePictures/0");
  EXPECT_EQ(pictureOf("/Profile/PicturePanel/Tiles/T1"), "ProfilePictures/1");
  EXPECT_EQ(pictureOf("/Profile/PicturePanel/Tiles/T2"), "none");
  // The log line shows that the third tile was reached and left blank, not skipped because the
  // loop stopped early.
  EXPECT_TRUE(logged("SettingPic: 2"));
}

TEST_F(UserProfileControllerTest, ChoosingAPictureMarksOnlyItAndANumberWithoutAMarkerClearsThemAll) {
  openScreen();
  profile->selectPicture(1);
  EXPECT_EQ(markers(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(profile->selectedPictureNumber, 1);
  // Marker indexes run from 0 to 2, so 3 and -1 lie just past either end. The markers go dark but
  // the chosen number stays 1, and that is what SavePicture stores afterwards.
  for (int outside : {3, -1}) {
    profile->selectPicture(outside);
    EXPECT_EQ(markers(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(profile->selectedPictureNumber, 1);
  }
  profile->SavePicture();
  EXPECT_EQ(Keys::profileUserpic.get(), 1);
}

TEST_F(UserProfileControllerTest, AReturningPlayerSeesTheSavedProfileWithoutSetup) {
  Keys::profileUsername.set("Rex");
  Keys::profileUserpic.set(1);
  openScreen();
  EXPECT_FALSE(active("/Profile/UsernamePanel"));
  EXPECT_FALSE(active("/Profile/PicturePanel"));
  EXPECT_EQ(find("/Profile/UsernamePanel/NameField")->getComponent<InputField>()->text, "Rex");
  EXPECT_EQ(shownName(), "Rex");
  EXPECT_EQ(pictureOf("/Profile/Card/UserPicture"), "ProfilePictures/1");
}

TEST_F(UserProfileControllerTest, ASavedPictureNumberWithoutAPictureShowsNone) {
  // With pictures 0 and 1 on disk, number 9 finds nothing, and the card ends up with a null
  // sprite.
  Keys::profileUserpic.set(9);
  openScreen();
  EXPECT_EQ(pictureOf("/Profile/Card/UserPicture"), "none");
}

}  // namespace
}  // namespace dl::test
