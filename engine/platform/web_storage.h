// The browser keeps the data folder in IndexedDB (IDBFS, mounted by the page before the game
// starts). Writes land in memory first; this watches the settings store and asks the page to
// copy the folder to IndexedDB at the end of any frame in which a stored value changed.
#pragma once

#include <map>

#include "engine/store/settings_store.h"

namespace engine {

class WebStorage {
public:
    explicit WebStorage(const SettingsStore& store);
    // Once a frame, after the frame: persists the folder if the store changed since last time.
    void after_frame();
    // How many times the folder was handed to IndexedDB (for the page's test hooks).
    int persists() const { return persists_; }

private:
    const SettingsStore& store_;
    std::map<std::string, SettingsStore::Value> seen_;
    int persists_ = 0;
};

// The folder IDBFS is mounted at (app/web_pre.js mounts it).
inline constexpr const char* kWebDataDir = "/data";

} // namespace engine
