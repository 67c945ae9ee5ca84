#pragma once
// The share done of the running calculation, read from the lines it reports: the step lines of a
// case ("Calculate 2 / 4 ..."), and within a ratio search each group searched, then the probes of
// its common scale factor; and, while a simulation counts its paths, from that count. Steps
// weigh what the calculation's plan says they cost. Every front end follows the same lines, so
// the window and the terminal agree.
#include <optional>
#include <string>
#include <vector>

#include "model/WorkCount.h"

namespace morv {

class ProgressShare {
public:
    // A calculation begins: nothing done, no steps known.
    void Restart();
    // Steps done so far of the running case; `of` 0 when the case has no steps.
    void SetStep(int done, int of);
    // The calculation's plan: its steps' costs (used when they are as many as its steps) and the
    // count of its simulations. The count must outlive this follower's use of it.
    void Plan(const ProgressPlan& plan);
    // Any line of the log or the memo; step lines and search lines move the share.
    void Follow(const std::string& line);
    // Done steps plus the part of the current one, as a share of the whole (0 to 1).
    double Share() const;
    bool Started() const { return of_ > 0 || part_ > 0 || count_ != nullptr; }
    int StepsDone() const { return done_; }
    int Steps() const { return of_; }

private:
    int done_ = 0;
    int of_ = 0;
    double part_ = 0;        // of the current step
    int searched_ = 0;       // groups of the running search
    int probes_ = 0;         // of its scale factor
    bool listing_ = false;   // the search's shares are being listed, not searched
    std::vector<double> costs_;
    const WorkCount* count_ = nullptr;
    // The most of the count seen in this step: what follows its simulation keeps it.
    mutable double counted_ = 0;
};

// The step of a log line "Calculate k / n ...": k and n, or false for any other line.
bool ParseCalcStep(const std::string& line, int& k, int& n);

// The seconds left at the pace so far, once enough is done and enough time has passed to say.
std::optional<double> SecondsLeft(double share, double elapsedSeconds);

}  // namespace morv
