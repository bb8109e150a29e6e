#include "guidance/TextTypeWrite.h"

#include "platform/Object.h"
#include "platform/Registration.h"

namespace {

// Bytes of the UTF-8 sequence that starts with `lead`.
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void TextTypeWrite::awake() { TakeStory(); }

void TextTypeWrite::start() { audioSrc = object().getComponent<dl::AudioSource>(); }

void TextTypeWrite::TakeStory() {
  txt = object().getComponent<dl::Text>();
  story = txt ? txt->text : "";
  if (txt) txt->text.clear();
}

void TextTypeWrite::StartTyping() {
  TakeStory();
  audioSrc = object().getComponent<dl::AudioSource>();
  startRoutine(PlayText());
}

// Letters are whole characters; one beyond the basic plane takes two letters' time,
// as it counts twice in the text's length.
dl::Routine TextTypeWrite::PlayText() {
  if (audioSrc) audioSrc->play();
  const float letter = isDialogTxt ? kDialogLetterSeconds : kLetterSeconds;
  const std::string typing = story;
  for (size_t i = 0; i < typing.size();) {
    size_t length = sequenceLength(static_cast<unsigned char>(typing[i]));
    if (txt) txt->text += typing.substr(i, length);
    co_await dl::WaitSeconds{length == 4 ? 2 * letter : letter};
    i += length;
  }
  if (audioSrc) audioSrc->stop();
}

DL_COMPONENT(TextTypeWrite) {
  cls.field("txt", &TextTypeWrite::txt)
      .field("story", &TextTypeWrite::story)
      .field("audioSrc", &TextTypeWrite::audioSrc)
      .field("isDialogTxt", &TextTypeWrite::isDialogTxt)
      .op("StartTyping", &TextTypeWrite::StartTyping);
}
