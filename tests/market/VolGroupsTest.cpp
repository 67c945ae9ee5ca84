#include <gtest/gtest.h>

#include <cmath>

#include "market/VolGroups.h"

namespace morv {
namespace {

TEST(FindVolGroup, EachBoundBelongsToItsOwnGroupAndJustAboveToTheNext) {
    for (int g = 0; g < 22; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(FindVolGroup(VolBounds[g]), g);
        EXPECT_EQ(FindVolGroup(std::nextafter(VolBounds[g], 1.0)), g + 1);
        EXPECT_EQ(FindVolGroup(std::nextafter(VolBounds[g], 0.0)), g);
    }
}

TEST(FindVolGroup, ValuesOutsideTheBounds) {
    struct Case {
        double x;
        int32_t group;
    } cases[] = {{0.0, 0}, {-1.0, 0}, {0.00268444417, 0}, {0.0026844442, 1}, {0.5, 22}, {1.0, 22}, {2.0, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(FindVolGroup(c.x), c.group);
    }
}

TEST(VolatOf, DistanceFromTheReferenceRatio) {
    EXPECT_NEAR(VolatOf(1.0123), 0.0116175, 1e-15);
    EXPECT_NEAR(VolatOf(0.99), 0.0106825, 1e-15);
    // In extended precision the distance of 1.0 is the reference's own fraction, to the last bit
    // of a double; a subtraction in double precision would be off in the last digits.
    EXPECT_EQ(VolatOf(1.0), 0.0006825);
}

}  // namespace
}  // namespace morv
