#include "model/ArchiveName.h"

#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

namespace {

std::string WholeDollars(double amount) { return Format("%d", {RoundHalfEven(amount)}); }

// "yyyy-mm-dd-hh-nn-ss"
std::string Timestamp(double now) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    DecodeDate(now, y, mo, d);
    DecodeTime(now, h, mi, sec);
    return Format("%.4d-%.2d-%.2d-%.2d-%.2d-%.2d",
                  {int64_t{y}, int64_t{mo}, int64_t{d}, int64_t{h}, int64_t{mi}, int64_t{sec}});
}

}  // namespace

void AddNamePart(std::string& name, const std::string& tag, const std::string& value) {
    name += tag;
    name += value;
    name += '_';
}

std::string ArchiveFileName(const TParameter& p, double now) {
    std::string name;
    AddNamePart(name, "BDL", Format("%d", {int64_t{p.BusinessDaysLeft}}));
    AddNamePart(name, "BDBG", Format("%d", {int64_t{p.TodayDayLeft}}));
    AddNamePart(name, "RISK", Format("%.2f", {p.TodayRisk * 100}));
    AddNamePart(name, "S", WholeDollars(p.StocksCapital));
    AddNamePart(name, "G", WholeDollars(p.GoldCapital));
    AddNamePart(name, "R", WholeDollars(p.MonthlyExpences));
    return name + Timestamp(now) + ".txt";
}

std::string ArchiveFileName(const RunControl& run, const ProfileState& profile) {
    return ArchiveFileName(profile.UserParams, run.Now());
}

}  // namespace morv
