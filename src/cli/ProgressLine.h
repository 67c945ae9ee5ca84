#pragma once
// The one-line progress indicator on a terminal: status text and elapsed time, redrawn in place.
#include <ostream>
#include <string>

namespace morv::cli {

class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err) : err_(err) {}

    void SetText(const std::string& text) { text_ = text; }
    // Steps of the running calculation done so far: a bar "[#####-----] 2/4" leads the line.
    // No bar while `of` is 0.
    void SetStep(int done, int of) {
        done_ = done;
        of_ = of;
        part_ = 0;
        searched_ = 0;
        listing_ = false;
    }
    // The log lines of a ratio search move the bar within its step: each group searched, then
    // the common scale factor.
    void Follow(const std::string& logLine);
    const std::string& Text() const { return text_; }
    // Draws "\r[bar] k/n <text>  <elapsed>  about <time> left" over the previous drawing, padding
    // away what it left; the time left once enough is done to estimate it.
    void Draw(double elapsedSeconds);
    // Blanks the line so that ordinary output starts at column 0.
    void Erase();

private:
    std::ostream& err_;
    std::string text_;
    std::size_t drawnWidth_ = 0;
    int done_ = 0;
    int of_ = 0;
    double part_ = 0;    // of the current step
    int searched_ = 0;   // groups of the running search
    bool listing_ = false;  // the search's shares are being listed, not searched
};

// The step of a log line "Calculate k / n ...": k and n, or false for any other line.
bool ParseCalcStep(const std::string& line, int& k, int& n);

// "0:07", "12:05", "1:02:03"
std::string FormatElapsed(double seconds);

}  // namespace morv::cli
