#pragma once
// The one place a failed store becomes the text a front end shows. A store's failure is a
// FileError by design (the atomic write, the lock of the file it writes), thrown from deep in the
// write; the front ends only say it, so they ask here rather than each catching it.
#include <functional>
#include <optional>
#include <string>

#include "model/AtomicFile.h"

namespace morv {

// Runs store; its FileError when it failed (for a caller that words it), nullopt when it stored.
std::optional<FileError> FailedStore(const std::function<void()>& store);

// Runs store; FileErrorText of its FileError when it failed, nullopt when it stored.
std::optional<std::string> FailedStoreText(const std::function<void()>& store);

}  // namespace morv
