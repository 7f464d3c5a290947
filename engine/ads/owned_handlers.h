// A list of event handlers, each bound to the component that registered it: a handler whose
// component is gone is dropped instead of called. Any AdSdk implementation keeps its events so.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

template <typename... Args> class OwnedHandlers {
public:
    void add(Ref<Component> owner, std::function<void(Args...)> handler) {
        if (calling_ == 0)
            drop_orphans();
        entries_.push_back(Entry{owner, std::move(handler)});
    }

    // Calls every handler whose owner still lives, in the order they were added. Handlers added
    // during the call wait for the next event; an owner that goes during it is not called.
    void call(Args... args) {
        drop_orphans();
        const size_t n = entries_.size();
        ++calling_;
        try {
            for (size_t i = 0; i < n; ++i) {
                if (!entries_[i].owner)
                    continue;
                auto handler = entries_[i].handler; // the list may grow while it runs
                handler(args...);
            }
        } catch (...) {
            --calling_;
            throw;
        }
        --calling_;
        if (calling_ == 0)
            drop_orphans();
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Ref<Component> owner;
        std::function<void(Args...)> handler;
    };
    void drop_orphans() {
        std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    }
    std::vector<Entry> entries_;
    int calling_ = 0; // entries keep their places while handlers run
};

} // namespace engine
