// Whole-file reads and writes for tools and saved data: text in UTF-8 with a byte-order mark,
// raw bytes, and folders made from the top down.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarkelVoxel {

class FileUtil {
public:
    using Bytes = std::vector<uint8_t>;

    // The whole text, a leading UTF-8 byte-order mark dropped; "" on any failure.
    static std::string ReadText(const std::string& path);
    // Replaces the file with a byte-order mark and `data`; failures are swallowed and no folder
    // is created.
    static void WriteText(const std::string& data, const std::string& path);
    // All bytes; nothing when the file is missing or cannot be read.
    static std::optional<Bytes> FileToByte(const std::string& path);
    // Makes the folder, replaces the file with `bytes`; false on any failure, absent bytes
    // included.
    static bool ByteToFile(const std::optional<Bytes>& bytes, const std::string& path);
    // Creates the folder and any missing ancestors; throws when that fails.
    static void CreateFolder(const std::string& path);
};

} // namespace TarkelVoxel
