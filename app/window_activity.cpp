// The three reasons for not drawing, each cleared only by its own opposite.
#include "app/window_activity.h"

namespace app {

bool WindowActivity::apply(ActivityEvent event) {
    const bool was = active();
    switch (event) {
    case ActivityEvent::Minimised:
        minimised_ = true;
        break;
    case ActivityEvent::Restored:
        minimised_ = false;
        break;
    case ActivityEvent::Hidden:
        hidden_ = true;
        break;
    case ActivityEvent::Shown:
        hidden_ = false;
        break;
    case ActivityEvent::OnScreen:
        minimised_ = hidden_ = false;
        break;
    // The system warns before it backgrounds the app: stop drawing at the warning, since the
    // surface may be gone by the time the second event comes; start again only once the app is
    // fully back.
    case ActivityEvent::WillEnterBackground:
    case ActivityEvent::DidEnterBackground:
        background_ = true;
        break;
    case ActivityEvent::WillEnterForeground:
        break;
    case ActivityEvent::DidEnterForeground:
        background_ = false;
        break;
    }
    return was != active();
}

} // namespace app
