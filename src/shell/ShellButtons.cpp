// The handlers of the calculation buttons, today's advice, the credits and "Add New User".
#include <QCheckBox>
#include <QLineEdit>

#include "jobs/ParamPanel.h"
#include "market/Advice.h"
#include "market/SnP500.h"
#include "model/Params.h"
#include "jobs/Session.h"
#include "jobs/CalculationThread.h"
#include "shell/ChartsWindow.h"
#include "shell/CreditsDialog.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NewUserWizard.h"
#include "shell/QuotePanel.h"
#include "shell/Shell.h"
#include "shell/Widgets.h"

namespace morv {

std::optional<bool> Shell::ReadPanel(bool tableToBeMade) {
    PanelTexts texts = main_->ReadTexts();
    try {
        const bool ok = tableToBeMade ? ReadParamPanelForNewTable(s_.Run.Ui(), s_.Profile, texts)
                                      : ReadParamPanel(s_.Run.Ui(), s_.Profile, texts);
        main_->WriteBack(texts);
        return ok;
    } catch (const CalcError& e) {
        boxes_.Error(e.what());
        return std::nullopt;
    }
}

bool Shell::ReadWizardFields() {
    NewUserTexts texts = wizard_->ReadTexts();
    try {
        const bool ok = ReadNewUserFields(s_.Run, s_.Profile, texts);
        wizard_->WriteBack(texts);
        return ok;
    } catch (const CalcError& e) {
        boxes_.Error(e.what());
        return false;
    }
}

void Shell::StartCase(TCalculationCase c) {
    if (thread_->Running()) return;
    if (c != TCalculationCase::ccNewUser) s_.Run.CalcRunning = true;
    // Disabled before any further input is handled, so no second calculation can start.
    EnableControls(false);
    thread_->Start(c);
}

void Shell::ButtonBestRatioClick() {
    TakeInOtherStores();
    if (!CheckCalcFields(s_.Run.Ui(), main_->CalcFields())) return;
    if (ReadPanel().value_or(false) == false) return;
    logForm_ = LogTarget::Main;
    StartCase(TCalculationCase::ccBestRatio);
}

void Shell::ButtonCalculateRiskClick() {
    TakeInOtherStores();
    if (!CheckCalcFields(s_.Run.Ui(), main_->CalcFields())) return;
    if (!boxes_.YesNo(RecalcQuestion, "")) return;
    if (ReadPanel(true).value_or(false) == false) return;
    logForm_ = LogTarget::Main;
    main_->Memo1->AppendLine("");
    StartCalcStatus("Calculating Table of Days Risk ...");
    StartCase(TCalculationCase::ccRecalcDailyRisks);
}

void Shell::ButtonCalculateEVClick() {
    TakeInOtherStores();
    if (!CheckCalcFields(s_.Run.Ui(), main_->CalcFields())) return;
    // The EV needs no table of daily risks, so a read that reports its absence still runs it.
    if (!ReadPanel()) return;
    StartCase(TCalculationCase::ccCalculateEV);
}

void Shell::ButtonTodayUPROClick() {
    if (!boxes_.YesNo(TodayUproQuestion, "")) return;
    RefreshHistory();
    TakeInOtherStores();
    if (!s_.Market.SnP500Damage.empty()) {
        boxes_.Error(s_.Market.SnP500Damage + ".");
        return;
    }
    if (auto advice = ShowTodayAdvice(s_.Market, s_.Profile)) {
        main_->ShowAdvice(*advice);
        WarnIfHistoryIsOld();
    }
}

void Shell::RefreshHistory() {
    if (!ReloadSnP500IfChanged(s_.Install, s_.Market, s_.Run.Today())) return;
    main_->Panel1->FillQuoteGrid();
    main_->Panel1->SetNextQuoteDate();
}

void Shell::BtnCreditsClick() { credits_->exec(); }

void Shell::ButtonChartsClick() {
    // The results are still being written while a calculation runs; its end refreshes the charts.
    if (!CalculationRunning()) {
        RefreshHistory();
        TakeInOtherStores();
        charts_->Refresh();
    }
    if (!charts_->isVisible()) {
        CentreOver(charts_.get(), main_.get());
        FitToScreen(charts_.get());
    }
    charts_->show();
    charts_->raise();
    charts_->activateWindow();
}

void Shell::ButtonExplainShareClick() {
    if (CalculationRunning()) return;
    TakeInOtherStores();
    if (!CheckCalcFields(s_.Run.Ui(), main_->CalcFields())) return;
    // The explanation needs today's risk budget, from the table of daily risk.
    if (ReadPanel().value_or(false) == false) return;
    logForm_ = LogTarget::Main;
    StartCase(TCalculationCase::ccExplainShare);
}

void Shell::ButtonAddUserClick() {
    const NewUserTexts texts = wizard_->ReadTexts();
    if (!CheckNewUserFields(s_.Run.Ui(), texts)) return;
    s_.Run.CloseQuestion = CloseQuestionText;
    // A taken name, or one that cannot be a folder name, is refused with its message.
    if (!CheckNewScreenName(s_.Install, s_.Run.Ui(), s_.Profile, texts.ScreenName)) return;
    logForm_ = LogTarget::Wizard;
    if (!ReadWizardFields()) return;
    wizard_->DisableFields();
    s_.Run.NewUserPending = true;
    StartCase(TCalculationCase::ccNewUser);
}

}  // namespace morv
