#pragma once
// The one-line progress indicator on a terminal: share done, status text, elapsed time and time
// left, redrawn in place.
#include <ostream>
#include <string>

#include "model/ProgressShare.h"

namespace morv::cli {

class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err) : err_(err) {}

    void SetText(const std::string& text) { text_ = text; }
    // Steps of the running calculation done so far: a bar "[#####-----] 2/4" leads the line.
    // No bar while `of` is 0.
    void SetStep(int done, int of) { share_.SetStep(done, of); }
    // A calculation begins: no steps, no plan.
    void Restart() { share_.Restart(); }
    // The steps' costs and the count of the calculation (see ProgressShare::Plan).
    void Plan(const ProgressPlan& plan) { share_.Plan(plan); }
    // The step lines move the bar, and the log lines of a ratio search move it within its step.
    void Follow(const std::string& logLine) { share_.Follow(logLine); }
    const std::string& Text() const { return text_; }
    // Draws "\r[bar] k/n <pct>% <text>  <elapsed>  about <time> left" over the previous drawing, padding
    // away what it left; the time left once enough is done to estimate it.
    void Draw(double elapsedSeconds);
    // Blanks the line so that ordinary output starts at column 0.
    void Erase();

private:
    std::ostream& err_;
    std::string text_;
    std::size_t drawnWidth_ = 0;
    ProgressShare share_;
};

// "0:07", "12:05", "1:02:03"
std::string FormatElapsed(double seconds);

}  // namespace morv::cli
