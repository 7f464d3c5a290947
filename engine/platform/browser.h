// Opening a web address in the system's browser. Only http and https addresses are opened, so a
// scene cannot make the game launch a local file or another program's URL scheme.
#pragma once

#include <string>

namespace engine {

// True for an address the game may hand to the browser.
bool is_web_address(const std::string& url);
// Hands the address to the system's browser; false when refused or the system could not.
bool open_in_browser(const std::string& url);

} // namespace engine
