#include "model/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "model/AtomicFile.h"
#include "model/TextFile.h"

namespace morv {

namespace {

// The kernel holds a lock per open file, not per process: the locks this process holds are
// counted here so that a nested or a second thread's store shares the one it has.
// A child made by fork inherits the table but not the lock, so each entry names its process.
struct HeldLock {
    int fd = -1;
    int users = 0;
    pid_t owner = 0;
};

std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, HeldLock>& Held() {
    static std::map<std::string, HeldLock> held;
    return held;
}

// A few bytes of a small file, empty when it is anything else: the lock file is outside input.
std::string ReadSmall(const std::filesystem::path& file) {
    std::string text, error;
    if (ReadTextFile(file, 64, text, error) != ReadOutcome::Read) return {};
    return text;
}

// "process 1234 (morv-cli)" from the id the holder wrote into the lock file.
std::string HolderText(const std::filesystem::path& lockFile) {
    std::string pid = ReadSmall(lockFile);
    pid.erase(pid.find_last_not_of(" \r\n") + 1);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return "another process";
    std::string name = ReadSmall("/proc/" + pid + "/comm");
    name.erase(name.find_last_not_of(" \r\n") + 1);
    return "process " + pid + (name.empty() ? "" : " (" + name + ")");
}

// The lock file's descriptor, or -1 with errno set. The holder's id is written into it, so it is
// never a link (which would write through to its target), nor anything but a file of its own:
// ENOTSUP then.
int OpenLockFile(const std::filesystem::path& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    const int err = stated ? ENOTSUP : errno;
    if (stated && S_ISREG(st.st_mode) && st.st_nlink <= 1) return fd;
    ::close(fd);
    errno = err;
    return -1;
}

// Whether the process a HolderText names has file open (any of its descriptors is that file).
bool HasOpen(const std::string& holder, const std::filesystem::path& file) {
    const std::string prefix = "process ";
    if (holder.rfind(prefix, 0) != 0) return false;
    const std::string pid = holder.substr(prefix.size(), holder.find(' ', prefix.size()) - prefix.size());
    struct stat want {};
    if (::stat(file.c_str(), &want) != 0) return false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/" + pid + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino) return true;
    }
    return false;
}

// Tries to take the lock every few milliseconds until the wait is over; the open descriptor,
// or -1 with errno set (EWOULDBLOCK when another process kept it).
int TakeLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
    const int fd = OpenLockFile(lockFile);
    if (fd < 0) return -1;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() >= end) {
            ::close(fd);
            errno = err;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The holder's id, for the message another process shows while it waits in vain.
void WriteHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Only the message depends on it: a failure here must not fail the store.
    if (::ftruncate(fd, 0) != 0) return;
    const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)written;
}

}  // namespace

std::optional<std::string> LockHolderOf(const std::filesystem::path& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // A try that succeeds holds nothing for long: the descriptor is closed at once.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (!taken) return std::nullopt;
    // A holder writes its id just after it took the lock, so for a moment the file may still
    // name the one before it: an id counts once its process has the file open.
    for (int tries = 0; tries < 20; ++tries) {
        if (const std::string holder = HolderText(lockFile); HasOpen(holder, lockFile)) return holder;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return HolderText(lockFile);
}

SharedHold::SharedHold(const std::filesystem::path& lockFile) {
    const int fd = OpenLockFile(lockFile);
    if (fd < 0) return;
    // Another's LockHolderOf takes the lock for a moment to look: wait that out.
    for (int tries = 0; ::flock(fd, LOCK_SH | LOCK_NB) != 0; ++tries) {
        if (tries == 50) {
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WriteHolder(fd);
    fd_ = fd;
}

SharedHold::~SharedHold() {
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path LockFileOf(const std::filesystem::path& guarded) {
    const std::filesystem::path name = guarded.filename().empty() ? guarded.parent_path() : guarded;
    return name.parent_path() / ("." + name.filename().string() + ".lock");
}

FileLock::FileLock(const std::filesystem::path& lockFile, const std::filesystem::path& guarded,
                   std::chrono::milliseconds wait)
    : lockFile_(lockFile) {
    const std::lock_guard<std::mutex> guard(HeldMutex());
    HeldLock& held = Held()[lockFile_.string()];
    if (held.users > 0 && held.owner == ::getpid()) {
        ++held.users;
        return;
    }
    const int fd = TakeLock(lockFile_, wait);
    if (fd < 0) {
        const int err = errno;
        Held().erase(lockFile_.string());
        if (err == EWOULDBLOCK)
            throw FileError(guarded, "The file " + guarded.string() + " is in use by " + HolderText(lockFile_) +
                                         "; try again when it has finished");
        const bool notOwnFile = err == ELOOP || err == ENOTSUP || err == EISDIR;
        throw FileError(guarded, "Cannot lock the file " + guarded.string() + " (" + lockFile_.string() + "): " +
                                     (notOwnFile ? "it is not a regular file of its own" : std::strerror(err)));
    }
    WriteHolder(fd);
    held = {fd, 1, ::getpid()};
}

FileLock::~FileLock() {
    const std::lock_guard<std::mutex> guard(HeldMutex());
    const auto it = Held().find(lockFile_.string());
    if (it == Held().end() || it->second.owner != ::getpid() || --it->second.users > 0) return;
    // Closing the descriptor drops the lock; the file stays, as removing it would race a waiter.
    ::close(it->second.fd);
    Held().erase(it);
}

}  // namespace morv
