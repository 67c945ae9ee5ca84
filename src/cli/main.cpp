// morv-cli: the command-line front end.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"

namespace {
// The installation folder defaults to the folder of the executable itself.
std::string ExecutableDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return morv::cli::RunCli(args, ExecutableDir(argv[0]));
}
