#pragma once
// The two dialogs of the profile choice at start-up.
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class QLabel;

namespace morv {

// The modal results the profile choice tells apart.
enum ModalResult : int { mrOk = 1, mrCancel = 2, mrAbort = 3, mrYes = 6 };

// "Choose Profile": New User or Login; the close box cancels.
class ProfileChooser : public QDialog {
    Q_OBJECT
public:
    // hint: a line or two under the buttons (the Demo profile, the manual); empty for none.
    ProfileChooser(bool haveProfiles, QWidget* parent, const QString& hint = {});
    void reject() override { done(mrCancel); }

    QPushButton* ButtonNewUser;
    QPushButton* ButtonLogin;
    QLabel* LabelHint;
};

// "Choose profile": the list of profiles with Back and Ok; the close box cancels.
class ProfileListDialog : public QDialog {
    Q_OBJECT
public:
    ProfileListDialog(const std::vector<std::string>& names, QWidget* parent);
    void reject() override { done(mrCancel); }
    int SelectedIndex() const;

    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
};

}  // namespace morv
