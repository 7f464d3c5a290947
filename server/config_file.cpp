#include "server/config_file.h"

#include "server/store/postgres_store.h"

#include <toml++/toml.h>

#include <stdexcept>
#include <string_view>

namespace server {
namespace {

enum class Kind { text, path, number, flag };

struct Key {
    std::string_view name;
    Kind kind;
};

// Every flag but --config and --help.
constexpr Key kKeys[] = {
    {"listen", Kind::text},
    {"port", Kind::number},
    {"db", Kind::path},
    {"board", Kind::number},
    {"tls-cert", Kind::path},
    {"tls-key", Kind::path},
    {"threads", Kind::number},
    {"queue", Kind::number},
    {"io-threads", Kind::number},
    {"max-connections", Kind::number},
    {"max-connections-per-address", Kind::number},
    {"request-timeout-ms", Kind::number},
    {"crowded-request-timeout-ms", Kind::number},
    {"idle-timeout-ms", Kind::number},
    {"name-checks-per-minute", Kind::number},
    {"name-check-burst", Kind::number},
    {"registrations-per-minute", Kind::number},
    {"registration-burst", Kind::number},
    {"wrong-kids-per-name", Kind::number},
    {"wrong-kids-per-address", Kind::number},
    {"wrong-kid-lock-seconds", Kind::number},
    {"wrong-kid-longest-lock-seconds", Kind::number},
    {"names-in-memory", Kind::number},
    {"rate-limit-loopback", Kind::flag},
    {"web", Kind::path},
    {"cors-origin", Kind::text},
};

const Key* find_key(std::string_view name) {
    for (const Key& k : kKeys)
        if (k.name == name)
            return &k;
    return nullptr;
}

// A relative path names a file beside the config file; a PostgreSQL URL is no path.
std::string resolve(const std::filesystem::path& folder, const std::string& value) {
    if (value.empty() || is_postgres_url(value) || std::filesystem::path(value).is_absolute())
        return value;
    return (folder / value).lexically_normal().string();
}

} // namespace

std::vector<std::string> config_file_arguments(const std::filesystem::path& file) {
    const std::string where = "config file " + file.string();
    toml::table table;
    try {
        table = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        throw std::invalid_argument(where + ": " + std::string(e.description()));
    }
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    std::vector<std::string> args;
    for (const auto& [name, node] : table) {
        const Key* key = find_key(name.str());
        if (key == nullptr)
            throw std::invalid_argument(where + ": unknown key '" + std::string(name.str()) + "'");
        const std::string flag = "--" + std::string(key->name);
        const auto wrong = [&](const char* expected) {
            return std::invalid_argument(where + ": " + std::string(key->name) + " must be " +
                                         expected);
        };
        switch (key->kind) {
        case Kind::text:
        case Kind::path: {
            const auto value = node.value<std::string>();
            if (!value)
                throw wrong("a string");
            args.push_back(flag);
            args.push_back(key->kind == Kind::path ? resolve(folder, *value) : *value);
            break;
        }
        case Kind::number: {
            if (!node.is_integer())
                throw wrong("a whole number");
            args.push_back(flag);
            args.push_back(std::to_string(node.as_integer()->get()));
            break;
        }
        case Kind::flag: {
            const auto value = node.value<bool>();
            if (!value || !node.is_boolean())
                throw wrong("true or false");
            if (*value)
                args.push_back(flag);
            break;
        }
        }
    }
    return args;
}

} // namespace server
