// Whether the game should draw and run now: not while its window is minimised or hidden, nor
// while the system has put the app in the background (a phone's home button). The window loop
// feeds it what the platform says; it holds no platform types, so tests drive it directly.
#pragma once

namespace app {

enum class ActivityEvent {
    Minimised,
    Restored, // also maximised: the window is back on screen
    Hidden,
    Shown,
    // The window was drawn over or took the keyboard: it is on screen, whatever was said
    // before (some systems never say "restored").
    OnScreen,
    WillEnterBackground,
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
};

class WindowActivity {
public:
    // True when the event changed whether the game is active (it paused or resumed).
    bool apply(ActivityEvent event);
    // Drawing, audio and the game's frames run only while active.
    bool active() const { return !minimised_ && !hidden_ && !background_; }

private:
    bool minimised_ = false;
    bool hidden_ = false;
    bool background_ = false;
};

} // namespace app
