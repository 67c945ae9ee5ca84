#pragma once
// An advisory lock on a file beside what is written, so that two processes never interleave
// their read-modify-write of the same files. The system drops the lock when its holder ends,
// however it ends, so a lock left by a killed process never blocks.
#include <chrono>
#include <filesystem>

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

// The lock file of a file or folder: ".<name>.lock" beside it, never inside it, so that a folder
// moved in by a rename is guarded before it exists.
std::filesystem::path LockFileOf(const std::filesystem::path& guarded);

}  // namespace morv
