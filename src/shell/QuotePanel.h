#pragma once
// Panel1: the quote grid of the 13 newest days, the next-date picker, the quote edit,
// "Add SnP 500", "Remove newest day" and "Import closes...". Every change of the history is stored
// at once.
#include <QFrame>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Types.h"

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
    // CommitCell with the text the cell shows now, once the event at hand is over: the commit may
    // ask or tell the user and refill the grid, which must not happen inside the editor's or the
    // grid's own event. Requests before the commit runs make one commit.
    void RequestCommit();
    void ButtonAddDayClick();
    // Asks, then removes the newest stored day.
    void ButtonRemoveDayClick();
    // Asks for a CSV file of closes, appends its newer days and reports what happened.
    void ButtonImportClick();

    QuoteGridView* StringGrid1;
    QDateEdit* DateTimePicker2;
    QLineEdit* EditSNP500;
    QPushButton* ButtonAddDay;
    QPushButton* ButtonImport;
    QPushButton* ButtonRemoveDay;
    TCurCell CurCell;
    // The file to import, empty when the choice was cancelled; a file dialog unless tests replace it.
    std::function<std::string()> chooseCloseFile;

private:
    bool SelectCell(int row, int col);
    void CommitCellText(const TCurCell& cell, const std::string& text);
    // The history with the cell's text applied, or why the text is refused (empty: it keeps the
    // stored value, as a text that cannot be read does).
    std::vector<TSnP500Day> AppliedCell(const TCurCell& cell, const std::string& text, std::string& refusal) const;
    // What is wrong with the change of day i of days, when it is beyond MaxDayChange and not the
    // change stored now.
    std::optional<std::string> NewChangeProblem(const std::vector<TSnP500Day>& days, std::size_t i) const;
    // True when none of days[from..to] has such a change.
    bool ChangesConfirmed(const std::vector<TSnP500Day>& days, std::size_t from, std::size_t to) const;
    // Asks whether to store a day whose change cannot be a day of the index; true when there is
    // no such day or the user says Yes. Called without the history's lock.
    bool ConfirmChange(const std::vector<TSnP500Day>& days, std::size_t from, std::size_t to,
                       const std::string& caption);
    // Shows why the history was refused at its load and returns true, or returns false.
    bool RefuseDamagedHistory();
    // Saves the history; the message naming the file when that failed.
    std::optional<std::string> Save();
    std::unique_ptr<FileLock> LockForChange();

    const Installation& install_;
    const RunControl& run_;
    MarketData& market_;
    bool committing_ = false;
    bool commitQueued_ = false;
    TCurCell queuedCell_;
    std::string queuedText_;
};

// The texts of one grid row for a day: date, close, change in percent, group.
struct QuoteRowTexts {
    std::string Date, Close, Diff, Group;
};
QuoteRowTexts QuoteRow(double date, double close, double dayRatio, int32_t group);

}  // namespace morv
