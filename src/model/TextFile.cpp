#include "model/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {

namespace {

std::string SizeText(std::uintmax_t bytes) {
    if (bytes >= (std::uintmax_t{1} << 20) && bytes % (std::uintmax_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

ReadOutcome ReadTextFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& out,
                         std::string& error) {
    const std::string name = path.string();
    // Non-blocking, so a FIFO opens at once and is refused by its type instead of waiting for a writer.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        error = "Cannot read the file " + name + ": " + std::strerror(errno);
        return ReadOutcome::Refused;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = "Cannot read the file " + name + ": " + std::strerror(errno);
        return ReadOutcome::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "The file " + name + " is not a regular file";
        return ReadOutcome::Refused;
    }
    const std::string tooLarge = "The file " + name + " is larger than " + SizeText(maxBytes);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = tooLarge;
        return ReadOutcome::Refused;
    }
    // The size may change while reading: never take in more than the bound.
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "Cannot read the file " + name + ": " + std::strerror(errno);
            return ReadOutcome::Refused;
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = tooLarge;
            return ReadOutcome::Refused;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    out = std::move(text);
    return ReadOutcome::Read;
}

std::string LineProblem(const std::filesystem::path& path, std::size_t lineNo, const std::string& problem) {
    return path.string() + " line " + std::to_string(lineNo) + ": " + problem;
}

std::string QuotedField(std::string_view field) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char ch : field) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace morv
