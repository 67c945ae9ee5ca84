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
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(9);
    grid->setColumnStretch(1, 1);

    EditScreenName = MakeEdit(fields, "EditScreenName", "User1");
    DateTimePicker1 = MakeDatePicker(fields, "DateTimePicker1");
    EditTargetRisk = MakeEdit(fields, "EditTargetRisk", "5");
    EditStocks = MakeEdit(fields, "EditStocks", "6000");
    EditGold = MakeEdit(fields, "EditGold", "0");
    EditTotalBankroll = MakeEdit(fields, "EditTotalBankroll", "0", false);
    EditMonthlyExpences = MakeEdit(fields, "EditMonthlyExpences", "20");
    EditBusinessDaysLeft = MakeEdit(fields, "EditBusinessDaysLeft", "2000", false);
    EditTodayDayLeft = MakeEdit(fields, "EditTodayDayLeft", "2000", false);
    CheckBoxAdvanced = MakeCheckBox(fields, "CheckBoxAdvanced", "I am advanced user", false);
    EditNumSim = MakeEdit(fields, "EditNumSim", "100000", false);
    CheckBoxBankruptcy = MakeCheckBox(fields, "CheckBoxBankruptcy", "UPRO Daily Fail  1 / ", true, false);
    EditUPROBankr = MakeEdit(fields, "EditUPROBankr", "50000", false);
    ButtonAddUser = MakeButton(fields, "ButtonAddUser", "Add New User");
    ButtonAddUser->setFixedHeight(30);
    SetEnterButtons({ButtonAddUser}, ButtonAddUser);

    InstallKeyFilter(EditTargetRisk, DecimalFilter);
    InstallKeyFilter(EditStocks, DigitFilter);
    InstallKeyFilter(EditGold, DigitFilter);
    InstallKeyFilter(EditMonthlyExpences, DecimalFilter);
    InstallKeyFilter(EditNumSim, DigitFilter);
    InstallKeyFilter(EditUPROBankr, DigitFilter);

    int row = 0;
    AddFieldRow(grid, row++, "ScreenName", EditScreenName);
    AddFieldRow(grid, row++, "Date of Birth", DateTimePicker1);
    AddFieldRow(grid, row++, "Acceptable Risk of Ruin (%)", EditTargetRisk);
    AddFieldRow(grid, row++, "Stocks ($)", EditStocks);
    AddFieldRow(grid, row++, "Gold ($)", EditGold);
    AddFieldRow(grid, row++, "Total Bankroll  ($)", EditTotalBankroll);
    AddFieldRow(grid, row++, "Monthly Expences ($)", EditMonthlyExpences);
    AddFieldRow(grid, row++, "Business Days Left", EditBusinessDaysLeft);
    AddFieldRow(grid, row++, "Business Days before Gold", EditTodayDayLeft);
    grid->addWidget(CheckBoxAdvanced, row++, 0, 1, 2);
    AddFieldRow(grid, row++, "Number of Simulations", EditNumSim);
    grid->addWidget(CheckBoxBankruptcy, row, 0);
    grid->addWidget(EditUPROBankr, row++, 1);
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

    connect(CheckBoxAdvanced, &QCheckBox::toggled, this, [this] { CheckBoxAdvancedClick(); });
}

NewUserTexts NewUserWizard::ReadTexts() const {
    NewUserTexts t;
    t.ScreenName = FromQ(EditScreenName->text());
    t.TargetRisk = FromQ(EditTargetRisk->text());
    t.Stocks = FromQ(EditStocks->text());
    t.Gold = FromQ(EditGold->text());
    t.MonthlyExpences = FromQ(EditMonthlyExpences->text());
    t.NumSim = FromQ(EditNumSim->text());
    t.UPROBankr = FromQ(EditUPROBankr->text());
    t.DateOfBirth = FromQDate(DateTimePicker1->date());
    t.Advanced = CheckBoxAdvanced->isChecked();
    t.Bankruptcy = CheckBoxBankruptcy->isChecked();
    t.TotalBankroll = FromQ(EditTotalBankroll->text());
    t.BusinessDaysLeft = FromQ(EditBusinessDaysLeft->text());
    t.TodayDayLeft = FromQ(EditTodayDayLeft->text());
    return t;
}

void NewUserWizard::WriteBack(const NewUserTexts& t) {
    EditTotalBankroll->setText(ToQ(t.TotalBankroll));
    EditBusinessDaysLeft->setText(ToQ(t.BusinessDaysLeft));
    EditTodayDayLeft->setText(ToQ(t.TodayDayLeft));
}

void NewUserWizard::DisableFields() {
    QWidget* fields[] = {ButtonAddUser, EditScreenName, DateTimePicker1, EditTargetRisk, EditStocks, EditGold,
                         EditMonthlyExpences, CheckBoxAdvanced, EditNumSim, EditUPROBankr, CheckBoxBankruptcy};
    for (QWidget* w : fields) w->setEnabled(false);
}

void NewUserWizard::EnableFields() {
    QWidget* fields[] = {ButtonAddUser, EditScreenName, DateTimePicker1, EditTargetRisk, EditStocks, EditGold,
                         EditMonthlyExpences, CheckBoxAdvanced};
    for (QWidget* w : fields) w->setEnabled(true);
    CheckBoxAdvancedClick();
}

void NewUserWizard::CheckBoxAdvancedClick() {
    const bool on = CheckBoxAdvanced->isChecked();
    EditNumSim->setEnabled(on);
    EditUPROBankr->setEnabled(on);
    CheckBoxBankruptcy->setEnabled(on);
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
