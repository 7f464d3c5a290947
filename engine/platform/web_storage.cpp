// Persisting the browser's data folder: the page's vhPersist (app/web_pre.js) runs FS.syncfs,
// one at a time, with a further one queued when asked while one is under way.
#include "engine/platform/web_storage.h"

#include <emscripten.h>

namespace engine {

WebStorage::WebStorage(const SettingsStore& store) : store_(store), seen_(store.values()) {}

void WebStorage::after_frame() {
    if (store_.values() == seen_)
        return;
    seen_ = store_.values();
    ++persists_;
    EM_ASM({ Module.vhPersist(); });
}

} // namespace engine
