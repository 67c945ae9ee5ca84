// Runs a fuzz target's entry point once over every file of the folders (or files) given, so that
// the seed corpus and every kept crash input stay test cases of the normal build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The files of a folder in name order (or the file itself); a missing folder has none, since
// a target without kept crash inputs has no regressions folder.
std::vector<fs::path> InputsOf(const fs::path& arg) {
    std::error_code ec;
    if (fs::is_regular_file(arg, ec)) return {arg};
    std::vector<fs::path> files;
    for (fs::directory_iterator it(arg, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

void RunOne(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fuzzer may call the entry point with no data at all; an empty vector's data() may be null.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& file : InputsOf(argv[i])) {
            std::printf("%s\n", file.string().c_str());
            std::fflush(stdout);
            RunOne(file);
            ++count;
        }
    }
    std::printf("%zu inputs passed\n", count);
    // No input at all means a wrong folder, not a pass.
    return count > 0 ? 0 : 1;
}
