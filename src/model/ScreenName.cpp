#include "model/ScreenName.h"

namespace morv {

namespace {
constexpr std::size_t MaxFolderNameBytes = 255;

bool IsControl(unsigned char c) { return c < 32 || c == 127; }
}  // namespace

std::optional<std::string> CheckScreenName(const std::string& name) {
    if (name.find_first_not_of(" \t") == std::string::npos) return "A screen name can not be empty.";
    if (name == "." || name == "..") return "A screen name can not be \".\" or \"..\".";
    if (name.find('/') != std::string::npos) return "A screen name can not contain \"/\".";
    if (name.find('\\') != std::string::npos) return "A screen name can not contain \"\\\".";
    for (unsigned char c : name)
        if (IsControl(c)) return "A screen name can not contain control characters.";
    if (name.size() > MaxFolderNameBytes) return "A screen name can not be longer than 255 bytes.";
    return std::nullopt;
}

}  // namespace morv
