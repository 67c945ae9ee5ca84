#pragma once
// An INI document kept as its lines, so that a rewrite keeps key order and unknown lines.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Refusal.h"

namespace morv {

class IniFile {
public:
    IniFile() = default;
    // Parses text with CR LF or LF line ends.
    static IniFile FromText(std::string_view text);
    // A missing file gives an empty document; one that is not a regular file or larger than an INI
    // file can need is refused naming it.
    static Outcome<IniFile> Load(const std::filesystem::path& path);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    int64_t ReadInteger(std::string_view section, std::string_view key, int64_t def) const;
    // Any integer other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool HasSection(std::string_view section) const;

    // Replaces the key in place, or adds it after the last key of its section (a missing section
    // is appended). Line breaks in the value are written as blanks, so a value stays one line.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    void WriteFloat(std::string_view section, std::string_view key, double value);
    void WriteInteger(std::string_view section, std::string_view key, int64_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // The document with CR LF line ends.
    std::string ToText() const;
    // Atomic save; throws FileError naming the file.
    void Save(const std::filesystem::path& path) const;

private:
    // Line index of the first "[section]" line, and of the first line of a key within it.
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(std::size_t sectionLine, std::string_view key) const;

    std::vector<std::string> lines_;
};

}  // namespace morv
