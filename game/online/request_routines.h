// Request routines: one request to the score server, sent inside the call that starts it, and one
// resumption on a later frame with the reply body. A component keeps its routines in a
// RequestRoutines member, so they end with it; a routine whose owner has gone never resumes, and
// its request, already sent, is not withdrawn.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "protocol/form.h"

namespace engine {
struct HttpResponse;
}

namespace game::online {

class RequestRoutines {
public:
    // Handles the reply body: empty for a transport failure or a body over the size limit.
    using Resume = std::function<void(const std::string& body)>;
    // The same, with the whole reply: `ok` false for a transport failure, a timeout or a body
    // over the size limit (an HTTP error status is an answer, with its `status`).
    using CheckedResume = std::function<void(const engine::HttpResponse& reply)>;

    RequestRoutines();
    ~RequestRoutines();
    RequestRoutines(const RequestRoutines&) = delete;
    RequestRoutines& operator=(const RequestRoutines&) = delete;

    // Posts `form` to the score endpoint now. `resume` (may be empty) runs once, when the request
    // has completed, as a hook of `owner` named `name`: a failure inside it ends that routine, is
    // logged, and the request is still released.
    void start(engine::Component& owner, std::string name, const protocol::Form& form,
               Resume resume = {});
    // As start(), for a routine that tells an unreachable server from an empty reply, and a
    // refusal (its HTTP status) from an answer.
    void start_checked(engine::Component& owner, std::string name, const protocol::Form& form,
                       CheckedResume resume);
    // Routines still waiting for their reply.
    size_t waiting() const { return routines_.size(); }
    // Ends every routine without resuming it; for the owner's on_destroy.
    void end_all();

private:
    struct Routine;
    void finish(Routine* routine, const engine::HttpResponse& response);

    std::list<std::unique_ptr<Routine>> routines_;
};

} // namespace game::online
