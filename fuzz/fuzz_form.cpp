// The form encoding: whatever body decodes must encode to a body that decodes to the same form;
// any form (names and values of any bytes, here cut from the input at NUL bytes) must come back
// from its encoding unchanged; and any bytes must survive a component's round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/form.h"

namespace {

// "name\0value\0name\0value...": a missing last value is empty.
protocol::Form form_from_bytes(std::string_view bytes) {
    protocol::Form form;
    while (!bytes.empty()) {
        const size_t name_end = bytes.find('\0');
        protocol::Field field{std::string(bytes.substr(0, name_end)), ""};
        bytes =
            name_end == std::string_view::npos ? std::string_view{} : bytes.substr(name_end + 1);
        const size_t value_end = bytes.find('\0');
        field.value = std::string(bytes.substr(0, value_end));
        bytes =
            value_end == std::string_view::npos ? std::string_view{} : bytes.substr(value_end + 1);
        form.push_back(std::move(field));
    }
    return form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const auto raw = protocol::decode_component(protocol::encode_component(body));
    if (!raw || *raw != body)
        abort();

    const protocol::Form built = form_from_bytes(body);
    const auto sent = protocol::decode_form(protocol::encode_form(built));
    if (!sent || *sent != built)
        abort();

    const auto form = protocol::decode_form(body);
    if (!form)
        return 0;
    const auto again = protocol::decode_form(protocol::encode_form(*form));
    // Empty names with empty values encode as "=" and come back; nothing is lost or added.
    if (!again || *again != *form)
        abort();
    for (const auto& field : *form)
        if (protocol::find_field(*form, field.name) == nullptr)
            abort();
    return 0;
}
