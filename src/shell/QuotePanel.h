#pragma once
// Panel1: the quote grid of the 13 newest days, the next-date picker, the quote edit,
// "Add SnP 500" and "Import closes...". Every change of the history is stored at once.
#include <QFrame>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace morv {

class FileLock;
class Installation;
struct MarketData;
class RunControl;
class QuoteGridView;

// The grid cell whose editing began last.
struct TCurCell {
    int32_t Col = 0;
    int32_t Row = 0;
    std::string Text;
    bool Editing = false;
};

class QuotePanel : public QFrame {
    Q_OBJECT
public:
    QuotePanel(const Installation& install, const RunControl& run, MarketData& market, QWidget* parent);

    void SetupQuoteGrid();
    void FillQuoteGrid();
    void SetNextQuoteDate();
    // Applies the cell named by CurCell to its day, then saves, re-reads, refills and saves.
    void CommitCell();
    void ButtonAddDayClick();
    // Asks for a CSV file of closes, appends its newer days and reports what happened.
    void ButtonImportClick();

    QuoteGridView* StringGrid1;
    QDateEdit* DateTimePicker2;
    QLineEdit* EditSNP500;
    QPushButton* ButtonAddDay;
    QPushButton* ButtonImport;
    TCurCell CurCell;
    // The file to import, empty when the choice was cancelled; a file dialog unless tests replace it.
    std::function<std::string()> chooseCloseFile;

private:
    bool SelectCell(int row, int col);
    void ApplyCurCell();
    // Shows why the history was refused at its load and returns true, or returns false.
    bool RefuseDamagedHistory();
    // Saves the history; on failure shows which file and returns false.
    bool Save();
    std::unique_ptr<FileLock> LockForChange();

    const Installation& install_;
    const RunControl& run_;
    MarketData& market_;
    bool committing_ = false;
};

// The texts of one grid row for a day: date, close, change in percent, group.
struct QuoteRowTexts {
    std::string Date, Close, Diff, Group;
};
QuoteRowTexts QuoteRow(double date, double close, double dayRatio, int32_t group);

}  // namespace morv
