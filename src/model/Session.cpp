#include "model/Session.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "model/Dates.h"

namespace morv {

namespace {
uint32_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

Session::Session(std::filesystem::path home, std::filesystem::path workDir, FrontEnd& ui)
    : Session(DataFolders{home, home}, std::move(workDir), ui) {}

Session::Session(const DataFolders& folders, std::filesystem::path workDir, FrontEnd& ui)
    : NowSource(SystemNow), TickSource(SteadyMilliseconds), home_(folders.user), dataDir_(folders.data),
      workDir_(std::move(workDir)), ui_(&ui) {
    unsigned n = std::thread::hardware_concurrency();
    CpuCount = n > 0 ? static_cast<int32_t>(n) : 1;
    for (int i = 0; i < RatioTableSize; ++i) {
        RatioTable[i].UPROPart = i / 1000.0;
        RatioTable[i].VOOPart = 1 - i / 1000.0;
    }
}

double Session::Today() const { return std::floor(Now()); }

std::filesystem::path Session::ProfilesDir() const { return home_ / "Profiles"; }
std::filesystem::path Session::ProfileDir() const {
    return ProfileStaging.empty() ? ProfilesDir() / CurrentProfile : ProfileStaging;
}
std::filesystem::path Session::StartupIni() const { return home_ / "startup.ini"; }
std::filesystem::path Session::SnP500File() const { return home_ / "SNP_500.txt"; }
std::filesystem::path Session::PricesDir() const { return dataDir_ / "Prices"; }
std::filesystem::path Session::ProbDeathDir() const { return dataDir_ / "Prob_Death"; }

}  // namespace morv
