// A platform's own text input standing in for the game's drawn input fields, so that a phone
// shows its keyboard and its typing aids (composition, suggestions) work: the page's input
// element in the browser build. The window loop tells it once a frame where the fields are and
// which one has the keyboard.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/ui_layout.h"
#include "engine/ui/input_field.h"

namespace engine {

// A shown input field as the host sees it.
struct TextFieldView {
    ScreenRect rect; // drawable pixels, y up
    std::string text;
    int character_limit = 0;
    InputContentType content_type = InputContentType::Standard;
};

// How the player left the host's input this frame, if they did.
enum class TypingEnd { None, Return, Escape };

class TextEntryHost {
public:
    virtual ~TextEntryHost() = default;
    // Once a frame, after the events: every shown field (so a tap on one can open the host's
    // input during the tap itself) and the field with the keyboard, or null. The host may change
    // the focused field's text; it says whether the player ended the typing with Return (which
    // confirms a form, as the key does) or Escape.
    virtual TypingEnd sync(const std::vector<TextFieldView>& shown, InputField* focused,
                      const ScreenRect& focused_rect, const ScreenSize& screen) = 0;
};

} // namespace engine
