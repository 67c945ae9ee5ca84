#include "charts/GroupPalette.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/Types.h"

namespace morv::charts {

namespace {

// The viridis map at 0, 1/8, ..., 1 (sRGB); between them the groups are interpolated.
constexpr std::array<std::array<int, 3>, 9> Viridis{{{68, 1, 84},
                                                     {71, 45, 123},
                                                     {59, 82, 139},
                                                     {44, 114, 142},
                                                     {33, 145, 140},
                                                     {40, 174, 128},
                                                     {94, 201, 98},
                                                     {173, 220, 48},
                                                     {253, 231, 37}}};

// The groups take the map from 0.08 to 0.92: its darkest purple is lost on a dark background,
// its last yellow on white.
constexpr double First = 0.08, Last = 0.92;

}  // namespace

QColor GroupColor(int group) {
    const int g = std::clamp(group, 0, GroupCount - 1);
    const double t = (First + (Last - First) * g / (GroupCount - 1)) * (Viridis.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(t), Viridis.size() - 2);
    const double f = t - static_cast<double>(i);
    int c[3];
    for (int k = 0; k < 3; ++k) c[k] = static_cast<int>(std::lround(Viridis[i][k] + f * (Viridis[i + 1][k] - Viridis[i][k])));
    return QColor(c[0], c[1], c[2]);
}

// The blue, the vermilion and the bluish green of the Okabe-Ito set.
QColor BandColor() { return QColor(0, 114, 178); }
QColor PlainLineColor() { return QColor(213, 94, 0); }
QColor WeightedLineColor() { return QColor(0, 158, 115); }

}  // namespace morv::charts
