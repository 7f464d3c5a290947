// Valid text is written as is; only a line that fails strict writing pays for the copy.
#include "app/script_json_line.h"

namespace app {

std::string json_line(const nlohmann::json& j) {
    try {
        return j.dump();
    } catch (const nlohmann::json::type_error&) {
        // nlohmann refuses invalid UTF-8 with a type error; nothing else in a dump throws.
    }
    nlohmann::json flagged = j;
    if (flagged.is_object())
        flagged["invalid_utf8"] = true;
    return flagged.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace app
