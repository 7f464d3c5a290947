#include "server/rules/request.h"

#include "server/rules/decimal_field.h"
#include "server/rules/name_key.h"
#include "server/rules/name_rules.h"

#include "protocol/commands.h"
#include "protocol/form.h"

#include <optional>

namespace server {
namespace {

// Reads the fields of one command; the first problem found is kept and later reads return empty.
class FieldReader {
public:
    explicit FieldReader(const protocol::Form& form) : form_(form) {}

    std::optional<std::string_view> text(std::string_view name) {
        if (problem_) {
            return std::nullopt;
        }
        const protocol::Field* found = nullptr;
        for (const protocol::Field& f : form_) {
            if (f.name != name) {
                continue;
            }
            if (found != nullptr) {
                return refuse("duplicate field " + std::string(name));
            }
            found = &f;
        }
        if (found == nullptr) {
            return refuse("missing field " + std::string(name));
        }
        return found->value;
    }

    // Absent is no problem; present twice or malformed is.
    std::optional<std::int32_t> optional_integer(std::string_view name) {
        if (problem_ || count(name) == 0) {
            return std::nullopt;
        }
        return integer(name);
    }

    std::optional<std::int32_t> integer(std::string_view name) {
        const auto value = text(name);
        if (!value) {
            return std::nullopt;
        }
        const auto number = parse_int32(*value);
        if (!number) {
            refuse(std::string(name) + " is not a 32-bit decimal integer");
        }
        return number;
    }

    std::optional<PlayerName> player_name() {
        const auto value = text(protocol::field::name);
        if (!value) {
            return std::nullopt;
        }
        if (auto problem = name_problem(*value)) {
            refuse(std::move(*problem));
            return std::nullopt;
        }
        PlayerName name{std::string(*value), name_key(*value)};
        // A stored "kayityok" would be answered as "kayityok;", which the game reads as free.
        if (name.key == protocol::name_free) {
            return refuse("isim is reserved");
        }
        return name;
    }

    const std::optional<std::string>& problem() const { return problem_; }

private:
    std::size_t count(std::string_view name) const {
        std::size_t n = 0;
        for (const protocol::Field& f : form_) {
            n += f.name == name ? 1 : 0;
        }
        return n;
    }

    std::nullopt_t refuse(std::string reason) {
        problem_ = std::move(reason);
        return std::nullopt;
    }

    const protocol::Form& form_;
    std::optional<std::string> problem_;
};

// The score commands carry the same fields in the same order; "kid" may be left out.
template <class Command> Request read_score_command(FieldReader& fields) {
    const auto score = fields.integer(protocol::field::score);
    auto name = fields.player_name();
    const auto player_number = fields.optional_integer(protocol::field::player_number);
    if (fields.problem()) {
        return BadRequest{*fields.problem()};
    }
    return Command{std::move(*name), *score, player_number};
}

} // namespace

Request parse_request(std::string_view body) {
    const auto form = protocol::decode_form(body);
    if (!form) {
        return BadRequest{"malformed form encoding"};
    }
    FieldReader fields(*form);
    const auto command = fields.text(protocol::field::command);
    if (!command) {
        return BadRequest{*fields.problem()};
    }
    if (*command == protocol::command::check_name) {
        auto name = fields.player_name();
        if (!name) {
            return BadRequest{*fields.problem()};
        }
        return CheckName{std::move(*name)};
    }
    if (*command == protocol::command::fetch_board) {
        return FetchBoard{};
    }
    if (*command == protocol::command::add_record) {
        return read_score_command<AddRecord>(fields);
    }
    if (*command == protocol::command::update_score) {
        return read_score_command<UpdateScore>(fields);
    }
    return BadRequest{"unknown komut"};
}

} // namespace server
