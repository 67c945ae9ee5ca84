#pragma once
#include <optional>
#include <string>

namespace morv {

// A screen name becomes a folder under Profiles: returns the message that refuses it,
// or nullopt when it is a safe folder name.
std::optional<std::string> CheckScreenName(const std::string& name);

}  // namespace morv
