#include "shell/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "model/RunControl.h"
#include "shell/KeyFilters.h"
#include "shell/LogView.h"
#include "shell/NumberField.h"
#include "shell/QtText.h"
#include "shell/QuotePanel.h"
#include "shell/QuoteGridView.h"
#include "shell/Widgets.h"

namespace morv {

namespace {
constexpr int Margin = 8;
constexpr int LeftWidth = 290;
constexpr int MiddleX = Margin + LeftWidth + 8;
constexpr int MiddleWidth = 274;
constexpr int RightX = MiddleX + MiddleWidth + 8;
constexpr int RightWidth = MainWindow::ClientWidth - RightX - Margin;
constexpr int StatusHeight = 24;
constexpr int BottomY = MainWindow::ClientHeight - StatusHeight - Margin;
constexpr int ButtonHeight = 28;
constexpr int GroupListItemHeight = 13;

QString InitialGroupLine(int group) {
    // The list starts as " 1: " and " 2:" .. "23:" until ratios are shown.
    if (group == 1) return QStringLiteral(" 1: ");
    return QString::number(group).rightJustified(2, u' ') + u':';
}
}  // namespace

MainWindow::MainWindow(const Installation& install, const RunControl& run, MarketData& market) : QWidget(nullptr) {
    setObjectName("Form1");
    setWindowTitle("Morv v.4.0");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Never larger than its layout (and, when it scrolls, its vertical scroll bar); on a smaller
    // screen it scrolls (see ScrollTheLayout).
    setMaximumSize(ClientWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this), ClientHeight);
    resize(ClientWidth, ClientHeight);

    Memo1 = new LogView(this);
    ButtonClearMemo = MakeButton(this, "ButtonClearMemo", "Clear Memo");
    StatusBar1 = new StatusLine(this);

    QWidget* params = BuildParamPanel();
    DateTimePicker1->setDate(ToQDate(run.Today()));
    params->setGeometry(Margin, Margin, LeftWidth, 344);
    QWidget* calc = BuildCalcButtons();
    calc->setGeometry(Margin, 358, LeftWidth, 3 * ButtonHeight + 16);
    QWidget* advice = BuildAdvice();
    advice->setGeometry(Margin, 470, LeftWidth, BottomY - 470);

    Panel1 = new QuotePanel(install, run, market, this);
    Panel1->SetupQuoteGrid();
    Panel1->setGeometry(MiddleX, Margin, MiddleWidth, Panel1->sizeHint().height());
    BuildGroupList();
    const int listY = Panel1->geometry().bottom() + 9;
    ListBoxVolGroup->setGeometry(MiddleX, listY, MiddleWidth, BottomY - listY);

    Memo1->setGeometry(RightX, Margin, RightWidth, BottomY - Margin - ButtonHeight - 6);
    ButtonClearMemo->setGeometry(RightX, BottomY - ButtonHeight, 110, ButtonHeight);
    BtnCredits = MakeButton(this, "BtnCredits", "?");
    BtnCredits->setGeometry(RightX + RightWidth - 32, BottomY - ButtonHeight, 32, ButtonHeight);
    BtnCredits->setToolTip("Help and credits");
    MenuHelp = new QMenu(this);
    MenuHelp->setObjectName("MenuHelp");
    ActionHelp = MenuHelp->addAction("Help (the manual)");
    ActionHelp->setObjectName("ActionHelp");
    // The key itself is the window's own shortcut; the menu only names it.
    ActionHelp->setShortcut(QKeySequence::HelpContents);
    ActionHelp->setShortcutContext(Qt::WidgetShortcut);
    ActionCredits = MenuHelp->addAction("Credits...");
    ActionCredits->setObjectName("ActionCredits");
    connect(BtnCredits, &QPushButton::clicked, this,
            [this] { MenuHelp->popup(BtnCredits->mapToGlobal(QPoint(0, BtnCredits->height()))); });
    // Between "Clear Memo" and "?", with the same gap to each.
    ButtonCharts = MakeButton(this, "ButtonCharts", "Charts...");
    ButtonCharts->setGeometry(RightX + 110 + 8, BottomY - ButtonHeight, 96, ButtonHeight);
    StatusBar1->setGeometry(0, ClientHeight - StatusHeight, ClientWidth, StatusHeight);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    Timer1->start();

    ActionRecordCapital = new QAction("Record today's capital...", this);
    ActionRecordCapital->setObjectName("ActionRecordCapital");
    ActionRecordCapital->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(ActionRecordCapital);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(Fields.CheckBoxAdvanced, &QCheckBox::toggled, this, [this] { Fields.FollowAdvanced(); });
    connect(ButtonClearMemo, &QPushButton::clicked, this, [this] { Memo1->ClearLog(); });

    // Moving the controls breaks their tab order: done before it is set.
    ScrollTheLayout();

    // Tab order as the controls are listed for the window; the quote panel's controls follow its grid.
    QWidget* order[] = {Memo1, ButtonClearMemo, ButtonCharts, ButtonBestRatio, EditScreenName, DateTimePicker1,
                        EditTodayRisk, Fields.EditStocks, Fields.EditGold, Fields.EditTotalBankroll,
                        Fields.EditMonthlyExpences, Fields.EditBusinessDaysLeft, Fields.EditTodayDayLeft,
                        Fields.CheckBoxAdvanced, Fields.EditNumSim, Fields.CheckBoxBankruptcy, Fields.EditUPROBankr,
                        ButtonCalculateRisk, ListBoxVolGroup, ButtonCalculateEV, Panel1->StringGrid1,
                        Panel1->DateTimePicker2, Panel1->EditSNP500, Panel1->ButtonAddDay, Panel1->ButtonRemoveDay,
                        Panel1->ButtonImport, EditTodayGroup, EditTodayUPRO, ButtonTodayUPRO, BtnCredits};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindow::ScrollTheLayout() {
    // The status line, with the progress and the Stop button, stays in view below the scrolled part.
    auto* content = new QWidget;
    content->setObjectName("MainLayout");
    content->setFixedSize(ClientWidth, ClientHeight - StatusHeight);
    // A copy: moving a child takes it out of the list being walked.
    const QObjectList kids = children();
    for (QObject* child : kids)
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && w != StatusBar1) w->setParent(content);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("MainScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll);
    StatusBar1->setFixedHeight(StatusHeight);
    column->addWidget(StatusBar1);
}

QWidget* MainWindow::BuildParamPanel() {
    auto* box = new QWidget(this);
    box->setObjectName("ParamPanel");
    QGridLayout* grid = MakeFieldGrid(box, 5);

    EditScreenName = MakeEdit(box, "EditScreenName", "User1", false);
    DateTimePicker1 = MakeDatePicker(box, "DateTimePicker1");
    EditTodayRisk = new NumberField(box, "EditTodayRisk", "5", false);
    InstallKeyFilter(EditTodayRisk, DecimalFilter);
    Fields.Create(box, {"20000", "2000", "25000", "Total Bankroll ($)", "Monthly Expenses ($)"});

    int row = 0;
    AddFieldRow(grid, row++, "ScreenName", EditScreenName);
    AddFieldRow(grid, row++, "Today's Date", DateTimePicker1);
    AddFieldRow(grid, row++, "Today's Risk (%)", EditTodayRisk);
    Fields.AddRows(grid, row);
    return box;
}

QWidget* MainWindow::BuildCalcButtons() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    ButtonBestRatio = MakeButton(box, "ButtonBestRatio", "Find Best Ratio ( UPRO / VOO )");
    ButtonCalculateRisk = MakeButton(box, "ButtonCalculateRisk", "Recalculate Daily Risks");
    ButtonCalculateEV = MakeButton(box, "ButtonCalculateEV", "Calculate EV");
    for (QPushButton* b : {ButtonBestRatio, ButtonCalculateRisk, ButtonCalculateEV}) {
        b->setFixedHeight(ButtonHeight);
        column->addWidget(b);
    }
    return box;
}

QWidget* MainWindow::BuildAdvice() {
    auto* box = new QWidget(this);
    box->setObjectName("AdvicePanel");
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    Label11 = new QLabel("Today's Volatility Group", box);
    Label11->setObjectName("Label11");
    Label11->setFont(PixelFont(13));
    EditTodayGroup = MakeEdit(box, "EditTodayGroup", "0");
    EditTodayGroup->setReadOnly(true);
    EditTodayGroup->setFont(PixelFont(13));
    Label12 = new QLabel("Today's UPRO percent", box);
    Label12->setObjectName("Label12");
    Label12->setFont(PixelFont(13));
    EditTodayUPRO = MakeEdit(box, "EditTodayUPRO", "0");
    EditTodayUPRO->setReadOnly(true);
    EditTodayUPRO->setFont(PixelFont(24, true));
    EditTodayUPRO->setMinimumHeight(38);
    ButtonTodayUPRO = MakeButton(box, "ButtonTodayUPRO", "Show Today's UPRO Ratio");
    ButtonTodayUPRO->setFixedHeight(ButtonHeight);
    Label11->setBuddy(EditTodayGroup);
    Label12->setBuddy(EditTodayUPRO);
    grid->addWidget(Label11, 0, 0);
    grid->addWidget(EditTodayGroup, 0, 1);
    grid->addWidget(Label12, 1, 0);
    grid->addWidget(EditTodayUPRO, 1, 1);
    grid->addWidget(ButtonTodayUPRO, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return box;
}

void MainWindow::BuildGroupList() {
    ListBoxVolGroup = new QListWidget(this);
    ListBoxVolGroup->setObjectName("ListBoxVolGroup");
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(12);
    ListBoxVolGroup->setFont(mono);
    ListBoxVolGroup->setUniformItemSizes(true);
    for (int g = 1; g <= GroupCount; ++g) {
        auto* item = new QListWidgetItem(InitialGroupLine(g), ListBoxVolGroup);
        item->setSizeHint(QSize(0, GroupListItemHeight));
    }
}

PanelTexts MainWindow::ReadTexts() const {
    PanelTexts t;
    Fields.Read(t);
    t.PickerDate = FromQDate(DateTimePicker1->date());
    return t;
}

void MainWindow::WriteBack(const PanelTexts& t) {
    Fields.WriteBack(t);
    if (t.TodayRisk) EditTodayRisk->SetNumber(ToQ(*t.TodayRisk));
}

void MainWindow::ShowPanel(const PanelView& v) {
    EditScreenName->setText(ToQ(v.ScreenName));
    DateTimePicker1->setDateRange(ToQDate(v.PickerMin), ToQDate(v.PickerMax));
    DateTimePicker1->setDate(ToQDate(v.PickerDate));
    EditTodayRisk->SetNumber(ToQ(v.TodayRisk));
    Fields.Show(v);
}

void MainWindow::SetControlsEnabled(bool enable) {
    QWidget* controls[] = {ButtonCalculateRisk, ButtonBestRatio, ButtonClearMemo, ButtonCalculateEV,
                           ButtonTodayUPRO, Panel1->ButtonAddDay, Panel1->ButtonImport,
                           Panel1->ButtonRemoveDay, Panel1->StringGrid1,
                           DateTimePicker1, Fields.EditStocks, Fields.EditGold, Fields.EditMonthlyExpences,
                           Panel1->DateTimePicker2, Panel1->EditSNP500, EditTodayGroup, EditTodayUPRO,
                           Fields.CheckBoxAdvanced};
    for (QWidget* w : controls) w->setEnabled(enable);
    Fields.FollowAdvanced(enable);
}

void MainWindow::ShowGroupRatios(const GroupArray& ratios) {
    for (int i = 0; i < GroupCount; ++i) ListBoxVolGroup->item(i)->setText(ToQ(GroupRatioLine(i, ratios[i])));
}

void MainWindow::ShowAdvice(const TodayAdvice& advice) {
    EditTodayGroup->setText(ToQ(advice.GroupText));
    EditTodayUPRO->setText(ToQ(advice.UproText));
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onEscape) {
        onEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeQuery && !closeQuery())
        event->ignore();
    else
        event->accept();
}

}  // namespace morv
