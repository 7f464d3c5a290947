// fork/exec with both output streams into temporary files, so neither pipe can fill and stall.
#include "support/run_process.h"

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace testing_support {

namespace {
// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

std::vector<nlohmann::json> ProcessResult::json_lines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // Only a line whose very first character is '{' is taken, so log text between the JSON
        // lines is skipped, as is an object that is indented.
        if (line.empty() || line[0] != '{')
            continue;
        // With exceptions turned off, a malformed line becomes a discarded JSON value and stays in
        // the list, so a caller can detect it with is_discarded().
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

ProcessResult run_process(const std::vector<std::string>& argv) {
    // The folder is deleted when this function returns, so both files are read into the result
    // before that.
    TempDir dir;
    std::filesystem::path out = dir / "stdout", err = dir / "stderr";
    pid_t pid = fork();
    if (pid == 0) {
        // Status 127 covers both a failed redirection and a failed execv, so a caller sees a
        // program that could not be started as an ordinary exit with 127.
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so the first argument must be a path to the program, as
        // built_program returns.
        execv(args[0], args.data());
        _exit(127);
    }
    ProcessResult r;
    int status = 0;
    // The streams are read only after the child has ended, when its buffers have been flushed to
    // the files by a normal exit.
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

ProcessResult run_game_script(const std::filesystem::path& script,
                              const std::filesystem::path& data_dir,
                              const std::vector<std::string>& extra) {
    std::vector<std::string> argv{built_program("app/voxelhammer").string(),
                                  "--headless",
                                  "--script",
                                  script.string(),
                                  "--data-dir",
                                  data_dir.string()};
    // Further flags go after the fixed ones, in the order given.
    argv.insert(argv.end(), extra.begin(), extra.end());
    return run_process(argv);
}

std::filesystem::path built_program(const std::string& relative) {
    const char* dir = std::getenv("VH_BUILD_DIR");
    // Without VH_BUILD_DIR the path is relative to the current directory, so the tests must then
    // run from the build folder.
    return std::filesystem::path(dir ? dir : ".") / relative;
}

} // namespace testing_support
