// Text rules of the device's current locale, for game code that must not depend on ICU itself.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Lower-cases UTF-8 text by the rules of the default locale (Turkish "I" becomes "ı" under a
// Turkish locale). Invalid UTF-8 sequences become U+FFFD.
std::string lower_case(std::string_view utf8);

} // namespace engine
