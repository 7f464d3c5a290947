// The asset list, its checks, and the copy through SDL's file reading.
#include "app/asset_unpack.h"

#include <SDL.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace app {

namespace {

// Copies the listed assets in a fixed order of steps: read the list, check every path in it,
// compare it with the stamp, copy the files one at a time, write the stamp. The first failure ends
// the run and leaves its reason in `error`. Since the stamp holds the list's own text, comparing
// the two strings is enough to tell whether the work was done before.
constexpr const char* kList = "files.txt";
constexpr const char* kStamp = ".unpacked";

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

// Replaces whatever `out` held, so the caller can pass the same string for file after file.
bool read_all(const std::string& path, std::string& out, std::string& error) {
    std::unique_ptr<SDL_RWops, RwCloser> rw(SDL_RWFromFile(path.c_str(), "rb"));
    if (!rw) {
        error = "cannot read " + path + ": " + SDL_GetError();
        return false;
    }
    out.clear();
    char buffer[64 * 1024];
    size_t n = 0;
    while ((n = SDL_RWread(rw.get(), buffer, 1, sizeof buffer)) > 0)
        out.append(buffer, n);
    return true;
}

// The ".." test looks at whole path parts: "a/../b" is refused, while "a..b/c" passes.
bool safe_relative(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos)
        return false;
    for (const auto& part : std::filesystem::path(p))
        if (part == "..")
            return false;
    return true;
}

bool parse_list(const std::string& text, std::vector<std::string>& paths, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines count too, so the number in an error matches the line in the list.
        ++number;
        // getline strips only the "\n", so a list with CRLF line ends would otherwise give names
        // ending in "\r".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (!safe_relative(line)) {
            error = std::string(kList) + ":" + std::to_string(number) + ": \"" + line +
                    "\" is not a path inside the assets";
            return false;
        }
        paths.push_back(line);
    }
    return true;
}

bool write_file(const std::filesystem::path& path, const std::string& data, std::string& error) {
    std::error_code ec;
    // `ec` is not looked at here: if the folder could not be made, opening the file below fails
    // and that is reported.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path part = path.string() + ".part";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
        if (!out) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

bool unpack_assets(const std::string& source, const std::filesystem::path& destination,
                   std::string& error) {
    std::string list;
    if (!read_all(source + kList, list, error))
        return false;
    std::vector<std::string> paths;
    if (!parse_list(list, paths, error))
        return false;
    std::ifstream stamp_in(destination / kStamp, std::ios::binary);
    std::stringstream stamp;
    stamp << stamp_in.rdbuf();
    // Testing the stream as well matters for an empty list: a missing stamp also reads as empty
    // text and would pass for a match.
    if (stamp_in && stamp.str() == list)
        return true; // unpacked from this very list already
    std::string data;
    for (const std::string& p : paths)
        if (!read_all(source + p, data, error) || !write_file(destination / p, data, error))
            return false;
    // The stamp last: an unpacking cut short is done again at the next start.
    return write_file(destination / kStamp, list, error);
}

} // namespace app
