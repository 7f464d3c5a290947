#include "server/store/rekey.h"

#include "server/rules/name_key.h"

#include <iostream>

namespace server {

std::optional<std::string> new_key_for(const std::string& name, const std::string& stored_key) {
    std::string key = name_key(name);
    if (key == stored_key || key.empty()) {
        return std::nullopt;
    }
    return key;
}

void report_kept_key(const std::string& where, const std::string& name,
                     const std::string& stored_key) {
    std::cerr << "voxelhammer-server: " << where << ": player \"" << name
              << "\" keeps its old key \"" << stored_key
              << "\": its name now reads as one registered before it\n";
}

void report_rekeyed(const std::string& where, int from_version, int to_version, int moved,
                    int kept) {
    std::cerr << "voxelhammer-server: " << where << ": players schema " << from_version << " -> "
              << to_version << ", " << moved << " key(s) folded, " << kept << " kept apart\n";
}

} // namespace server
