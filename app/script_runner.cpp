// Script commands acting on the engine between frames. Key and button events are queued and
// take effect in the next frame's input stage, as a player's would.
#include "app/script_runner.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "app/ad_calls_json.h"
#include "app/object_query.h"
#include "app/screenshot.h"
#include "app/script_json_line.h"
#include "engine/math/number_text.h"
#include "engine/net/http_client.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widget.h"

namespace app {

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        execute(c);
        // The game asked to quit (the menu's quit question): the run ends as the window would.
        if (engine_.quit_requested()) {
            out_ << nlohmann::json{{"quit", true}, {"line", c.line}}.dump() << std::endl;
            break;
        }
    }
    return failures_;
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& message) {
    ++failures_;
    nlohmann::json j{{"line", c.line}, {"error", message}};
    out_ << json_line(j) << std::endl;
}

engine::Object* ScriptRunner::object_for(const ScriptCommand& c, const std::string& name) {
    engine::Object* o = find_named_object(engine_, name);
    if (o == nullptr)
        fail(c, "nothing found for \"" + name + "\"");
    return o;
}

engine::InputField* ScriptRunner::input_field_for(const ScriptCommand& c, const std::string& name) {
    engine::Object* o = object_for(c, name);
    if (o == nullptr)
        return nullptr;
    auto* field = o->get_component<engine::InputField>();
    if (field == nullptr)
        fail(c, "\"" + name + "\" is not an input field");
    return field;
}

void ScriptRunner::run_frames(long count) {
    for (long i = 0; i < count && !engine_.quit_requested(); ++i)
        engine_.frame();
}

void ScriptRunner::settle(const ScriptCommand& c, double limit_seconds) {
    // A frame first, so requests that the frame's start-up sends count; then frames until none is
    // in flight, and one more so the last routine resumes. The limit is real time: a server that
    // never answers must not hang the run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
    engine_.frame();
    while (engine_.http().in_flight() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return fail(c, "requests still in flight after " +
                               engine::format_two_decimals(limit_seconds) + " s");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        engine_.frame();
    }
    engine_.frame();
}

void ScriptRunner::count(const ScriptCommand& c) {
    // `count NAME` counts a class when NAME is a registered class, else a tag; `count tag NAME`
    // and `count class NAME` say which, for a tag that has a class's name.
    const std::string& name = c.args.back();
    bool is_class = engine_.classes().find(name) != nullptr;
    bool as_class = c.args.size() == 2 ? c.args[0] == "class" : is_class;
    if (as_class && !is_class)
        return fail(c, "no class named \"" + name + "\"");
    nlohmann::json j;
    if (as_class)
        j = {{"class", name}, {"count", count_with_class(engine_.scene(), name)}};
    else
        j = {{"tag", name}, {"count", engine_.scene().find_with_tag(name).size()}};
    out_ << json_line(j) << std::endl;
}

void ScriptRunner::execute(const ScriptCommand& c) {
    const auto& a = c.args;
    const std::string& v = c.verb;
    if (v == "dt") {
        engine_.set_delta_time(float(*engine::parse_decimal(a[0])));
    } else if (v == "scene") {
        engine_.open_scene(*engine::parse_int32(a[0]));
    } else if (v == "frames") {
        run_frames(*engine::parse_int32(a[0]));
    } else if (v == "wait") {
        double seconds = *engine::parse_decimal(a[0]);
        double end = engine_.time_exact() + seconds;
        // Frames until that much game time has passed; a hair of slack for summed steps.
        while (engine_.time_exact() + 1e-6 < end && !engine_.quit_requested())
            engine_.frame();
    } else if (v == "settle") {
        settle(c, a.empty() ? 10.0 : *engine::parse_decimal(a[0]));
    } else if (v == "key") {
        engine::Key key = *engine::key_from_name(a[1]);
        if (a[0] == "down" || a[0] == "press")
            engine_.input().queue_key(key, true);
        if (a[0] == "up")
            engine_.input().queue_key(key, false);
        if (a[0] == "press") {
            engine_.frame();
            engine_.input().queue_key(key, false);
        }
    } else if (v == "click" || v == "press" || v == "release") {
        engine::Object* o = object_for(c, a[0]);
        if (o == nullptr)
            return;
        auto* b = o->get_component<engine::Button>();
        if (b == nullptr)
            return fail(c, "\"" + a[0] + "\" is not a button");
        if (v == "click") {
            engine_.queue_click(*b);
            engine_.frame();
        } else if (v == "press") {
            engine_.queue_press(*b);
        } else {
            engine_.queue_release(*b);
        }
    } else if (v == "call") {
        size_t dot = a[0].find('.');
        std::string cls = a[0].substr(0, dot);
        engine::Component* comp = engine_.scene().find_component(cls);
        if (comp == nullptr)
            return fail(c, "no " + cls + " in the scene");
        const engine::Operation* op = comp->class_info().find_op(a[0].substr(dot + 1));
        if (op == nullptr)
            return fail(c, cls + " has no operation " + a[0].substr(dot + 1));
        engine_.scene().run_hook(*comp, op->name.c_str(), [&] { op->call(*comp); });
    } else if (v == "type") {
        if (engine::InputField* field = input_field_for(c, a[0]))
            field->text = a[1];
    } else if (v == "enter") {
        engine::InputField* field = input_field_for(c, a[0]);
        if (field == nullptr)
            return;
        field->press_return(); // as Return in the window: its submit button, if it has one
        engine_.frame();
    } else if (v == "print") {
        if (a[0] == "scene") {
            nlohmann::json j{{"scene", engine_.scene().build_index()}};
            if (engine_.scene().missing())
                j["missing"] = true;
            if (!engine_.scene_error().empty())
                j["error"] = engine_.scene_error();
            out_ << json_line(j) << std::endl;
            return;
        }
        if (a[0] == "ads") {
            auto* recording = dynamic_cast<engine::RecordingAdSdk*>(&engine_.ads());
            if (recording == nullptr)
                return fail(c, "the ad SDK in use records no calls");
            out_ << json_line(ad_calls_json(*recording)) << std::endl;
            return;
        }
        engine::Object* o = object_for(c, a[0]);
        if (o != nullptr)
            out_ << json_line(describe_object(*o, a[0])) << std::endl;
    } else if (v == "count") {
        count(c);
    } else if (v == "screenshot") {
        std::string message;
        auto size = a.size() == 2 ? parse_screenshot_size(a[1]) : std::nullopt;
        bool drawn = renderer_ != nullptr &&
                     take_screenshot(*renderer_, engine_, a[0], message, size ? size->first : 0,
                                     size ? size->second : 0);
        nlohmann::json j{{"screenshot", a[0]}, {"drawn", drawn}};
        if (!message.empty())
            j["message"] = message;
        out_ << json_line(j) << std::endl;
    } else if (v == "where") {
        where(c);
    } else if (v == "store") {
        engine::SettingsStore& store = engine_.store();
        if (a[0] == "clear")
            store.delete_all();
        else if (a[0] == "int")
            store.set_int(a[1], *engine::parse_int32(a[2]));
        else
            store.set_text(a[1], a[2]);
    } else if (v == "echo") {
        std::string text;
        for (const std::string& w : a)
            text += (text.empty() ? "" : " ") + w;
        out_ << json_line(nlohmann::json{{"echo", text}}) << std::endl;
    }
}

// Where a widget lands on a screen of that size, in pixels from the top left (as a window's
// mouse sees it): for driving a real window from outside.
void ScriptRunner::where(const ScriptCommand& c) {
    const std::vector<std::string>& a = c.args;
    engine::Object* o = object_for(c, a[0]);
    if (o == nullptr)
        return;
    auto* widget = o->get_component<engine::Widget>();
    if (widget == nullptr)
        return fail(c, "\"" + a[0] + "\" has no UI element");
    const auto size = *parse_screenshot_size(a[1]);
    const engine::ScreenSize screen{float(size.first), float(size.second)};
    const engine::ScreenRect r = engine::widget_rect(*widget, screen);
    const float top = screen.height - r.max.y;
    out_ << json_line(nlohmann::json{{"where", a[0]},
                                     {"x", r.min.x},
                                     {"y", top},
                                     {"width", r.size().x},
                                     {"height", r.size().y},
                                     {"center", {r.center().x, screen.height - r.center().y}}})
         << std::endl;
}

} // namespace app
