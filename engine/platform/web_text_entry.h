// The browser build's text entry: the page's input element over the focused field
// (app/web_text_entry.js). The page opens it during the tap on a field, from the rectangles
// published here, so a phone shows its keyboard; what the player types there, composition
// included, becomes the field's text.
#pragma once

#include <string>

#include "engine/platform/text_entry_host.h"

namespace engine {

class WebTextEntry : public TextEntryHost {
public:
    TypingEnd sync(const std::vector<TextFieldView>& shown, InputField* focused,
              const ScreenRect& focused_rect, const ScreenSize& screen) override;

private:
    void close();
    std::string published_;        // the fields last handed to the page
    const InputField* open_for_ = nullptr; // compared, never followed: the field may be gone
    std::string opened_;           // the field's description when the input was opened for it
    std::string text_;             // the text both sides agree on
};

} // namespace engine
