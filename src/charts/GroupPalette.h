#pragma once
// The colour of each volatility group, from calm (green) through yellow to wild (red).
#include <QColor>

namespace morv::charts {

// Group index 0..22; indexes outside are clamped.
QColor GroupColor(int group);

}  // namespace morv::charts
