#include "cli/ProgressLine.h"

#include <cmath>

namespace morv::cli {

namespace {
std::string TwoDigits(long v) {
    std::string text = std::to_string(v);
    if (v < 10) text.insert(0, 1, '0');
    return text;
}
}  // namespace

std::string FormatElapsed(double seconds) {
    long total = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    long h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0) return std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    return std::to_string(m) + ":" + TwoDigits(s);
}

void ProgressLine::Draw(double elapsedSeconds) {
    std::string line = text_ + "  " + FormatElapsed(elapsedSeconds);
    std::size_t width = line.size();
    if (width < drawnWidth_) line.append(drawnWidth_ - width, ' ');
    err_ << '\r' << line << std::flush;
    drawnWidth_ = width;
}

void ProgressLine::Erase() {
    if (drawnWidth_ == 0) return;
    err_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
    drawnWidth_ = 0;
}

}  // namespace morv::cli
