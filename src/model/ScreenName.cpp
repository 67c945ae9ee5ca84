#include "model/ScreenName.h"

namespace morv {

namespace {
constexpr std::size_t MaxFolderNameBytes = 255;

bool IsControl(unsigned char c) { return c < 32 || c == 127; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::optional<std::string> CheckScreenName(const std::string& name) {
    if (name.find_first_not_of(" \t") == std::string::npos) return "A screen name can not be empty.";
    if (name == "." || name == "..") return "A screen name can not be \".\" or \"..\".";
    // profile.ini gives its values back without surrounding blanks: such a name would no longer
    // match its own folder, and the profile would silently stop being saved.
    if (IsBlank(name.front()) || IsBlank(name.back())) return "A screen name can not begin or end with a blank.";
    if (name.find('/') != std::string::npos) return "A screen name can not contain \"/\".";
    if (name.find('\\') != std::string::npos) return "A screen name can not contain \"\\\".";
    for (unsigned char c : name)
        if (IsControl(c)) return "A screen name can not contain control characters.";
    // A hidden folder is never listed, so such a profile could never be opened again.
    if (name.front() == '.') return "A screen name can not begin with \".\".";
    if (name.size() > MaxFolderNameBytes) return "A screen name can not be longer than 255 bytes.";
    return std::nullopt;
}

}  // namespace morv
