// Reads MagicaVoxel .vox files: the chunks MAIN, SIZE, XYZI and RGBA (others are skipped), any
// number of models in one file. Every length is checked against the bytes it claims before it is
// read, so a malformed file is refused with a message naming the byte offset of the fault.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "engine/assets/vox_model.h"

namespace engine {

struct VoxFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws VoxFormatError for anything that is not a well-formed file.
VoxFile read_vox(std::span<const uint8_t> bytes);
// Reads the whole file first; a missing or unreadable file is a VoxFormatError too.
VoxFile read_vox_file(const std::filesystem::path& path);

// The palette a file without an RGBA chunk uses.
const std::array<VoxRgba, 256>& vox_default_palette();

} // namespace engine
