#pragma once
// Every file the program writes goes through here: a temporary file beside the target,
// flushed to disk, renamed over the target, folder synced. A failure keeps the old file.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace morv {

class FileError : public std::runtime_error {
public:
    FileError(const std::filesystem::path& path, const std::string& what);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// "Could not save the file <path>: <reason>", as every front end reports a failed store.
std::string FileErrorText(const FileError& e);

// The low-level write, replaceable by tests to inject failures; same contract as ::write.
using WriteFn = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes content to path atomically; throws FileError naming path on any failure. A symbolic
// link is kept and the file it names is written; a replaced file keeps its mode; a target that
// exists and is not a regular file (a device, a pipe, a folder) is refused untouched. The
// temporary file is ".<name>.tmp-<pid>-<n>" beside the file written; such files left by
// processes that no longer run (killed during a write) are removed first.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view content, const WriteFn& write = {});

// Removes the temporary files of path that processes no longer running left, as a write does
// first: for a store that finds nothing to write. Best effort: a folder that cannot be written
// keeps them.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Writes content atomically into a new file of folder named name or, when that name is taken,
// name with "_2", "_3"... before its extension: an existing file is never replaced (two writers
// in the same second keep both files). Returns the file written; throws FileError like
// WriteFileAtomic.
std::filesystem::path WriteNewFileAtomic(const std::filesystem::path& folder, const std::string& name,
                                         std::string_view content, const WriteFn& write = {});

// The files of one store that must land together: each is written to its temporary file first,
// and only once every one is written are they renamed into place, so a full disk or a failing
// file costs nothing of the rest. The targets are checked as WriteFileAtomic and
// WriteNewFileAtomic check them; temporaries not renamed are removed when the batch ends.
class FileBatch {
public:
    explicit FileBatch(WriteFn write = {}) : write_(std::move(write)) {}
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // WriteFileAtomic's target, written to its temporary now; throws FileError naming path.
    void Replace(const std::filesystem::path& path, std::string_view content);
    // WriteNewFileAtomic's file; its name (with a suffix when taken) is chosen at the rename.
    void AddNew(const std::filesystem::path& folder, const std::string& name, std::string_view content);
    // Renames every temporary into place in the order they were added; the files stored. A rename
    // that fails throws FileError naming its file and, when some were stored before it, those.
    std::vector<std::filesystem::path> Commit();
    bool Empty() const { return staged_.empty(); }

private:
    struct Staged {
        std::filesystem::path shown;   // the path named in errors
        std::filesystem::path target;  // the file replaced, or the new file's folder / name
        std::filesystem::path temp;
        bool fresh = false;            // a new file that never replaces one
    };
    void Discard();

    WriteFn write_;
    std::vector<Staged> staged_;
};

// Throws the FileError WriteFileAtomic would for a target that exists and cannot be saved over,
// so that a command can refuse it before any work is done.
void CheckSaveTarget(const std::filesystem::path& path);
// The same check as a value: that FileError's text, or nullopt when path may be saved.
std::optional<std::string> SaveTargetProblem(const std::filesystem::path& path);
// "Cannot write file <path>: it exists and is not a regular file"
std::string NotRegularText(const std::filesystem::path& path);

// Flushes a folder's entries to disk: a rename is only durable once its folder is. 0 or errno.
int SyncFolder(const std::filesystem::path& folder);

// Reads a whole file into out; false (out untouched) when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
// Splits text into lines at LF, dropping a CR before it; a last line without LF counts too.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace morv
