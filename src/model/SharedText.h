#pragma once
// A text that one thread sets while another reads it: every read sees one whole value.
#include <mutex>
#include <string>
#include <utility>

namespace morv {

class SharedText {
public:
    SharedText& operator=(std::string text) {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
        return *this;
    }
    std::string Get() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    operator std::string() const { return Get(); }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.Get() == b; }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace morv
