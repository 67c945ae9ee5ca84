#include "cli/ProgressLine.h"

#include <algorithm>
#include <cmath>

#include "model/Format.h"
#include "model/Types.h"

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

// A search's 23 groups and its scale factor, each counted as one part of its step.
constexpr double SearchParts = GroupCount + 1;

// Estimates need some of the work done and some time passed.
constexpr double LeastFractionForEstimate = 0.05;
constexpr double LeastSecondsForEstimate = 3;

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

bool ParseCalcStep(const std::string& line, int& k, int& n) {
    const std::string head = "Calculate ", tail = " ...";
    if (line.size() <= head.size() + tail.size() || line.rfind(head, 0) != 0 ||
        line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string middle = line.substr(head.size(), line.size() - head.size() - tail.size());
    const std::size_t slash = middle.find(" / ");
    if (slash == std::string::npos) return false;
    const auto a = ParseInt(middle.substr(0, slash)), b = ParseInt(middle.substr(slash + 3));
    if (!a || !b || *b < 1 || *a < 1 || *a > *b) return false;
    k = static_cast<int>(*a);
    n = static_cast<int>(*b);
    return true;
}

void ProgressLine::Follow(const std::string& logLine) {
    if (logLine == "Start...") {
        searched_ = 0;
        listing_ = false;
        part_ = 0;
    } else if (logLine.rfind("Group ", 0) == 0 && !listing_) {
        part_ = std::min(++searched_, GroupCount) / SearchParts;
    } else if (logLine == "Original Array of Volatility Group:") {
        listing_ = true;
        part_ = GroupCount / SearchParts;
    } else if (logLine == "Final Array of Volatility Group:") {
        part_ = 1;
    }
}

void ProgressLine::Draw(double elapsedSeconds) {
    const double fraction = of_ > 0 ? (done_ + part_) / of_ : part_;
    std::string line = of_ > 0 || part_ > 0 ? Bar(fraction, done_, of_) : std::string();
    line.append(text_);
    line.append("  ");
    line.append(FormatElapsed(elapsedSeconds));
    if (fraction >= LeastFractionForEstimate && fraction < 1 && elapsedSeconds >= LeastSecondsForEstimate)
        line.append("  about " + FormatElapsed(elapsedSeconds * (1 - fraction) / fraction) + " left");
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
