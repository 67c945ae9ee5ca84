#pragma once
// Charts shown in a window follow its palette (a dark desktop theme included); pictures saved to
// files keep the light look they are built with, so that they print and read the same anywhere.
#include <QPalette>

class QChart;
class QObject;

namespace morv::charts {

// Marks a series or bar set drawn in the colour of text: black on the light look, the palette's
// text colour in a window.
void MarkInk(QObject& item);

// The chart's axis labels with "," between the thousands (1,000,000) and "." before decimals,
// whatever the desktop's language, as the program writes its numbers everywhere. For every
// number axis of the chart: one that shows years must show them as category labels.
void GroupThousands(QChart& chart);

// Background, title, legend, axes, grid and the marked items in the palette's colours.
void ApplyPalette(QChart& chart, const QPalette& palette);

}  // namespace morv::charts
