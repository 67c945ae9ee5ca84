#include "model/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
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

// The writer of any temporary file ".<name>.tmp-<pid>-<counter>", or 0.
pid_t AnyTempWriter(const std::string& name) {
    const std::size_t at = name.rfind(".tmp-");
    if (name.empty() || name.front() != '.' || at == std::string::npos || at == 0) return 0;
    return TempWriter(name, name.substr(0, at + 5));
}

bool WriterGone(pid_t writer) { return writer > 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH; }

// A folder of files that each get a name of their own (the archives): a killed write's temporary
// is never met by a write of the same name, so every stale one in the folder goes.
void RemoveStaleTempsIn(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (WriterGone(AnyTempWriter(it->path().filename().string()))) ::unlink(it->path().c_str());
}

// A process killed during a write leaves its temporary file behind; once that process is gone
// nobody will rename it, so the next write of the same target removes it. Files of running
// processes (this one included) are left alone.
void RemoveStaleTemps(const std::filesystem::path& target) {
    const std::string prefix = TempPrefixFor(target);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (WriterGone(TempWriter(it->path().filename().string(), prefix))) ::unlink(it->path().c_str());
    }
}

std::string Reason(int err) { return std::strerror(err); }

std::string FailText(const std::filesystem::path& target, int err) {
    return "Cannot write file " + target.string() + ": " + Reason(err);
}

[[noreturn]] void Fail(const std::filesystem::path& target, int err) { throw FileError(target, FailText(target, err)); }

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

// Where a save of path lands: a symbolic link (or a chain of them) is followed, so the link stays
// and the file it names gets the new content; mode is the replaced file's, none when there is none yet.
struct SaveTarget {
    std::filesystem::path file;
    std::optional<mode_t> mode;
};

// The target, or nullopt with why the save must not be tried (the text a FileError of path holds).
std::optional<SaveTarget> ResolveTarget(const std::filesystem::path& path, std::string& problem) {
    const auto failed = [&](int err) {
        problem = FailText(path, err);
        return std::nullopt;
    };
    std::filesystem::path file = path;
    for (int hops = 0;; ++hops) {
        if (hops == 40) return failed(ELOOP);
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) return failed(ec.value());
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return SaveTarget{file, std::nullopt};
        return failed(errno);
    }
    // Renaming over a device or a pipe would replace it with a plain file.
    if (!S_ISREG(st.st_mode)) {
        problem = NotRegularText(path);
        return std::nullopt;
    }
    return SaveTarget{file, st.st_mode & 07777};
}

SaveTarget ResolveTargetOrThrow(const std::filesystem::path& path) {
    std::string problem;
    std::optional<SaveTarget> target = ResolveTarget(path, problem);
    if (!target) throw FileError(path, problem);
    return *std::move(target);
}

}  // namespace

void RemoveStaleTemporaries(const std::filesystem::path& path) { RemoveStaleTemps(path); }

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

void CheckSaveTarget(const std::filesystem::path& path) { ResolveTargetOrThrow(path); }

std::optional<std::string> SaveTargetProblem(const std::filesystem::path& path) {
    std::string problem;
    if (ResolveTarget(path, problem)) return std::nullopt;
    return problem;
}

std::string FileErrorText(const FileError& e) {
    return "Could not save the file " + e.path().string() + ": " + e.what();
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

// The new file's name: the wanted one, or the first free one with a suffix. 0 or errno.
int RenameToFreeName(const std::filesystem::path& temp, const std::filesystem::path& wanted,
                     std::filesystem::path& written) {
    for (int n = 1; n <= 1000; ++n) {
        const std::filesystem::path candidate = Candidate(wanted.parent_path(), wanted.filename().string(), n);
        const int rc = RenameNoReplace(temp, candidate);
        if (rc == 0) {
            written = candidate;
            return 0;
        }
        if (rc != EEXIST) return rc;
    }
    return EEXIST;
}

std::string Listed(const std::vector<std::filesystem::path>& files) {
    std::string text;
    for (const auto& f : files) text += (text.empty() ? "" : ", ") + f.string();
    return text;
}

}  // namespace

FileBatch::~FileBatch() { Discard(); }

void FileBatch::Discard() {
    for (const Staged& s : staged_) ::unlink(s.temp.c_str());
    staged_.clear();
}

void FileBatch::Replace(const std::filesystem::path& path, std::string_view content) {
    const auto [file, mode] = ResolveTargetOrThrow(path);
    RemoveStaleTemps(file);
    const std::filesystem::path temp = TempPathFor(file);
    if (const int err = WriteTemp(temp, content, write_, mode); err != 0) {
        ::unlink(temp.c_str());
        Fail(path, err);
    }
    staged_.push_back({path, file, temp, false});
}

void FileBatch::AddNew(const std::filesystem::path& folder, const std::string& name, std::string_view content) {
    const std::filesystem::path wanted = folder / name;
    // Each archive file has a name of its own, so its temporaries are looked for in the whole folder.
    RemoveStaleTempsIn(folder);
    const std::filesystem::path temp = TempPathFor(wanted);
    if (const int err = WriteTemp(temp, content, write_, std::nullopt); err != 0) {
        ::unlink(temp.c_str());
        Fail(wanted, err);
    }
    staged_.push_back({wanted, wanted, temp, true});
}

std::vector<std::filesystem::path> FileBatch::Commit() {
    std::vector<std::filesystem::path> stored, folders;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        const Staged& s = staged_[i];
        std::filesystem::path written = s.target;
        const int err = s.fresh ? RenameToFreeName(s.temp, s.target, written)
                                : (::rename(s.temp.c_str(), s.target.c_str()) == 0 ? 0 : errno);
        if (err != 0) {
            // The ones renamed stay: say which, so that nobody takes the profile for unchanged.
            std::string what = "Cannot write file " + s.shown.string() + ": " + Reason(err);
            if (!stored.empty()) what += "; stored before it: " + Listed(stored);
            const std::filesystem::path failed = s.shown;
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
            Discard();
            throw FileError(failed, what);
        }
        stored.push_back(s.fresh ? written : s.shown);
        const std::filesystem::path folder = written.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    staged_.clear();
    // The new content is in place; a folder that cannot be synced is still reported.
    for (const auto& folder : folders)
        if (int syncErr = SyncFolder(folder); syncErr != 0 && syncErr != EINVAL) Fail(folder, syncErr);
    return stored;
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view content, const WriteFn& write) {
    FileBatch batch(write);
    batch.Replace(path, content);
    batch.Commit();
}

std::filesystem::path WriteNewFileAtomic(const std::filesystem::path& folder, const std::string& name,
                                         std::string_view content, const WriteFn& write) {
    FileBatch batch(write);
    batch.AddNew(folder, name, content);
    return batch.Commit().front();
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
