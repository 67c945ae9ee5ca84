#pragma once
// The ten fields the main window's panel and the new user wizard share: the money, the days it
// lasts and the simulation settings. One piece of code makes, reads and writes them for both; each
// window lays out its own fields around them.
#include "jobs/ParamPanel.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace morv {

class ParamFields {
public:
    // What differs between the windows: the first texts and two captions.
    struct Setup {
        const char* Stocks;
        const char* Gold;
        const char* NumSim;
        const char* TotalBankrollCaption;
        const char* MonthlyExpencesCaption;
    };

    // Makes the fields as children of parent, in the order of their rows, with their key filters.
    void Create(QWidget* parent, const Setup& setup);
    // The rows of the fields in grid from row on, each with its label; row is then the one after.
    void AddRows(QGridLayout* grid, int& row) const;

    void Read(ParamTexts& t) const;
    // The three fields the reads write back.
    void WriteBack(const ParamTexts& t);
    void Show(const ParamTexts& t);
    // EditNumSim, EditUPROBankr and CheckBoxBankruptcy follow CheckBoxAdvanced; all three are off
    // while the controls are (enable false).
    void FollowAdvanced(bool enable = true);

    QLineEdit* EditStocks = nullptr;
    QLineEdit* EditGold = nullptr;
    QLineEdit* EditTotalBankroll = nullptr;
    QLineEdit* EditMonthlyExpences = nullptr;
    QLineEdit* EditBusinessDaysLeft = nullptr;
    QLineEdit* EditTodayDayLeft = nullptr;
    QCheckBox* CheckBoxAdvanced = nullptr;
    QLineEdit* EditNumSim = nullptr;
    QCheckBox* CheckBoxBankruptcy = nullptr;
    QLineEdit* EditUPROBankr = nullptr;

private:
    Setup setup_{};
};

}  // namespace morv
