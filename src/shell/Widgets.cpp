#include "shell/Widgets.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QStyle>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace morv {

QFont PixelFont(int pixels, bool bold) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, bool enabled) {
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    e->setObjectName(name);
    e->setEnabled(enabled);
    return e;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void SetEnterButtons(std::initializer_list<QPushButton*> buttons, QPushButton* byDefault) {
    for (QPushButton* b : buttons) b->setAutoDefault(true);
    byDefault->setDefault(true);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, bool checked, bool enabled) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    c->setObjectName(name);
    c->setChecked(checked);
    c->setEnabled(enabled);
    return c;
}

QDateEdit* MakeDatePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat("dd.MM.yyyy");
    d->setCalendarPopup(false);
    d->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return d;
}

QGridLayout* MakeFieldGrid(QWidget* box, int verticalSpacing) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(verticalSpacing);
    grid->setColumnStretch(1, 1);
    return grid;
}

QLabel* AddFieldRow(QGridLayout* grid, int row, const char* caption, QWidget* field) {
    auto* label = new QLabel(QString::fromLatin1(caption));
    label->setObjectName(QStringLiteral("Label") + field->objectName());
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return label;
}

QRect FitInto(const QRect& frame, const QRect& area) {
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(x, y), size};
}

void FitToScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect frame = window->frameGeometry();
    // The title bar and borders around the client area.
    const QSize extra = frame.size() - window->size();
    QRect fitted = FitInto(frame, screen->availableGeometry());
    // A window cut in height that scrolls its layout gets room for the vertical scroll bar where
    // the screen has it, so that no horizontal one is needed.
    if (fitted.height() < frame.height() && window->findChild<QAbstractScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
        const int wider = std::min(frame.width() + bar, window->maximumWidth() + extra.width());
        fitted = FitInto(QRect(fitted.topLeft(), QSize(wider, fitted.height())), screen->availableGeometry());
    }
    if (fitted.size() != frame.size()) window->resize((fitted.size() - extra).expandedTo(window->minimumSize()));
    window->move(fitted.topLeft());
}

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

void CentreOver(QWidget* window, const QWidget* anchor) {
    const QSize size = window->frameGeometry().size();
    QPoint topLeft = anchor->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (QScreen* screen = anchor->screen()) {
        // A window larger than the screen keeps its title bar reachable.
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    window->move(topLeft);
}

}  // namespace morv
