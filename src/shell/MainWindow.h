#pragma once
// The main window: the parameter panel, the quote panel, the group list, today's advice, the
// calculation buttons, the log and the status line. The Shell handles its events.
#include <QWidget>

class QAction;
class QMenu;
#include <functional>

#include "jobs/ParamPanel.h"
#include "market/Advice.h"
#include "shell/ParamFields.h"
#include "model/Types.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace morv {

class Installation;
class LogView;
struct MarketData;
class NumberField;
class QuotePanel;
class RunControl;
class StatusLine;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 874;
    static constexpr int ClientHeight = 638;

    MainWindow(const Installation& install, const RunControl& run, MarketData& market);

    // The panel's texts for the core, and what the core wrote back.
    PanelTexts ReadTexts() const;
    void WriteBack(const PanelTexts& texts);
    void ShowPanel(const PanelView& view);
    // Sets the listed controls; the caller applies the rule of the closing program.
    void SetControlsEnabled(bool enable);
    void ShowGroupRatios(const GroupArray& ratios);
    void ShowAdvice(const TodayAdvice& advice);

    // Decides whether the window may close; set by the Shell.
    std::function<bool()> closeQuery;
    // Escape that no control took: stops the running calculation.
    std::function<void()> onEscape;

    LogView* Memo1;
    QPushButton* ButtonClearMemo;
    QPushButton* ButtonBestRatio;
    StatusLine* StatusBar1;
    QLineEdit* EditScreenName;
    QDateEdit* DateTimePicker1;
    NumberField* EditTodayRisk;
    ParamFields Fields;
    QPushButton* ButtonCalculateRisk;
    QListWidget* ListBoxVolGroup;
    QPushButton* ButtonCalculateEV;
    QuotePanel* Panel1;
    QLabel* Label11;
    QLineEdit* EditTodayGroup;
    QLabel* Label12;
    QLineEdit* EditTodayUPRO;
    QPushButton* ButtonTodayUPRO;
    QPushButton* BtnCredits;
    // The menu of "?": the manual (F1) beside the credits.
    QMenu* MenuHelp;
    QAction* ActionHelp;
    QAction* ActionCredits;
    QPushButton* ButtonCharts;
    QTimer* Timer1;
    // "Record today's capital...": the window's context menu and Ctrl+R.
    QAction* ActionRecordCapital;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Moves the fixed layout into a scroll area that fills the window above the status line.
    void ScrollTheLayout();
    QWidget* BuildParamPanel();
    QWidget* BuildAdvice();
    QWidget* BuildCalcButtons();
    void BuildGroupList();
};

}  // namespace morv
