#include "shell/NumberField.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include "model/Format.h"
#include "shell/QtText.h"

namespace morv {

namespace {
// The gap a line edit leaves on each side of its text, beside the style's frame and margins.
constexpr int TextGap = 2;

// v with `decimals` decimals, without the zeros a rounding leaves at the end.
QString Rounded(double v, int decimals) {
    QString text = ToQ(FormatFixed(v, decimals));
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text;
}
}  // namespace

NumberField::NumberField(QWidget* parent, const char* name, const char* text, bool enabled) : QLineEdit(parent) {
    setObjectName(name);
    setEnabled(enabled);
    SetNumber(QString::fromLatin1(text));
}

void NumberField::SetNumber(const QString& number) {
    number_ = number;
    Fit();
}

void NumberField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    Fit();
}

int NumberField::Room() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).width() - 2 * TextGap - 1;
}

void NumberField::Fit() {
    const int room = Room();
    const auto fits = [&](const QString& t) { return fontMetrics().horizontalAdvance(t) <= room; };
    QString shown = number_;
    const int point = number_.indexOf('.');
    const auto value = ParseReal(FromQ(number_));
    if (!fits(shown) && value && point >= 0 && !number_.contains('E', Qt::CaseInsensitive)) {
        for (int decimals = static_cast<int>(number_.size()) - point - 2; decimals >= 0; --decimals) {
            shown = Rounded(*value, decimals);
            if (fits(shown)) break;
        }
    }
    setText(shown);
    // What still does not fit is cut at the end, never at its first digits.
    setCursorPosition(0);
    setToolTip(shown == number_ ? QString() : number_);
}

}  // namespace morv
