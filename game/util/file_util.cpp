// Whole-file reads and writes; every failure becomes a result, never an exception.
#include "game/util/file_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "game/util/path_util.h"

namespace TarkelVoxel {

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";
} // namespace

std::string FileUtil::ReadText(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return "";
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return "";
        if (text.compare(0, 3, kBom) == 0)
            text.erase(0, 3);
        return text;
    } catch (...) {
        return "";
    }
}

void FileUtil::WriteText(const std::string& data, const std::string& path) {
    try {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        out.write(kBom, 3);
        out.write(data.data(), std::streamsize(data.size()));
    } catch (...) {
    }
}

std::optional<FileUtil::Bytes> FileUtil::FileToByte(const std::string& path) {
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

bool FileUtil::ByteToFile(const std::optional<Bytes>& bytes, const std::string& path) {
    try {
        if (!bytes)
            return false;
        std::filesystem::path folder =
            std::filesystem::path(PathUtil::GetFullPath(path)).parent_path();
        CreateFolder(folder.string());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
        out.close();
        return !out.fail();
    } catch (...) {
        return false;
    }
}

void FileUtil::CreateFolder(const std::string& path) {
    if (path.empty())
        throw std::invalid_argument("CreateFolder: empty path");
    std::filesystem::path folder(path);
    if (std::filesystem::is_directory(folder))
        return;
    std::filesystem::path parent =
        std::filesystem::absolute(folder).lexically_normal().parent_path();
    if (!parent.empty() && parent != folder && !std::filesystem::is_directory(parent))
        CreateFolder(parent.string());
    std::filesystem::create_directory(folder);
}

} // namespace TarkelVoxel
