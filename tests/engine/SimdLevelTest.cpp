// The walk's vector instructions: never more than the processor has, whatever is asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/SimdLevel.h"

namespace morv {
namespace {

// Sets MORV_SIMD for one scope and puts back what was there.
class SimdEnv {
public:
    explicit SimdEnv(const char* value) {
        const char* old = std::getenv("MORV_SIMD");
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr) setenv("MORV_SIMD", value, 1);
        else unsetenv("MORV_SIMD");
    }
    ~SimdEnv() {
        if (had_) setenv("MORV_SIMD", old_.c_str(), 1);
        else unsetenv("MORV_SIMD");
    }

private:
    bool had_ = false;
    std::string old_;
};

SimdLevel AtMostSupported(SimdLevel l) { return l < SupportedSimd() ? l : SupportedSimd(); }

TEST(SimdLevel, AskedLevelsAreCappedAtWhatTheProcessorHas) {
    struct Case { int32_t wanted; const char* env; SimdLevel expected; };
    const Case cases[] = {
        {0, "avx512", SimdLevel::Plain},  // the engine state's own choice wins over the variable
        {1, nullptr, AtMostSupported(SimdLevel::Avx2)},
        {2, nullptr, AtMostSupported(SimdLevel::Avx512)},
        {7, nullptr, AtMostSupported(SimdLevel::Avx512)},
        {-1, nullptr, SupportedSimd()},  // the widest the processor has
        {-1, "plain", SimdLevel::Plain},
        {-1, "avx2", AtMostSupported(SimdLevel::Avx2)},
        {-1, "avx512", AtMostSupported(SimdLevel::Avx512)},
        {-1, "something else", SupportedSimd()},
    };
    for (const Case& c : cases) {
        SimdEnv env(c.env);
        SCOPED_TRACE(std::to_string(c.wanted) + " " + (c.env != nullptr ? c.env : "(unset)"));
        EXPECT_EQ(ChooseSimd(c.wanted), c.expected);
    }
}

}  // namespace
}  // namespace morv
