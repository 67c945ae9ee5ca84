#pragma once
// Plain records shared by every layer: the history, the price series and the tallies.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morv {

using TArrayReal = std::vector<double>;
using TArrayInt = std::vector<int32_t>;

inline constexpr int GroupCount = 23;
// One UPRO share per volatility group, index 0..22 (shown as 1..23).
using GroupArray = std::array<double, GroupCount>;

// One trading day of the S&P 500 history; every field but Date and Close is derived.
struct TSnP500Day {
    double Date = 0;
    double Close = 0;
    double DayRatio = 0;
    double Volat = 0;
    double VolAv12 = 0;
    int32_t Group = 0;
    double UPROPart = 0;
};

// One historical day with the growth factors of both funds.
struct TPriceData {
    double Date = 0;
    double VOORatio = 0;
    double UPRORatio = 0;
    double Volat = 0;
    int32_t Group = 0;
};

// A price series stored column by column, so the walker touches only the columns it needs.
struct TArrPriceData {
    std::vector<double> Date, VOORatio, UPRORatio, Volat;

    std::size_t size() const { return Volat.size(); }
    bool empty() const { return Volat.empty(); }
    // Zero-filled series of n days.
    void resize(std::size_t n) {
        Date.assign(n, 0.0);
        VOORatio.assign(n, 0.0);
        UPRORatio.assign(n, 0.0);
        Volat.assign(n, 0.0);
    }
    TPriceData at(std::size_t i) const { return {Date[i], VOORatio[i], UPRORatio[i], Volat[i], 0}; }
    void set(std::size_t i, const TPriceData& d) {
        Date[i] = d.Date;
        VOORatio[i] = d.VOORatio;
        UPRORatio[i] = d.UPRORatio;
        Volat[i] = d.Volat;
    }
};

// The tally of one candidate UPRO share. Workers count bankruptcies in slots of their own; the
// batch adds them to BankrCount once all have finished.
struct TRatioEntry {
    double VOOPart = 0;
    double UPROPart = 0;
    int32_t SimCount = 0;
    int32_t BankrCount = 0;
    double Probability = 0;
};

inline constexpr int RatioTableSize = 1001;
using TRatioTable = std::array<TRatioEntry, RatioTableSize>;

}  // namespace morv
