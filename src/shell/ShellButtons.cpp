// The handlers of the calculation buttons, today's advice, the credits and "Add New User".
#include <QCheckBox>
#include <QLineEdit>

#include "jobs/Flows.h"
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
    const Outcome<bool> read = ReadPanelTexts(s_.Run.Ui(), s_.Profile, texts, tableToBeMade);
    main_->WriteBack(texts);
    if (!read) return std::nullopt;
    return read.Value();
}

bool Shell::ReadWizardFields() {
    NewUserTexts texts = wizard_->ReadTexts();
    const Outcome<bool> read = ReadWizardTexts(s_.Run, s_.Profile, texts);
    wizard_->WriteBack(texts);
    return read && read.Value();
}

void Shell::StartCase(TCalculationCase c) {
    if (thread_->Running()) return;
    if (c != TCalculationCase::ccNewUser) s_.Run.CalcRunning = true;
    // Disabled before any further input is handled, so no second calculation can start.
    EnableControls(false);
    thread_->Start(c);
}

// The main window's flows read the panel once and show what the read wrote back.
void Shell::RunPanelFlow(PanelFlow flow, TCalculationCase c) {
    TakeInOtherStores();
    logForm_ = LogTarget::Main;
    PanelTexts texts = main_->ReadTexts();
    flow(s_.Run.Ui(), s_.Profile, texts, [&] { StartCase(c); });
    main_->WriteBack(texts);
}

void Shell::ButtonBestRatioClick() { RunPanelFlow(BestRatioFlow, TCalculationCase::ccBestRatio); }

void Shell::ButtonCalculateRiskClick() { RunPanelFlow(RecalcDailyRisksFlow, TCalculationCase::ccRecalcDailyRisks); }

void Shell::ButtonCalculateEVClick() { RunPanelFlow(EvFlow, TCalculationCase::ccCalculateEV); }

void Shell::ButtonTodayUPROClick() {
    if (!boxes_.YesNo(TodayUproQuestion, "")) return;
    RefreshHistory();
    TakeInOtherStores();
    if (s_.Market.SnP500Damage) {
        boxes_.Error(s_.Market.SnP500Damage->Message() + ".");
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

// The explanation needs what the search needs: the fields as read for it, with today's risk budget.
void Shell::ButtonExplainShareClick() {
    if (CalculationRunning()) return;
    RunPanelFlow(BestRatioFlow, TCalculationCase::ccExplainShare);
}

void Shell::ButtonAddUserClick() {
    logForm_ = LogTarget::Wizard;
    NewUserTexts texts = wizard_->ReadTexts();
    NewUserFlow(s_.Install, s_.Run, s_.Profile, texts, [&] {
        wizard_->DisableFields();
        StartCase(TCalculationCase::ccNewUser);
    });
    wizard_->WriteBack(texts);
}

}  // namespace morv
