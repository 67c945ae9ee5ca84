// "Record today's capital...": the stock capital held today, kept in the profile for the status
// of its plan.
#include <QInputDialog>
#include <cmath>
#include <QLineEdit>

#include "jobs/Session.h"
#include "model/FailedStore.h"
#include "model/CapitalRecords.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"
#include "shell/ChartsWindow.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/Shell.h"

namespace morv {

namespace {

std::optional<double> AskStocks(QWidget* parent, double today, double suggested) {
    bool ok = false;
    const double v = QInputDialog::getDouble(
        parent, "Record today's capital",
        QString::fromStdString("Stock capital held on " + FormatDateDMY(today) + " ($):"), suggested, 0, MaxAmount, 2, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

void Shell::RecordCapitalClick() {
    const double today = s_.Run.Today();
    const double suggested = ParseReal(main_->Fields.EditStocks->text().toStdString()).value_or(0);
    const std::optional<double> stocks =
        askRecordedStocks ? askRecordedStocks(suggested) : AskStocks(main_.get(), today, suggested);
    if (!stocks) return;
    if (!IsRecordableCapital(*stocks)) {
        boxes_.Error("The capital to record is an amount from 0 to " + FormatGeneral(MaxAmount) + ".");
        return;
    }
    std::optional<Checked> done;
    if (const auto failed = FailedStoreText([&] { done = RecordCapital(s_.Install, s_.Profile, {today, *stocks}); })) {
        boxes_.Error(*failed);
        return;
    }
    if (!*done) {
        boxes_.Error(done->Refused().Message() + ". Nothing was recorded.");
        return;
    }
    AddMainLogLine("Recorded " + FormatFixed(*stocks, 2) + " of stock capital on " + FormatDateDMY(today) + ".");
    // The plan's chart shows the new record at once, unless a calculation is still writing results.
    if (!CalculationRunning() && charts_->isVisible()) charts_->Refresh();
}

}  // namespace morv
