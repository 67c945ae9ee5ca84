// A fixed seeded run of each simulation on the real price series of the plain model, reduced to one hash. Any
// change of results (a reordered operation, a different draw, a changed data set) changes it.
// The constant was taken from the plain transcription; the engine must give the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EngineTestData.h"
#include "engine/Simulation.h"
#include "support/EngineSetups.h"
#include "support/ReferenceBackend.h"

namespace morv::test {
namespace {

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) { Bytes(&v, sizeof v); }
    template <class T>
    void AddAll(const std::vector<T>& v) { for (const T& x : v) Add(x); }
};

uint64_t SignatureRun(SimulationBackend* backend, const EngineSetup* engine = nullptr) {
    EngineParts s(BundledPrices(), 31337, 4242);
    s.Engine.Backend = backend;
    if (engine != nullptr) ApplyEngineSetup(s.Engine, *engine);
    s.Engine.CpuCount = 3;
    s.Profile.UserParams.UPROBankr = 2000;
    for (int g = 0; g < GroupCount; ++g) s.Profile.GroupRatios[g] = std::fmod(0.83 - 0.029 * g + 1.0, 1.0);
    Hash h;
    for (int32_t fixed : {-1, 7}) {
        s.FixedGroup = fixed;
        TRatioEntry e = RatioTable[412];
        CalcBankruptcy(s, 300, 1500, 1000, 0.45, e);
        h.Add(e.BankrCount);
        h.Add(e.SimCount);
        h.Add(e.Probability);
    }
    s.FixedGroup = -1;
    TArrayInt byDay;
    h.Add(SimulateBankruptByDay(s, 1500, 300, 1000, 0.45, byDay));
    h.AddAll(byDay);
    h.Add(s.Engine.RandSeed);
    TArrayReal wealth;
    RunEvPaths(s, 1500, 300, 1000, 0.45, byDay, wealth);
    h.AddAll(byDay);
    h.AddAll(wealth);
    return h.h;
}

constexpr uint64_t kSignature = 13726579486703647691ull;

TEST(EngineSignature, PlainTranscriptionGivesTheRecordedResults) {
    ReferenceBackend ref;
    EXPECT_EQ(SignatureRun(&ref), kSignature);
}

// On every walk the engine has.
class EngineSignatureOn : public testing::TestWithParam<EngineSetup> {};

TEST_P(EngineSignatureOn, EngineGivesTheRecordedResults) {
    SkipUnlessSupported(GetParam());
    EXPECT_EQ(SignatureRun(nullptr, &GetParam()), kSignature);
}

INSTANTIATE_TEST_SUITE_P(Walks, EngineSignatureOn, testing::ValuesIn(kEngineSetups),
                         [](const testing::TestParamInfo<EngineSetup>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace morv::test
