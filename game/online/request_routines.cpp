// A routine holds its owner by handle and its request by the client's handle: dropping the routine
// drops the reply, and the owner is checked again before it resumes.
#include "game/online/request_routines.h"

#include "engine/core/scene.h"
#include "engine/net/http_client.h"
#include "engine/runtime/engine.h"
#include "game/online/score_endpoint.h"

namespace game::online {

struct RequestRoutines::Routine {
    engine::Ref<engine::Component> owner;
    std::string name;
    CheckedResume resume;
    engine::HttpRequest request;
};

RequestRoutines::RequestRoutines() = default;
RequestRoutines::~RequestRoutines() = default;

void RequestRoutines::end_all() {
    routines_.clear();
}

void RequestRoutines::start(engine::Component& owner, std::string name, const protocol::Form& form,
                            Resume resume) {
    CheckedResume checked;
    if (resume)
        checked = [resume = std::move(resume)](const engine::HttpResponse& reply) {
            resume(reply.body);
        };
    start_checked(owner, std::move(name), form, std::move(checked));
}

void RequestRoutines::start_checked(engine::Component& owner, std::string name,
                                    const protocol::Form& form, CheckedResume resume) {
    auto routine = std::make_unique<Routine>();
    routine->owner = &owner;
    routine->name = std::move(name);
    routine->resume = std::move(resume);
    Routine* r = routine.get();
    routines_.push_back(std::move(routine));
    // The callback lives in the request, which lives in the routine, which lives in this list:
    // it can only run while `this` and `r` exist.
    r->request = owner.engine().http().post_form(
        score_endpoint(owner.engine()), form,
        [this, r](const engine::HttpResponse& response) { finish(r, response); });
}

void RequestRoutines::finish(Routine* routine, const engine::HttpResponse& response) {
    std::unique_ptr<Routine> finished;
    for (auto it = routines_.begin(); it != routines_.end(); ++it) {
        if (it->get() == routine) {
            finished = std::move(*it);
            routines_.erase(it);
            break;
        }
    }
    if (finished == nullptr || !finished->resume)
        return;
    engine::Component* owner = finished->owner.get();
    if (owner == nullptr || owner->destroying())
        return;
    // `finished` (and with it the request) is released when this returns, also after a failure.
    owner->scene().run_hook(*owner, finished->name.c_str(), [&] { finished->resume(response); });
}

} // namespace game::online
