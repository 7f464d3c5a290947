// The form encoding: whatever body decodes must encode to a body that decodes to the same form,
// and any bytes must survive a component's encoding and decoding unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const auto raw = protocol::decode_component(protocol::encode_component(body));
    if (!raw || *raw != body)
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
