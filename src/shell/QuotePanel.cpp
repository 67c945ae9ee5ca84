#include "shell/QuotePanel.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "jobs/ImportCloses.h"
#include "jobs/ParamPanel.h"
#include "market/SnP500.h"
#include "model/AtomicFile.h"
#include "model/FailedStore.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "shell/KeyFilters.h"
#include "shell/QtText.h"
#include "shell/QuoteGridView.h"
#include "shell/Widgets.h"

namespace morv {

namespace {
constexpr int DayRows = 13;
constexpr int ColDate = 1;
constexpr int ColClose = 2;

bool Contains(const QWidget* outer, const QWidget* w) { return w && (w == outer || outer->isAncestorOf(w)); }
}  // namespace

QuoteRowTexts QuoteRow(double date, double close, double dayRatio, int32_t group) {
    QuoteRowTexts t;
    t.Date = FormatDateDMY(date);
    t.Close = FormatFixed(close, 2);
    const std::string d = FormatFixed((dayRatio - 1) * 100, 2);
    if (dayRatio > 1)
        t.Diff = "+" + d + " %";
    else if (dayRatio < 1)
        t.Diff = d + " %";
    else
        t.Diff = d;
    t.Group = std::to_string(group + 1);
    return t;
}

QuotePanel::QuotePanel(const Installation& install, const RunControl& run, MarketData& market, QWidget* parent)
    : QFrame(parent), install_(install), run_(run), market_(market) {
    setObjectName("Panel1");
    setFrameShape(QFrame::StyledPanel);
    StringGrid1 = new QuoteGridView(this);
    DateTimePicker2 = MakeDatePicker(this, "DateTimePicker2");
    EditSNP500 = MakeEdit(this, "EditSNP500", "0");
    ButtonAddDay = MakeButton(this, "ButtonAddDay", "Add SnP 500");
    ButtonImport = MakeButton(this, "ButtonImport", "Import closes...");
    InstallKeyFilter(EditSNP500, DecimalFilter);
    ButtonRemoveDay = MakeButton(this, "ButtonRemoveDay", "Remove newest day");
    StringGrid1->UseKeyFilter(new KeyFilter(GridFilter, StringGrid1, [this] { RequestCommit(); }));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addWidget(StringGrid1);
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(4);
    addRow->addWidget(DateTimePicker2, 3);
    addRow->addWidget(EditSNP500, 2);
    addRow->addWidget(ButtonAddDay, 3);
    column->addLayout(addRow);
    // The import under "Add SnP 500", at its width, so both ways of adding days stand together; the
    // removal of the newest day under the day it would otherwise be added after.
    auto* importRow = new QHBoxLayout;
    importRow->setSpacing(4);
    importRow->addWidget(ButtonRemoveDay, 5);
    importRow->addWidget(ButtonImport, 3);
    column->addLayout(importRow);

    StringGrid1->selectCell = [this](int row, int col) { return SelectCell(row, col); };
    StringGrid1->editBegins = [this](int row, int col, const QString& text) {
        CurCell = {col, row, FromQ(text), true};
    };
    // The grid losing the focus to another control commits its cell, editors included.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (Contains(StringGrid1, old) && now && !Contains(StringGrid1, now)) RequestCommit();
    });
    connect(ButtonAddDay, &QPushButton::clicked, this, [this] { ButtonAddDayClick(); });
    connect(ButtonRemoveDay, &QPushButton::clicked, this, [this] { ButtonRemoveDayClick(); });
    connect(ButtonImport, &QPushButton::clicked, this, [this] { ButtonImportClick(); });
    chooseCloseFile = [this] {
        return FromQ(QFileDialog::getOpenFileName(this, "Import closes", ToQ(install_.WorkDir().string()),
                                                  "CSV files (*.csv *.txt);;All files (*)"));
    };
}

void QuotePanel::SetupQuoteGrid() {
    SetNextQuoteDate();
    const int widths[QuoteGridView::Columns] = {25, 75, 60, 60, 40};
    for (int c = 0; c < QuoteGridView::Columns; ++c) StringGrid1->setColumnWidth(c, widths[c]);
    const char* headings[QuoteGridView::Columns] = {"", "Date", "Close", "Diff", "Group"};
    for (int c = 0; c < QuoteGridView::Columns; ++c) StringGrid1->SetCellText(0, c, headings[c]);
    for (int r = 1; r <= DayRows; ++r) StringGrid1->SetCellText(r, 0, QString::number(r));
    int width = 2 * StringGrid1->frameWidth();
    for (int c = 0; c < QuoteGridView::Columns; ++c) width += widths[c];
    StringGrid1->setFixedSize(width, 2 * StringGrid1->frameWidth() + QuoteGridView::Rows * StringGrid1->rowHeight(0));
}

void QuotePanel::FillQuoteGrid() {
    const int h = static_cast<int>(market_.SnP500Data.size()) - 1;
    for (int r = 1; r <= DayRows; ++r) {
        const int i = h - r + 1;
        if (i < 0) {
            for (int c = 1; c < QuoteGridView::Columns; ++c) StringGrid1->SetCellText(r, c, QString());
            continue;
        }
        const TSnP500Day& d = market_.SnP500Data[static_cast<size_t>(i)];
        const QuoteRowTexts t = QuoteRow(d.Date, d.Close, d.DayRatio, d.Group);
        StringGrid1->SetCellText(r, 0, QString::number(r));
        StringGrid1->SetCellText(r, 1, ToQ(t.Date));
        StringGrid1->SetCellText(r, 2, ToQ(t.Close));
        StringGrid1->SetCellText(r, 3, ToQ(t.Diff));
        StringGrid1->SetCellText(r, 4, ToQ(t.Group));
    }
}

void QuotePanel::SetNextQuoteDate() {
    const double next = market_.SnP500Data.empty() ? run_.Today() : market_.SnP500Data.back().Date + 1;
    // "Add" refuses a day after today: none is proposed.
    DateTimePicker2->setDate(ToQDate(std::min(next, run_.Today())));
}

bool QuotePanel::SelectCell(int, int col) {
    // Diff and Group cannot be selected, but the commit runs either way.
    RequestCommit();
    return col <= 2;
}

void QuotePanel::RequestCommit() {
    if (committing_) return;
    queuedCell_ = CurCell;
    queuedText_ = FromQ(StringGrid1->CellText(CurCell.Row, CurCell.Col));
    if (commitQueued_) return;
    commitQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        commitQueued_ = false;
        CommitCellText(queuedCell_, queuedText_);
    });
}

std::vector<TSnP500Day> QuotePanel::AppliedCell(const TCurCell& cell, const std::string& text,
                                                std::string& refusal) const {
    std::vector<TSnP500Day> days = market_.SnP500Data;
    const int h = static_cast<int>(days.size()) - 1;
    const int i = h - cell.Row + 1;
    // A row without a day (or the fixed row) has nothing to change.
    if (cell.Row < 1 || cell.Row > DayRows || i < 0 || i > h) return days;
    TSnP500Day& day = days[static_cast<size_t>(i)];
    // What cannot be read or stored keeps the stored value, never the cell's text when the editing
    // began: that text may be an earlier rejected entry.
    if (cell.Col == ColDate) {
        const auto date = TryStrToDateDMY(text);
        if (!date) {
            refusal = "The date \"" + text + "\" is not a date of the form dd.mm.yyyy: the stored day stays.";
            return days;
        }
        if (auto why = MoveDayRefusal(days, static_cast<size_t>(i), *date, run_.Today())) {
            refusal = *why;
            return days;
        }
        day.Date = std::floor(*date);
    } else if (cell.Col == ColClose) {
        const auto close = ParseReal(text);
        if (!close) {
            refusal = "The close \"" + text + "\" is not a number: the stored close stays.";
            return days;
        }
        if (!IsPlausibleClose(*close)) {
            refusal = "The close " + text + " is not " + CloseRangeText() + ": the stored close stays.";
            return days;
        }
        day.Close = *close;
    }
    return RecomputeSnP500Days(days);
}

std::optional<std::string> QuotePanel::NewChangeProblem(const std::vector<TSnP500Day>& days, std::size_t i) const {
    // A change already stored was asked about (or imported) before: only a new one is asked about.
    const std::vector<TSnP500Day>& stored = market_.SnP500Data;
    if (i < stored.size() && stored[i].DayRatio == days[i].DayRatio) return std::nullopt;
    return DayChangeProblem(days, i);
}

bool QuotePanel::ChangesConfirmed(const std::vector<TSnP500Day>& days, std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i <= to && i < days.size(); ++i)
        if (NewChangeProblem(days, i)) return false;
    return true;
}

bool QuotePanel::ConfirmChange(const std::vector<TSnP500Day>& days, std::size_t from, std::size_t to,
                               const std::string& caption) {
    for (std::size_t i = from; i <= to && i < days.size(); ++i) {
        auto problem = NewChangeProblem(days, i);
        if (!problem) continue;
        (*problem)[0] = static_cast<char>(std::toupper(static_cast<unsigned char>((*problem)[0])));
        return run_.Ui().AskYesNo(*problem + ". A mistyped close would give a wrong advice. Store it anyway?", caption);
    }
    return true;
}

bool QuotePanel::RefuseDamagedHistory() {
    // Days added to an empty stand-in for a refused file would be saved over it.
    if (!market_.SnP500Damage) return false;
    run_.Ui().ShowError(market_.SnP500Damage->Message() + ".");
    return true;
}

std::optional<std::string> QuotePanel::Save() {
    return FailedStoreText([this] { SaveSnP500(install_, run_, market_); });
}

// The installation's lock for a change of the stored days, or nullptr when this window must not
// change them now: another process keeps the lock, or stored days since they were shown (the grid
// then shows the file's days). The user is told either way, without the lock, so that another
// program's store need not wait for the answer.
std::unique_ptr<FileLock> QuotePanel::LockForChange() {
    std::unique_ptr<FileLock> lock;
    try {
        lock = LockSnP500(install_.SnP500File());
    } catch (const FileError& e) {
        run_.Ui().ShowError(std::string(e.what()) + ". Nothing was changed.");
        return nullptr;
    }
    if (!ReloadSnP500IfChanged(install_, market_, run_.Today())) return lock;
    lock.reset();
    FillQuoteGrid();
    SetNextQuoteDate();
    if (!RefuseDamagedHistory())
        run_.Ui().ShowError("The file " + install_.SnP500File().string() +
                          " was changed by another program; its days are shown again. Nothing was changed.");
    return nullptr;
}

void QuotePanel::CommitCell() { CommitCellText(CurCell, FromQ(StringGrid1->CellText(CurCell.Row, CurCell.Col))); }

void QuotePanel::CommitCellText(const TCurCell& cell, const std::string& text) {
    // A message about a failed save takes the focus from the grid, which would commit again.
    if (committing_) return;
    if (RefuseDamagedHistory()) {
        FillQuoteGrid();
        return;
    }
    committing_ = true;
    const auto done = [this](std::unique_ptr<FileLock>& lock) {
        lock.reset();
        FillQuoteGrid();
        committing_ = false;
    };
    auto lock = LockForChange();
    if (!lock) {
        committing_ = false;
        return;
    }
    // A refused date keeps the stored days, which are stored again as any commit stores them.
    std::string refusal;
    std::vector<TSnP500Day> days = AppliedCell(cell, text, refusal);
    // The changed day and the day after it are the ones whose change against the day before moves.
    const int h = static_cast<int>(days.size()) - 1;
    const int i = h - cell.Row + 1;
    if (i >= 0 && i <= h && !ChangesConfirmed(days, static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1)) {
        // Asked without the lock; a change of the file meanwhile shows its days and stores nothing.
        lock.reset();
        if (!ConfirmChange(days, static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1, "SnP500") ||
            !(lock = LockForChange())) {
            done(lock);
            return;
        }
    }
    const std::vector<TSnP500Day> before = std::exchange(market_.SnP500Data, std::move(days));
    std::optional<std::string> failed = Save();
    if (!failed) {
        // Re-reading recomputes every derived value from the closes just stored.
        LoadSnP500(install_, market_, run_.Today());
        failed = Save();
    } else {
        // The file keeps the days it had; so does the window.
        market_.SnP500Data = before;
    }
    done(lock);
    if (failed) run_.Ui().ShowError(*failed);
    if (!refusal.empty()) run_.Ui().ShowMessage(refusal);
}

void QuotePanel::ButtonAddDayClick() {
    const std::string text = FromQ(EditSNP500->text());
    if (RefuseDamagedHistory()) return;
    if (!CheckNumberAbove(run_.Ui(), text, "SnP500", 0)) return;
    const double close = ParseReal(text).value_or(0);
    if (!IsPlausibleClose(close)) {
        run_.Ui().ShowMessage("Field SnP500 should be " + CloseRangeText() + "!");
        return;
    }
    auto lock = LockForChange();
    if (!lock) return;
    const double date = FromQDate(DateTimePicker2->date());
    if (auto refusal = AddDayRefusal(market_.SnP500Data, date, run_.Today())) {
        lock.reset();
        run_.Ui().ShowMessage(*refusal);
        return;
    }
    std::vector<TSnP500Day> days = market_.SnP500Data;
    AddSnP500Day(days, date, close);
    if (!ChangesConfirmed(days, days.size() - 1, days.size() - 1)) {
        // Asked without the lock; a change of the file meanwhile shows its days and adds nothing.
        lock.reset();
        if (!ConfirmChange(days, days.size() - 1, days.size() - 1, "Add SnP 500")) return;
        lock = LockForChange();
        if (!lock) return;
    }
    AddSnP500Day(market_, date, close);
    if (auto failed = Save()) {
        // A day that could not be stored is not shown as if it were.
        market_.SnP500Data.pop_back();
        lock.reset();
        FillQuoteGrid();
        run_.Ui().ShowError(*failed);
        return;
    }
    lock.reset();
    FillQuoteGrid();
    SetNextQuoteDate();
}

void QuotePanel::ButtonRemoveDayClick() {
    if (RefuseDamagedHistory()) return;
    if (market_.SnP500Data.empty()) {
        run_.Ui().ShowMessage("The history holds no day to remove.");
        return;
    }
    const TSnP500Day newest = market_.SnP500Data.back();
    if (!run_.Ui().AskYesNo("Remove the newest day, " + FormatDateDMY(newest.Date) + " with the close " +
                                FormatFixed(newest.Close, 2) + ", from the history?",
                            "Remove newest day"))
        return;
    // A change by another program since the question shows its days and removes nothing.
    auto lock = LockForChange();
    if (!lock) return;
    market_.SnP500Data.pop_back();
    std::optional<std::string> failed = Save();
    if (failed) market_.SnP500Data.push_back(newest);
    lock.reset();
    FillQuoteGrid();
    if (failed) {
        run_.Ui().ShowError(*failed);
        return;
    }
    SetNextQuoteDate();
}

void QuotePanel::ButtonImportClick() {
    const std::string file = chooseCloseFile ? chooseCloseFile() : std::string();
    if (file.empty()) return;
    ImportReport report = ImportClosesFile(install_, run_, market_, file);
    run_.Ui().AddMainLogLine(report.message);
    if (!report.ok && !report.replaceQuestion.empty()) {
        // The file begins after a hole: offering to make its days the history is the way on.
        if (!run_.Ui().AskYesNo(report.message + "\n\n" + report.replaceQuestion, "Import closes")) return;
        report = ImportClosesFile(install_, run_, market_, file, ImportMode::Replace);
        run_.Ui().AddMainLogLine(report.message);
    }
    if (!report.ok) {
        run_.Ui().ShowError(report.message);
        return;
    }
    FillQuoteGrid();
    SetNextQuoteDate();
    run_.Ui().ShowMessage(report.message);
}

}  // namespace morv
