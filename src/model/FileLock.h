#pragma once
// An advisory lock on a file beside what is written, so that two processes never interleave
// their read-modify-write of the same files. The system drops the lock when its holder ends,
// however it ends, so a lock left by a killed process never blocks.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace morv {

// Long enough to outlast another process's store, short enough not to look frozen.
inline constexpr std::chrono::milliseconds LockWait{3000};

class FileLock {
public:
    // Takes the lock on lockFile (created when missing), waiting up to wait while another process
    // holds it. Throws FileError naming guarded and the holder's process id when the wait ends
    // with the lock still taken, or when lockFile cannot be opened. Within one process the lock
    // is shared: a store that runs while its caller holds the lock does not wait for itself.
    FileLock(const std::filesystem::path& lockFile, const std::filesystem::path& guarded,
             std::chrono::milliseconds wait = LockWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::filesystem::path lockFile_;
};

// "process 1234 (morv)" when a process holds lockFile (as a FileLock or a SharedHold; this
// process's own holds count too), nullopt when nobody does or the file does not exist.
std::optional<std::string> LockHolderOf(const std::filesystem::path& lockFile);

// A hold that many processes may keep at once on lockFile (created when missing) for as long as
// they keep something open; LockHolderOf tells any other that one does. A hold that cannot be
// taken (a folder that cannot be written) is simply not held: it only informs.
class SharedHold {
public:
    explicit SharedHold(const std::filesystem::path& lockFile);
    ~SharedHold();
    SharedHold(const SharedHold&) = delete;
    SharedHold& operator=(const SharedHold&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock file of a file or folder: ".<name>.lock" beside it, never inside it, so that a folder
// moved in by a rename is guarded before it exists.
std::filesystem::path LockFileOf(const std::filesystem::path& guarded);

}  // namespace morv
