#pragma once
// Types a text widget's text out again one character at a time, with the typing
// sound of the object's sound source running meanwhile.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

class TextTypeWrite : public dl::Component {
 public:
  static constexpr float kLetterSeconds = 0.09f;
  static constexpr float kDialogLetterSeconds = 0.12f;

  dl::Ref<dl::Text> txt;
  std::string story;
  dl::Ref<dl::AudioSource> audioSrc;
  bool isDialogTxt = false;

  void awake() override;
  void start() override;

  /// Types what the widget shows now, from an empty widget.
  void StartTyping();
  dl::Routine PlayText();

 private:
  void TakeStory();
};
