#include "model/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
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

constexpr const char* UnknownHolder = "another process";

// "process 1234 (morv-cli)" from the id the holder wrote into the lock file.
std::string HolderText(const std::filesystem::path& lockFile) {
    std::string pid = ReadSmall(lockFile);
    pid.erase(pid.find_last_not_of(" \r\n") + 1);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return UnknownHolder;
    std::string name = ReadSmall("/proc/" + pid + "/comm");
    name.erase(name.find_last_not_of(" \r\n") + 1);
    return "process " + pid + (name.empty() ? "" : " (" + name + ")");
}

// Tries to take the lock every few milliseconds until the wait is over; the open descriptor,
// or -1 with errno set (EWOULDBLOCK when another process kept it).
int TakeLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
    // A holder writes its id just after it took the lock: give it a moment to appear.
    std::string holder = HolderText(lockFile);
    for (int tries = 0; tries < 10 && holder == UnknownHolder; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        holder = HolderText(lockFile);
    }
    return holder;
}

SharedHold::SharedHold(const std::filesystem::path& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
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
        throw FileError(guarded, "Cannot lock the file " + guarded.string() + " (" + lockFile_.string() +
                                     "): " + std::strerror(err));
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
