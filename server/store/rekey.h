#pragma once

// Stored names whose key today's name_key computes differently (white space folded, blank-looking
// characters left out, since schema 3). Both stores give such a row its new key unless another
// row holds it already; then the row keeps its old key, so nothing stored is lost: it stays on
// the board under its letters, and the name answers to the player who holds the new key.

#include <cstdint>
#include <optional>
#include <string>

namespace server {

// The key the row should move to, or none when it keeps the one it has (unchanged, or a name
// that folds to nothing at all).
std::optional<std::string> new_key_for(const std::string& name, const std::string& stored_key);

// Said on stderr for a row that keeps its old key.
void report_kept_key(const std::string& where, const std::string& name,
                     const std::string& stored_key);

// Said on stderr once the keys are done.
void report_rekeyed(const std::string& where, int from_version, int to_version, int moved,
                    int kept);

} // namespace server
