// The whole first calculation of a new user on the real data of the plain model: the fast engine must give what
// the plain transcription gives, and the run's fingerprint must not change unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/EngineSetups.h"
#include "support/NewUserCaseRun.h"
#include "support/ReferenceBackend.h"

namespace morv::test {
namespace {

uint64_t Fnv1a(const NewUserCaseResult& r) {
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const std::string& text) {
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    for (const auto& line : r.log) add(line);
    for (const auto* file : {&r.profileIni, &r.table, &r.archivedTable, &r.ratios}) add(*file);
    return h;
}

TEST(NewUserSignature, FastEngineEqualsThePlainTranscriptionAndKeepsItsFingerprint) {
    const NewUserCaseResult fast = RunNewUserCase(nullptr, {});
    ReferenceBackend reference;
    const NewUserCaseResult plain = RunNewUserCase(&reference, {});

    ASSERT_TRUE(fast.done);
    ASSERT_TRUE(plain.done);
    EXPECT_EQ(fast.log, plain.log);
    EXPECT_EQ(fast.profileIni, plain.profileIni);
    EXPECT_EQ(fast.table, plain.table);
    EXPECT_EQ(fast.archivedTable, plain.archivedTable);
    EXPECT_EQ(fast.ratios, plain.ratios);
    EXPECT_FALSE(fast.table.empty());
    EXPECT_FALSE(fast.ratios.empty());
    EXPECT_FALSE(fast.archivedTable.empty());
    EXPECT_GT(fast.log.size(), 500u);
    EXPECT_EQ(Fnv1a(fast), 15462992283647782416ull) << "the results of the new user's case changed";

    // Every other walk the processor has, on another number of threads, gives the same.
    for (const EngineSetup& e : kEngineSetups) {
        if (SupportedSimd() < e.simd) continue;
        SCOPED_TRACE(e.name);
        NewUserCaseSetup setup;
        setup.engineSimd = static_cast<int32_t>(e.simd);
        setup.engineThreads = e.threads;
        const NewUserCaseResult other = RunNewUserCase(nullptr, setup);
        EXPECT_EQ(other.log, plain.log);
        EXPECT_EQ(Fnv1a(other), Fnv1a(fast));
    }
}

}  // namespace
}  // namespace morv::test
