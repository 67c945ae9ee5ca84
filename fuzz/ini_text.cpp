// INI documents: what reads from a text reads the same from the text written back, and a value
// written reads back as written (line breaks as blanks, outer blanks dropped) without changing any other.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "IniNames.h"
#include "model/Ini.h"

namespace {

using namespace morv;

struct Entry {
    std::string section, key;
    std::optional<std::string> value;
};

std::vector<Entry> ReadAll(const IniFile& ini, const fuzz::IniNames& names) {
    std::vector<Entry> all;
    for (const std::string& sec : names.sections)
        for (const std::string& key : names.keys) all.push_back({sec, key, ini.Read(sec, key)});
    return all;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string AsWritten(std::string value) {
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return std::string(fuzz::TrimBlanks(value));
}

// Writes value under section/key, then checks that key and every other entry read as expected.
void CheckWrite(IniFile ini, const std::vector<Entry>& before, const std::string& section, const std::string& key,
                const std::string& value) {
    ini.Write(section, key, value);
    FUZZ_CHECK(ini.Read(section, key) == AsWritten(value));
    for (const Entry& e : before) {
        if (SameName(e.key, key) && SameName(e.section, section)) continue;
        FUZZ_CHECK(ini.Read(e.section, e.key) == e.value);
    }
    // What was written survives the way to the file and back.
    FUZZ_CHECK(IniFile::FromText(ini.ToText()).Read(section, key) == AsWritten(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const IniFile ini = IniFile::FromText(text);
    const fuzz::IniNames names = fuzz::NamesIn(text);
    const std::vector<Entry> before = ReadAll(ini, names);

    const IniFile reread = IniFile::FromText(ini.ToText());
    const std::vector<Entry> after = ReadAll(reread, names);
    for (std::size_t i = 0; i < before.size(); ++i) FUZZ_CHECK(after[i].value == before[i].value);
    FUZZ_CHECK(reread.ToText() == ini.ToText());

    // Every value found written back as read, into a known and into a new key and section.
    for (const Entry& e : before)
        if (e.value) CheckWrite(ini, before, e.section, e.key, *e.value);
    const std::string sample(text.substr(0, std::min<std::size_t>(text.size(), 40)));
    CheckWrite(ini, before, names.sections.front(), "FuzzWrittenKey", sample);
    CheckWrite(ini, before, "FuzzWrittenSection", "FuzzWrittenKey", sample);
    return 0;
}
