#pragma once
// The new-user wizard: the new profile's fields on the left, its log on the right.
#include <QWidget>
#include <functional>

#include "jobs/ParamPanel.h"
#include "shell/ParamFields.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace morv {

class LogView;
class StatusLine;

class NewUserWizard : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 713;
    static constexpr int ClientHeight = 568;

    NewUserWizard();

    NewUserTexts ReadTexts() const;
    void WriteBack(const NewUserTexts& texts);
    // The fields stay disabled for the rest of the run once the first calculation starts.
    void DisableFields();
    // After a stopped set-up: the fields as they were before it.
    void EnableFields();

    // The close query; the wizard itself never closes (the program ends through the main window).
    std::function<void()> closeQuery;
    // Escape that no field took: stops the running calculation.
    std::function<void()> onEscape;

    QLineEdit* EditScreenName;
    QDateEdit* DateTimePicker1;
    QLineEdit* EditTargetRisk;
    ParamFields Fields;
    QPushButton* ButtonAddUser;
    LogView* Memo1;
    QCheckBox* CheckBoxShowCalculating;
    StatusLine* StatusBar1;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter that no field took presses "Add New User", as the default button of a dialog; Escape
    // stops the calculation.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace morv
