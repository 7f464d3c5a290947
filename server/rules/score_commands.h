#pragma once

// The four commands of "/gamedata/veri.php": a request body in, a status and a reply body out.

#include "server/rules/board.h"
#include "server/rules/name_cache.h"
#include "server/rules/request.h"
#include "server/store/player_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace server {

// The 403 of a write whose "kid" is not the name's.
inline constexpr std::string_view another_kids_name = "isim belongs to another kid";

struct Reply {
    int status = 200;
    std::string body;
};

class Commands {
public:
    // Reads up to `names_in_memory` registered names from the store at once (name_cache.h).
    Commands(PlayerStore& store, Board& board, std::size_t names_in_memory = 131072);

    // Storage failures propagate as exceptions; nothing was acknowledged then.
    Reply handle(std::string_view body);

    Reply operator()(const BadRequest& bad);
    Reply operator()(const CheckName& check);
    Reply operator()(const FetchBoard& fetch);
    Reply operator()(const AddRecord& add);
    Reply operator()(const UpdateScore& update);

    // The reply of a "verisor" for a name found registered before, without storage; none
    // otherwise.
    std::optional<Reply> known_name(const CheckName& check) const;
    // Appends the stored name of a registered key to `out` when it needs no storage.
    bool append_known_name(const std::string& key, std::string& out) const {
        return names_.append_name(key, out);
    }

private:
    PlayerStore& store_;
    Board& board_;
    NameCache names_;
};

} // namespace server
