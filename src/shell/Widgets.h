#pragma once
// Small factories for the controls of the windows: each control gets its object name, caption
// or initial text and initial state in one place.
#include <QCheckBox>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

class QGridLayout;
class QRect;

namespace morv {

QFont PixelFont(int pixels, bool bold = false);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, bool enabled = true);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption);
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, bool checked, bool enabled = true);
// Enter presses the focused one of these buttons, or else byDefault.
void SetEnterButtons(std::initializer_list<QPushButton*> buttons, QPushButton* byDefault);
// A date picker with up-down arrows showing dd.mm.yyyy.
QDateEdit* MakeDatePicker(QWidget* parent, const char* name);
// The grid of a column of fields: labels left, the fields stretched right, no margins.
QGridLayout* MakeFieldGrid(QWidget* box, int verticalSpacing);
// A label in column 0 of row, naming the field in column 1.
QLabel* AddFieldRow(QGridLayout* grid, int row, const char* caption, QWidget* field);
// The frame rectangle of a window within area: no larger than it, moved into it where it sticks out
// (so a title bar above the top edge comes down, and stays there at the next start).
QRect FitInto(const QRect& frame, const QRect& area);
// Fits a top-level window to the available part of its screen: smaller where it may be (its
// minimum size allowing), and moved fully onto it.
void FitToScreen(QWidget* window);
// Moves a top-level window to the middle of its screen.
void CentreOnScreen(QWidget* window);
// Moves a top-level window so that its middle lies over anchor's middle, its top left corner kept
// on anchor's screen.
void CentreOver(QWidget* window, const QWidget* anchor);

}  // namespace morv
