#include "model/FailedStore.h"

#include "model/AtomicFile.h"

namespace morv {

std::optional<std::string> FailedStoreText(const std::function<void()>& store) {
    try {
        store();
    } catch (const FileError& e) {
        return FileErrorText(e);
    }
    return std::nullopt;
}

}  // namespace morv
