// Pointer and touch input into the UI, by what is drawn where: a pointer going down over a
// usable button presses it, going up releases it and, if still over that button, clicks it; a
// pointer going down on an input field gives it the keyboard focus. Several pointers (fingers)
// can hold several buttons at once, e.g. move and jump. While the ad SDK shows a full-screen ad,
// presses reach only its close control; keys still go to the game.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/math/types.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Engine;
class Scene;
class Button;
class InputField;
class Object;

// What a point on the screen hits: the topmost object under it whose element takes pointers
// (images, buttons, sliders, input fields; labels do not), searched in reverse draw order.
struct UiHit {
    Object* object = nullptr;
    Button* button = nullptr;    // usable button of that object, if any
    InputField* field = nullptr; // input field of that object, if any
};
UiHit ui_hit(const Scene& scene, Vec2 position, const ScreenSize& screen);

class UiPointer {
public:
    // Pointer 0 is the mouse; every other id is a finger, and its press tells the engine's input
    // that a touch screen is in use.
    static constexpr int kMouse = 0;
    // Positions in screen pixels, y up from the bottom left.
    void down(Engine& engine, int pointer, Vec2 position, const ScreenSize& screen);
    void up(Engine& engine, int pointer, Vec2 position, const ScreenSize& screen);
    void move(Engine& engine, Vec2 position, const ScreenSize& screen);
    // Releases every held button, e.g. when the window loses focus.
    void release_all(Engine& engine);

    // The input field that has the keyboard, if it still exists and shows.
    InputField* focused_field() const;
    void clear_focus();
    // What the drawing shows of the pointers.
    UiHighlight highlight() const;

private:
    struct Held {
        int pointer;
        Ref<Component> button;
    };
    // True when a shown ad takes this press (pressing its close control, if on it).
    bool ad_takes_press(Engine& engine, Vec2 position, const ScreenSize& screen);
    void release_pointer(Engine& engine, int pointer);
    void focus(InputField* field);
    std::vector<Held> held_;
    Ref<Component> focused_;
    Ref<Component> hovered_;
};

} // namespace engine
