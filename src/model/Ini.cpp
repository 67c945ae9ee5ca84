#include "model/Ini.h"

#include <algorithm>
#include <cctype>

#include "model/AtomicFile.h"
#include "model/Format.h"
#include "model/TextFile.h"

namespace morv {

namespace {

std::string_view Trim(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

// Section and key names compare without regard to case, as every INI reader does.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The name of a "[name]" line, or nullopt when the line opens no section.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
    const std::string_view t = Trim(line);
    return !t.empty() && (t.front() == ';' || t.front() == '#');
}

// The key of a "key=value" line, or nullopt for blank lines, comments and section lines.
std::optional<std::string_view> KeyName(std::string_view line) {
    if (IsComment(line) || SectionName(line)) return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(0, eq));
}

std::string_view ValueOf(std::string_view line) { return Trim(line.substr(line.find('=') + 1)); }

// A line break inside a value would start a new line of the file: write it as a blank.
std::string OneLine(std::string_view value) {
    std::string v(value);
    std::replace_if(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return v;
}

}  // namespace

IniFile IniFile::FromText(std::string_view text) {
    IniFile ini;
    ini.lines_ = SplitLines(text);
    return ini;
}

Outcome<IniFile> IniFile::Load(const std::filesystem::path& path) {
    std::string text, error;
    switch (ReadTextFile(path, SmallTextBytes, text, error)) {
    case ReadOutcome::Read:
        return FromText(text);
    case ReadOutcome::Missing:
        return IniFile{};
    case ReadOutcome::Refused:
        break;
    }
    return RefusalOf(error);
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (auto name = SectionName(lines_[i]); name && SameName(*name, section)) return i;
    return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t sectionLine, std::string_view key) const {
    for (std::size_t i = sectionLine + 1; i < lines_.size() && !SectionName(lines_[i]); ++i)
        if (auto name = KeyName(lines_[i]); name && SameName(*name, key)) return i;
    return std::nullopt;
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    const auto s = FindSection(section);
    if (!s) return std::nullopt;
    const auto k = FindKey(*s, key);
    if (!k) return std::nullopt;
    return std::string(ValueOf(lines_[*k]));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
    return Read(section, key).value_or(def);
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const auto v = Read(section, key);
    return v ? ParseReal(*v).value_or(def) : def;
}

int64_t IniFile::ReadInteger(std::string_view section, std::string_view key, int64_t def) const {
    const auto v = Read(section, key);
    return v ? ParseInt(*v).value_or(def) : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(Trim(key)) + "=" + OneLine(value);
    const auto s = FindSection(section);
    if (!s) {
        // A blank line keeps the new section apart from the one before it.
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
        std::string header(1, '[');
        header.append(section).append(1, ']');
        lines_.push_back(std::move(header));
        lines_.push_back(line);
        return;
    }
    if (const auto k = FindKey(*s, key)) {
        lines_[*k] = line;
        return;
    }
    // After the section's last key line, so trailing blank lines stay between the sections.
    std::size_t insertAt = *s + 1;
    for (std::size_t i = *s + 1; i < lines_.size() && !SectionName(lines_[i]); ++i)
        if (KeyName(lines_[i])) insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    Write(section, key, FormatGeneral(value));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
    Write(section, key, Format("%d", {value}));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    Write(section, key, value ? "1" : "0");
}

std::string IniFile::ToText() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void IniFile::Save(const std::filesystem::path& path) const { WriteFileAtomic(path, ToText()); }

}  // namespace morv
