#include "charts/GroupPalette.h"

#include <algorithm>

#include "model/Types.h"

namespace morv::charts {

QColor GroupColor(int group) {
    const int g = std::clamp(group, 0, GroupCount - 1);
    // Hue 120 (green) down to 0 (red); a value below full keeps the yellows readable on white.
    const int hue = 120 - g * 120 / (GroupCount - 1);
    return QColor::fromHsv(hue, 220, 205);
}

}  // namespace morv::charts
