#include "model/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {

namespace {

std::atomic<unsigned> tempCounter{0};

// ".name.tmp-" : every temporary file of a target starts so, followed by "<pid>-<counter>".
std::string TempPrefixFor(const std::filesystem::path& target) {
    std::string prefix(1, '.');
    prefix += target.filename().string();
    prefix += ".tmp-";
    return prefix;
}

std::filesystem::path TempPathFor(const std::filesystem::path& target) {
    std::string name = TempPrefixFor(target);
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(tempCounter.fetch_add(1));
    return target.parent_path() / name;
}

// The writing process of a temporary file named prefix + "<pid>-<counter>", or 0 when the name
// is not of that form.
pid_t TempWriter(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size() || dash + 1 == name.size()) return 0;
    const std::string pid = name.substr(prefix.size(), dash - prefix.size());
    const auto digits = [](const std::string& t) { return t.find_first_not_of("0123456789") == std::string::npos; };
    if (pid.size() > 9 || !digits(pid) || !digits(name.substr(dash + 1))) return 0;
    return static_cast<pid_t>(std::stol(pid));
}

// A process killed during a write leaves its temporary file behind; once that process is gone
// nobody will rename it, so the next write of the same target removes it. Files of running
// processes (this one included) are left alone.
void RemoveStaleTemps(const std::filesystem::path& target) {
    const std::string prefix = TempPrefixFor(target);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t writer = TempWriter(it->path().filename().string(), prefix);
        if (writer <= 0 || writer == ::getpid()) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        ::unlink(it->path().c_str());
    }
}

std::string Reason(int err) { return std::strerror(err); }

[[noreturn]] void Fail(const std::filesystem::path& target, int err) {
    throw FileError(target, "Cannot write file " + target.string() + ": " + Reason(err));
}

// Writes every byte, resuming after partial writes and interrupted calls; returns 0 or errno.
int WriteAll(int fd, std::string_view content, const WriteFn& write) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = write ? write(fd, p, left) : ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno != 0 ? errno : EIO;
        }
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes, flushes and closes the temporary file; returns 0 or errno, the file closed either way.
// mode, when given, is the replaced file's: a file the user made private stays private.
int WriteTemp(const std::filesystem::path& temp, std::string_view content, const WriteFn& write,
              std::optional<mode_t> mode) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int err = mode && ::fchmod(fd, *mode) != 0 ? errno : 0;
    if (err == 0) err = WriteAll(fd, content, write);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// The file a save of path lands in: a symbolic link (or a chain of them) is followed, so the
// link stays and the file it names gets the new content.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path file = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) Fail(path, ec.value());
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    Fail(path, ELOOP);
}

// The mode of the file a save replaces, nullopt when there is none yet.
std::optional<mode_t> ReplacedMode(const std::filesystem::path& path, const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail(path, errno);
    }
    if (!S_ISREG(st.st_mode)) throw FileError(path, NotRegularText(path));
    return st.st_mode & 07777;
}

}  // namespace

int SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

FileError::FileError(const std::filesystem::path& path, const std::string& what)
    : std::runtime_error(what), path_(path) {}

std::string NotRegularText(const std::filesystem::path& path) {
    return "Cannot write file " + path.string() + ": it exists and is not a regular file";
}

void CheckSaveTarget(const std::filesystem::path& path) { ReplacedMode(path, FollowLinks(path)); }

std::string FileErrorText(const FileError& e) {
    return "Could not save the file " + e.path().string() + ": " + e.what();
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view content, const WriteFn& write) {
    const std::filesystem::path file = FollowLinks(path);
    // Renaming over a device or a pipe would replace it with a plain file.
    const std::optional<mode_t> mode = ReplacedMode(path, file);
    RemoveStaleTemps(file);
    const std::filesystem::path temp = TempPathFor(file);
    int err = WriteTemp(temp, content, write, mode);
    if (err == 0 && ::rename(temp.c_str(), file.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        Fail(path, err);
    }
    // The new content is in place; a folder that cannot be synced is still reported.
    if (int syncErr = SyncFolder(file.parent_path()); syncErr != 0 && syncErr != EINVAL) Fail(path, syncErr);
}

namespace {

// Renames temp to target unless target exists; 0, EEXIST or another errno.
int RenameNoReplace(const std::filesystem::path& temp, const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails the same way on a taken name.
    if (::link(temp.c_str(), target.c_str()) != 0) return errno;
    ::unlink(temp.c_str());
    return 0;
}

// "name.txt", then "name_2.txt", "name_3.txt"...
std::filesystem::path Candidate(const std::filesystem::path& folder, const std::string& name, int n) {
    if (n == 1) return folder / name;
    const std::filesystem::path p(name);
    return folder / (p.stem().string() + "_" + std::to_string(n) + p.extension().string());
}

}  // namespace

std::filesystem::path WriteNewFileAtomic(const std::filesystem::path& folder, const std::string& name,
                                         std::string_view content, const WriteFn& write) {
    const std::filesystem::path wanted = folder / name;
    RemoveStaleTemps(wanted);
    const std::filesystem::path temp = TempPathFor(wanted);
    int err = WriteTemp(temp, content, write, std::nullopt);
    std::filesystem::path written;
    for (int n = 1; err == 0 && written.empty(); ++n) {
        if (n > 1000) err = EEXIST;
        else if (const int rc = RenameNoReplace(temp, Candidate(folder, name, n)); rc == 0) written = Candidate(folder, name, n);
        else if (rc != EEXIST) err = rc;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        Fail(wanted, err);
    }
    if (int syncErr = SyncFolder(folder); syncErr != 0 && syncErr != EINVAL) Fail(written, syncErr);
    return written;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
    // Plain reads, so that a folder or an unreadable file is a false result and not an exception.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (ok) out = std::move(text);
    return ok;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::size_t len = end - pos;
        if (len > 0 && text[pos + len - 1] == '\r') --len;
        lines.emplace_back(text.substr(pos, len));
        pos = next;
    }
    return lines;
}

}  // namespace morv
