#pragma once
// The colours of the charts. The 23 volatility groups run from calm (dark blue) through green to
// wild (yellow) along a map whose lightness rises evenly, so that neighbouring groups stay apart
// for readers who cannot tell red from green; the lines come from a set chosen for them too.
#include <QColor>

namespace morv::charts {

// Group index 0..22; indexes outside are clamped.
QColor GroupColor(int group);

// The wealth bands of the EV run.
QColor BandColor();
// Bankruptcy by year: plain, and weighted by mortality (also drawn dashed).
QColor PlainLineColor();
QColor WeightedLineColor();

}  // namespace morv::charts
