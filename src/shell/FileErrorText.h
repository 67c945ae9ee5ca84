#pragma once
// The message shown when a file could not be stored.
#include <string>

#include "model/AtomicFile.h"

namespace morv {

inline std::string FileErrorText(const FileError& e) {
    return "Could not save the file " + e.path().string() + ": " + e.what();
}

}  // namespace morv
