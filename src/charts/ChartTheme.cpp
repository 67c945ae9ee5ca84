/*
 * Recolours a built chart from a window's palette and sets how its axis numbers are written.
 * MarkInk leaves a dynamic property on an item, and ApplyPalette reads it back to choose which
 * series and bar outlines take the text colour; unmarked ones keep their own. ApplyPalette only
 * reaches axes and series already in the chart, so call it after they are added.
 */
#include "charts/ChartTheme.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLocale>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>

namespace morv::charts {

namespace {

constexpr const char* InkProperty = "morvInk";

// An item that was never marked yields an invalid QVariant, which reads as false.
bool IsInk(const QObject& item) { return item.property(InkProperty).toBool(); }

}  // namespace

void MarkInk(QObject& item) { item.setProperty(InkProperty, true); }

void GroupThousands(QChart& chart) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    english.setNumberOptions(QLocale::DefaultNumberOptions);
    chart.setLocale(english);
    // Without this the axes ignore the chart's locale.
    chart.setLocalizeNumbers(true);
}

void ApplyPalette(QChart& chart, const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Grid lines halfway between the background and the text show on light and dark alike.
    const QColor grid = QColor::fromRgbF((base.redF() * 3 + text.redF()) / 4, (base.greenF() * 3 + text.greenF()) / 4,
                                         (base.blueF() * 3 + text.blueF()) / 4);
    chart.setBackgroundBrush(base);
    chart.setTitleBrush(text);
    chart.legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(text);
        // Three parts background to one part text: black text on white gives a grey of 0.75.
        axis->setGridLineColor(grid);
        axis->setMinorGridLineColor(grid);
    }
    for (QAbstractSeries* series : chart.series()) {
        if (auto* scatter = qobject_cast<QScatterSeries*>(series); scatter && IsInk(*scatter)) {
            scatter->setColor(text);
            scatter->setBorderColor(text);
        } else if (auto* line = qobject_cast<QLineSeries*>(series); line && IsInk(*line)) {
            // Changing a copy of the pen keeps the line's width and dashes.
            QPen pen = line->pen();
            pen.setColor(text);
            line->setPen(pen);
        } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                // Value labels stand above the bars, on the background.
                set->setLabelColor(text);
                // Only the outline changes; the bar keeps its fill.
                if (IsInk(*set)) {
                    QPen pen = set->pen();
                    pen.setColor(text);
                    set->setPen(pen);
                }
            }
        }
    }
}

}  // namespace morv::charts
