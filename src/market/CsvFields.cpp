#include "market/CsvFields.h"

namespace morv {

namespace {

bool IsBlank(char c, char sep) { return (c == ' ' || c == '\t') && c != sep; }

void SkipBlanks(std::string_view line, std::size_t& pos, char sep) {
    while (pos < line.size() && IsBlank(line[pos], sep)) ++pos;
}

// Reads a quoted field starting at the opening quote; pos ends after the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& field) {
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c != '"') {
            field += c;
            continue;
        }
        if (pos < line.size() && line[pos] == '"') {
            field += '"';
            ++pos;
            continue;
        }
        return true;
    }
    return false;
}

// Reads an unquoted field up to the next separator, without its trailing blanks.
void ReadPlain(std::string_view line, std::size_t& pos, char sep, std::string& field) {
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != sep) ++pos;
    std::size_t end = pos;
    while (end > start && IsBlank(line[end - 1], sep)) --end;
    field.assign(line.substr(start, end - start));
}

}  // namespace

std::optional<std::vector<std::string>> SplitCsvFields(std::string_view line, char sep) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (true) {
        std::string field;
        SkipBlanks(line, pos, sep);
        if (pos < line.size() && line[pos] == '"') {
            if (!ReadQuoted(line, pos, field)) return std::nullopt;
            SkipBlanks(line, pos, sep);
            if (pos < line.size() && line[pos] != sep) return std::nullopt;
        } else {
            ReadPlain(line, pos, sep, field);
        }
        fields.push_back(std::move(field));
        if (pos >= line.size()) return fields;
        ++pos;  // the separator
    }
}

std::size_t CountSeparators(std::string_view line, char sep) {
    std::size_t n = 0;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == sep && !quoted)
            ++n;
    }
    return n;
}

}  // namespace morv
