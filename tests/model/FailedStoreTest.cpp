#include "model/FailedStore.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/AtomicFile.h"
#include "support/TempDir.h"

namespace morv {
namespace {

// A failed write is said as every front end says it; a store that ran says nothing; any other
// failure is no failed store and goes on to the program's own edge.
TEST(FailedStoreText, SaysAFailedWriteAndNothingElse) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "missing folder" / "profile.ini";
    int runs = 0;
    const auto failed = FailedStoreText([&] {
        ++runs;
        WriteFileAtomic(file, "x");
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->rfind("Could not save the file " + file.string() + ": ", 0), 0u) << *failed;

    EXPECT_EQ(FailedStoreText([&] { ++runs; }), std::nullopt);
    EXPECT_EQ(runs, 2);
    EXPECT_THROW(FailedStoreText([] { throw std::logic_error("not a store"); }), std::logic_error);
}

}  // namespace
}  // namespace morv
