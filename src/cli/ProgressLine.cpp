#include "cli/ProgressLine.h"

#include <algorithm>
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

namespace {
constexpr int BarWidth = 20;

std::string Bar(double fraction, int done, int of) {
    const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * BarWidth + 0.5);
    std::string bar;
    bar.reserve(BarWidth + 16);
    bar.push_back('[');
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BarWidth - filled), '-');
    bar.append("] ");
    if (of > 0) {
        bar.append(std::to_string(done));
        bar.push_back('/');
        bar.append(std::to_string(of));
        bar.push_back(' ');
    }
    return bar;
}
}  // namespace

void ProgressLine::Draw(double elapsedSeconds) {
    const double fraction = share_.Share();
    std::string line;
    if (share_.Started()) {
        line = Bar(fraction, share_.StepsDone(), share_.Steps());
        line.append(std::to_string(static_cast<int>(fraction * 100)) + "% ");
    }
    line.append(text_);
    line.append("  ");
    line.append(FormatElapsed(elapsedSeconds));
    if (const auto left = SecondsLeft(fraction, elapsedSeconds)) line.append("  about " + FormatElapsed(*left) + " left");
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
