#include "cli/Commands.h"

namespace morv::cli {

int RunCli(const std::vector<std::string>&, const std::string&) { return 2; }

}  // namespace morv::cli
