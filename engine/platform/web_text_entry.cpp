// The page side is app/web_text_entry.js; the calls below are app/web_library.js's.
#include "engine/platform/web_text_entry.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

extern "C" {
void vh_text_fields(const char* json);
void vh_text_entry_open(const char* json);
void vh_text_entry_set(const char* text);
// The input's value when it changed since the last call, else null (malloc'd).
char* vh_text_entry_take();
// 1 once the player pressed Enter since the input opened, 2 for Escape, else 0.
int vh_text_entry_ended();
void vh_text_entry_close();
}

namespace engine {

namespace {

nlohmann::json describe(const TextFieldView& f, const ScreenSize& screen) {
    return {{"rect", {f.rect.min.x, f.rect.min.y, f.rect.max.x, f.rect.max.y}},
            {"screen", {screen.width, screen.height}},
            {"text", f.text},
            {"limit", f.character_limit},
            {"type", enum_names(f.content_type)[size_t(f.content_type)]}};
}

} // namespace

void WebTextEntry::close() {
    if (open_for_ == nullptr)
        return;
    open_for_ = nullptr;
    vh_text_entry_close();
}

TypingEnd WebTextEntry::sync(const std::vector<TextFieldView>& shown, InputField* focused,
                        const ScreenRect& focused_rect, const ScreenSize& screen) {
    nlohmann::json all = nlohmann::json::array();
    for (const TextFieldView& f : shown)
        all.push_back(describe(f, screen));
    std::string published = all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (published != published_) {
        published_ = published;
        vh_text_fields(published_.c_str());
    }
    if (focused == nullptr) {
        close();
        return TypingEnd::None;
    }
    TextFieldView view{focused_rect, focused->text, focused->character_limit,
                       focused->content_type};
    nlohmann::json d = describe(view, screen);
    d.erase("text"); // typing changes the text, not which field is open
    std::string opened = d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (focused != open_for_ || opened != opened_) {
        const bool same_field = focused == open_for_;
        open_for_ = focused;
        opened_ = opened;
        d["text"] = focused->text;
        d["keep"] = same_field; // only moved: what is being typed stays
        vh_text_entry_open(d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        text_ = focused->text;
    }
    if (char* typed = vh_text_entry_take()) {
        focused->set_text(typed);
        const bool cut = focused->text != typed; // over the limit: the page shows what was kept
        std::free(typed);
        if (cut)
            vh_text_entry_set(focused->text.c_str());
        text_ = focused->text;
    } else if (focused->text != text_) { // the game changed it
        text_ = focused->text;
        vh_text_entry_set(text_.c_str());
    }
    if (const int end = vh_text_entry_ended(); end != 0) {
        close();
        return end == 1 ? TypingEnd::Return : TypingEnd::Escape;
    }
    return TypingEnd::None;
}

} // namespace engine
