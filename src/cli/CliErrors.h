#pragma once
// The two ways a subcommand ends early: a wrong command line (exit 2, with the usage line)
// and a refusal of the request itself (exit 1, with the reason).
#include <stdexcept>

namespace morv::cli {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RequestRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace morv::cli
