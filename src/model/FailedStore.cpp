#include "model/FailedStore.h"

#include "model/AtomicFile.h"

namespace morv {

std::optional<FileError> FailedStore(const std::function<void()>& store) {
    try {
        store();
    } catch (const FileError& e) {
        return e;
    }
    return std::nullopt;
}

std::optional<std::string> FailedStoreText(const std::function<void()>& store) {
    if (auto failed = FailedStore(store)) return FileErrorText(*failed);
    return std::nullopt;
}

}  // namespace morv
