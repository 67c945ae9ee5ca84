#include "shell/NewUserWizard.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGridLayout>

#include "shell/KeyFilters.h"
#include "shell/LogView.h"
#include "shell/QtText.h"
#include "shell/Widgets.h"

namespace morv {

namespace {
constexpr int Margin = 8;
constexpr int LeftWidth = 330;
constexpr int StatusHeight = 24;
}  // namespace

NewUserWizard::NewUserWizard() : QWidget(nullptr) {
    setObjectName("FormNewUser");
    setWindowTitle("New User");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);

    auto* fields = new QWidget(this);
    fields->setObjectName("NewUserFields");
    QGridLayout* grid = MakeFieldGrid(fields, 9);

    EditScreenName = MakeEdit(fields, "EditScreenName", "User1");
    DateTimePicker1 = MakeDatePicker(fields, "DateTimePicker1");
    EditTargetRisk = MakeEdit(fields, "EditTargetRisk", "5");
    InstallKeyFilter(EditTargetRisk, DecimalFilter);
    Fields.Create(fields, {"6000", "0", "100000", "Total Bankroll  ($)", "Monthly Expences ($)"});
    ButtonAddUser = MakeButton(fields, "ButtonAddUser", "Add New User");
    ButtonAddUser->setFixedHeight(30);
    SetEnterButtons({ButtonAddUser}, ButtonAddUser);

    int row = 0;
    AddFieldRow(grid, row++, "ScreenName", EditScreenName);
    AddFieldRow(grid, row++, "Date of Birth", DateTimePicker1);
    AddFieldRow(grid, row++, "Acceptable Risk of Ruin (%)", EditTargetRisk);
    Fields.AddRows(grid, row);
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(ButtonAddUser, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    fields->setGeometry(Margin + 4, Margin + 8, LeftWidth - 8, ClientHeight - StatusHeight - 2 * Margin - 8);

    const int logX = Margin + LeftWidth + 12;
    const int logWidth = ClientWidth - logX - Margin;
    Memo1 = new LogView(this);
    CheckBoxShowCalculating = MakeCheckBox(this, "CheckBoxShowCalculating", "Show calculating process", true);
    StatusBar1 = new StatusLine(this);
    const int boxY = ClientHeight - StatusHeight - Margin - 24;
    Memo1->setGeometry(logX, Margin, logWidth, boxY - Margin - 6);
    CheckBoxShowCalculating->setGeometry(logX, boxY, logWidth, 24);
    StatusBar1->setGeometry(0, ClientHeight - StatusHeight, ClientWidth, StatusHeight);

    connect(Fields.CheckBoxAdvanced, &QCheckBox::toggled, this, [this] { Fields.FollowAdvanced(); });
}

NewUserTexts NewUserWizard::ReadTexts() const {
    NewUserTexts t;
    Fields.Read(t);
    t.ScreenName = FromQ(EditScreenName->text());
    t.TargetRisk = FromQ(EditTargetRisk->text());
    t.DateOfBirth = FromQDate(DateTimePicker1->date());
    return t;
}

void NewUserWizard::WriteBack(const NewUserTexts& t) { Fields.WriteBack(t); }

void NewUserWizard::DisableFields() {
    QWidget* fields[] = {ButtonAddUser, EditScreenName, DateTimePicker1, EditTargetRisk, Fields.EditStocks,
                         Fields.EditGold, Fields.EditMonthlyExpences, Fields.CheckBoxAdvanced, Fields.EditNumSim,
                         Fields.EditUPROBankr, Fields.CheckBoxBankruptcy};
    for (QWidget* w : fields) w->setEnabled(false);
}

void NewUserWizard::EnableFields() {
    QWidget* fields[] = {ButtonAddUser, EditScreenName, DateTimePicker1, EditTargetRisk, Fields.EditStocks,
                         Fields.EditGold, Fields.EditMonthlyExpences, Fields.CheckBoxAdvanced};
    for (QWidget* w : fields) w->setEnabled(true);
    Fields.FollowAdvanced();
}

void NewUserWizard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onEscape) {
        onEscape();
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Disabled once the first calculation has started: then nothing happens.
    ButtonAddUser->click();
}

void NewUserWizard::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (closeQuery) closeQuery();
}

}  // namespace morv
