#include "shell/ParamFields.h"

#include <QGridLayout>

#include "shell/KeyFilters.h"
#include "shell/QtText.h"
#include "shell/Widgets.h"

namespace morv {

void ParamFields::Create(QWidget* parent, const Setup& setup) {
    setup_ = setup;
    EditStocks = MakeEdit(parent, "EditStocks", setup.Stocks);
    EditGold = MakeEdit(parent, "EditGold", setup.Gold);
    EditTotalBankroll = MakeEdit(parent, "EditTotalBankroll", "0", false);
    EditMonthlyExpences = MakeEdit(parent, "EditMonthlyExpences", "20");
    EditBusinessDaysLeft = MakeEdit(parent, "EditBusinessDaysLeft", "2000", false);
    EditTodayDayLeft = MakeEdit(parent, "EditTodayDayLeft", "2000", false);
    CheckBoxAdvanced = MakeCheckBox(parent, "CheckBoxAdvanced", "I am advanced user", false);
    EditNumSim = MakeEdit(parent, "EditNumSim", setup.NumSim, false);
    CheckBoxBankruptcy = MakeCheckBox(parent, "CheckBoxBankruptcy", "UPRO Daily Fail  1 / ", true, false);
    EditUPROBankr = MakeEdit(parent, "EditUPROBankr", "50000", false);

    InstallKeyFilter(EditStocks, DigitFilter);
    InstallKeyFilter(EditGold, DigitFilter);
    InstallKeyFilter(EditMonthlyExpences, DecimalFilter);
    InstallKeyFilter(EditNumSim, DigitFilter);
    InstallKeyFilter(EditUPROBankr, DigitFilter);
}

void ParamFields::AddRows(QGridLayout* grid, int& row) const {
    AddFieldRow(grid, row++, "Stocks ($)", EditStocks);
    AddFieldRow(grid, row++, "Gold ($)", EditGold);
    AddFieldRow(grid, row++, setup_.TotalBankrollCaption, EditTotalBankroll);
    AddFieldRow(grid, row++, setup_.MonthlyExpencesCaption, EditMonthlyExpences);
    AddFieldRow(grid, row++, "Business Days Left", EditBusinessDaysLeft);
    AddFieldRow(grid, row++, "Business Days before Gold", EditTodayDayLeft);
    grid->addWidget(CheckBoxAdvanced, row++, 0, 1, 2);
    AddFieldRow(grid, row++, "Number of Simulations", EditNumSim);
    grid->addWidget(CheckBoxBankruptcy, row, 0);
    grid->addWidget(EditUPROBankr, row++, 1);
}

void ParamFields::Read(ParamTexts& t) const {
    t.Stocks = FromQ(EditStocks->text());
    t.Gold = FromQ(EditGold->text());
    t.MonthlyExpences = FromQ(EditMonthlyExpences->text());
    t.NumSim = FromQ(EditNumSim->text());
    t.UPROBankr = FromQ(EditUPROBankr->text());
    t.Advanced = CheckBoxAdvanced->isChecked();
    t.Bankruptcy = CheckBoxBankruptcy->isChecked();
    t.TotalBankroll = FromQ(EditTotalBankroll->text());
    t.BusinessDaysLeft = FromQ(EditBusinessDaysLeft->text());
    t.TodayDayLeft = FromQ(EditTodayDayLeft->text());
}

void ParamFields::WriteBack(const ParamTexts& t) {
    EditTotalBankroll->setText(ToQ(t.TotalBankroll));
    EditBusinessDaysLeft->setText(ToQ(t.BusinessDaysLeft));
    EditTodayDayLeft->setText(ToQ(t.TodayDayLeft));
}

void ParamFields::Show(const ParamTexts& t) {
    EditStocks->setText(ToQ(t.Stocks));
    EditGold->setText(ToQ(t.Gold));
    EditMonthlyExpences->setText(ToQ(t.MonthlyExpences));
    CheckBoxAdvanced->setChecked(t.Advanced);
    EditNumSim->setText(ToQ(t.NumSim));
    CheckBoxBankruptcy->setChecked(t.Bankruptcy);
    EditUPROBankr->setText(ToQ(t.UPROBankr));
    WriteBack(t);
}

void ParamFields::FollowAdvanced(bool enable) {
    const bool on = enable && CheckBoxAdvanced->isChecked();
    EditNumSim->setEnabled(on);
    EditUPROBankr->setEnabled(on);
    CheckBoxBankruptcy->setEnabled(on);
}

}  // namespace morv
