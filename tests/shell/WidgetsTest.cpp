// The controls of the windows: the key filters, the field checks and their messages, the quote
// grid's commits, today's advice, the log rules, the enabling of controls and the credits.
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QScreen>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ShellHarness.h"
#include "market/Advice.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/FileLock.h"
#include "model/Format.h"
#include "model/ScreenName.h"
#include "shell/ChartsWindow.h"
#include "shell/CreditsDialog.h"
#include "shell/DesktopIdentity.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"
#include "shell/NewUserWizard.h"
#include "shell/QtText.h"
#include "shell/QuoteGridView.h"
#include "shell/QuotePanel.h"
#include "shell/Widgets.h"
#include "support/LockHolder.h"

using namespace morv;
using namespace morv::test;
namespace fs = std::filesystem;

namespace {

void Login(ShellRig& rig, const std::string& name = "Kim") {
    rig.AddProfile(name, EncodeDate(1962, 4, 5), EncodeDate(2021, 3, 4));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    if (rig.shell->Start() != StartOutcome::Login) qFatal("login failed");
    if (!rig.TakeOldHistoryWarning()) qFatal("no warning of the old history at login");
}

NewUserWizard& OpenWizard(ShellRig& rig) {
    ModalScript script(Steps{{"FormProfile", "ButtonNewUser"}});
    if (rig.shell->Start() != StartOutcome::NewUser) qFatal("the wizard did not open");
    return *rig.shell->Wizard();
}

// The days as stored, read back into market data of their own.
std::vector<TSnP500Day> StoredDays(const ShellRig& rig) {
    MarketData other;
    LoadSnP500(rig.s.Install, other, rig.s.Run.Today());
    return other.SnP500Data;
}

// Writes a history of n days, from first on, before the start-up reads it.
void WriteHistory(ShellRig& rig, int n, double first = EncodeDate(2024, 3, 1)) {
    std::vector<TSnP500Day> days;
    for (int i = 0; i < n; ++i) AddSnP500Day(days, first + i, 5000 + 10 * i);
    rig.s.Market.SnP500Data = days;
    SaveSnP500(rig.s.Install, rig.s.Run, rig.s.Market);
    rig.s.Market.SnP500Data.clear();
}

// Opens the editor of a grid cell, replaces its text by typing and presses Enter.
void TypeIntoCell(QuoteGridView* grid, int row, int col, const QString& typed) {
    grid->setCurrentCell(row, col);
    grid->editItem(grid->item(row, col));
    QLineEdit* editor = grid->Editor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes, and hands its text to the cell, from the event loop as in the window.
    QCoreApplication::processEvents();
}

// Acts on the message box that the code under test brings up, as a user would.
class BoxHand : public QObject {
public:
    explicit BoxHand(std::function<void(QMessageBox&)> act) : act_(std::move(act)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            timer_.stop();
            act_(*box);
        });
        timer_.start(5);
    }

private:
    std::function<void(QMessageBox&)> act_;
    QTimer timer_;
};

QStringList ButtonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* b : box.buttons()) texts << b->text().remove('&');
    return texts;
}

}  // namespace

class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void windowsBelongToTheDesktopEntry();
    void placesFitTheScreen_data();
    void placesFitTheScreen();
    void theMainWindowFitsASmallScreenAndScrolls();
    void theProposedDayIsNeverAfterToday_data();
    void theProposedDayIsNeverAfterToday();
    void mainWindowControlsStartAsDesigned_data();
    void mainWindowControlsStartAsDesigned();
    void tabMovesToTheNextListedControl_data();
    void tabMovesToTheNextListedControl();
    void keyFilters_data();
    void keyFilters();
    void ctrlASelectsTheWholeLog();
    void calcButtonChecks_data();
    void calcButtonChecks();
    void newUserChecks_data();
    void newUserChecks();
    void enterInTheWizardPressesAddNewUser_data();
    void enterInTheWizardPressesAddNewUser();
    void newUserRiskOutsideRangeIsLogged_data();
    void newUserRiskOutsideRangeIsLogged();
    void gridCommit_data();
    void gridCommit();
    void gridCommitOnARowWithoutADayChangesNothing();
    void gridKeySequencesStoreOnlyValidValues_data();
    void gridKeySequencesStoreOnlyValidValues();
    void gridRefusesTheDiffColumnButCommits();
    void addDay_data();
    void addDay();
    void storesKeepTheDaysOfAnotherProcess_data();
    void storesKeepTheDaysOfAnotherProcess();
    void enterInAnOpenEditorAfterAnotherProgramStored();
    void changeBeyondAQuarterIsAsked_data();
    void changeBeyondAQuarterIsAsked();
    void removeNewestDay_data();
    void removeNewestDay();
    void todayAdvice_data();
    void todayAdvice();
    void logLinesGoToLogForm();
    void enableControlsFollowsTheAdvancedBox_data();
    void enableControlsFollowsTheAdvancedBox();
    void creditLinksOpenInstalledPages();
    void takenNameBoxHasOneYesButton();
    void quitWithoutSavingBox_data();
    void quitWithoutSavingBox();
};

void WidgetsTest::mainWindowControlsStartAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    const struct {
        const char* name;
        const char* text;
        bool enabled;
    } rows[] = {
        {"EditScreenName", "User1", false},     {"EditTodayRisk", "5", false},
        {"EditStocks", "20000", true},          {"EditGold", "2000", true},
        {"EditTotalBankroll", "0", false},      {"EditMonthlyExpences", "20", true},
        {"EditBusinessDaysLeft", "2000", false}, {"EditTodayDayLeft", "2000", false},
        {"EditNumSim", "25000", false},         {"EditUPROBankr", "50000", false},
        {"EditSNP500", "0", true},              {"EditTodayGroup", "0", true},
        {"EditTodayUPRO", "0", true},
    };
    for (const auto& r : rows) QTest::newRow(r.name) << r.name << r.text << r.enabled;
}

void WidgetsTest::mainWindowControlsStartAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    ShellRig rig;
    MainWindow& m = rig.shell->Main();
    QCOMPARE(m.size(), QSize(874, 638));
    auto* edit = m.findChild<QLineEdit*>(name);
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->isEnabled(), enabled);
    QVERIFY(m.Fields.CheckBoxBankruptcy->isChecked());
    QVERIFY(!m.Fields.CheckBoxBankruptcy->isEnabled());
    QVERIFY(!m.Fields.CheckBoxAdvanced->isChecked());
    QCOMPARE(m.ListBoxVolGroup->count(), 23);
    QCOMPARE(m.ListBoxVolGroup->item(0)->text(), QString(" 1: "));
    QCOMPARE(m.ListBoxVolGroup->item(1)->text(), QString(" 2:"));
    QCOMPARE(m.ListBoxVolGroup->item(22)->text(), QString("23:"));
    QCOMPARE(m.EditTodayUPRO->font().pixelSize(), 24);
    QVERIFY(m.EditTodayUPRO->font().bold());
}

// The control that Tab reaches from a control: the next one in the focus chain that takes the
// focus by Tab, skipping the inner parts of compound controls.
QString NextByTab(QWidget* from) {
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        const QString name = w->objectName();
        if ((w->focusPolicy() & Qt::TabFocus) && !name.isEmpty() && !name.startsWith("qt_")) return name;
    }
    return {};
}

void WidgetsTest::tabMovesToTheNextListedControl_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("log to Clear Memo") << "Memo1" << "ButtonClearMemo";
    QTest::newRow("advanced box to simulations") << "CheckBoxAdvanced" << "EditNumSim";
    QTest::newRow("EV to the grid") << "ButtonCalculateEV" << "StringGrid1";
    QTest::newRow("grid to the next-date picker") << "StringGrid1" << "DateTimePicker2";
    QTest::newRow("next-date picker to the quote") << "DateTimePicker2" << "EditSNP500";
    QTest::newRow("quote to Add SnP 500") << "EditSNP500" << "ButtonAddDay";
    QTest::newRow("Add SnP 500 to Remove newest day") << "ButtonAddDay" << "ButtonRemoveDay";
    QTest::newRow("Remove newest day to Import closes") << "ButtonRemoveDay" << "ButtonImport";
    QTest::newRow("Import closes to today's group") << "ButtonImport" << "EditTodayGroup";
    QTest::newRow("advice button to the credits") << "ButtonTodayUPRO" << "BtnCredits";
}

void WidgetsTest::tabMovesToTheNextListedControl() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    ShellRig rig;
    auto* start = rig.shell->Main().findChild<QWidget*>(from);
    QVERIFY(start);
    QCOMPARE(NextByTab(start), to);
}

void WidgetsTest::keyFilters_data() {
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ctrlKey");  // a Ctrl+key shortcut pressed after typing, 0 for none
    QTest::addColumn<QString>("then");  // typed after the shortcut
    QTest::addColumn<QString>("after");
    QTest::newRow("digits only") << false << "EditStocks" << "" << "12a3.4,5-+ e" << 0 << "" << "12345";
    QTest::newRow("backspace passes") << false << "EditGold" << "123" << "\b" << 0 << "" << "12";
    QTest::newRow("comma becomes a point") << false << "EditMonthlyExpences" << "12" << "," << 0 << "" << "12.";
    QTest::newRow("second point dropped") << false << "EditMonthlyExpences" << "1.5" << "." << 0 << "" << "1.5";
    QTest::newRow("comma after a point dropped") << false << "EditMonthlyExpences" << "1.5" << "," << 0 << "" << "1.5";
    QTest::newRow("decimal drops letters") << false << "EditMonthlyExpences" << "" << "2x0,5y" << 0 << "" << "20.5";
    QTest::newRow("paste dropped in digits") << false << "EditStocks" << "1" << "" << int(Qt::Key_V) << "" << "1";
    QTest::newRow("paste dropped in decimal") << false << "EditMonthlyExpences" << "2" << "" << int(Qt::Key_V) << "" << "2";
    QTest::newRow("cut dropped") << false << "EditGold" << "123" << "" << int(Qt::Key_X) << "" << "123";
    QTest::newRow("select all, then typing replaces") << false << "EditStocks" << "25000" << "" << int(Qt::Key_A)
                                                      << "100" << "100";
    QTest::newRow("select all in decimal") << false << "EditMonthlyExpences" << "20.5" << "" << int(Qt::Key_A)
                                           << "7" << "7";
    QTest::newRow("quote edit is decimal") << false << "EditSNP500" << "" << "4100,25," << 0 << "" << "4100.25";
    QTest::newRow("wizard risk is decimal") << true << "EditTargetRisk" << "" << "0,5%" << 0 << "" << "0.5";
    QTest::newRow("wizard stocks are digits") << true << "EditStocks" << "" << "6k0" << 0 << "" << "60";
    QTest::newRow("wizard expences paste dropped") << true << "EditMonthlyExpences" << "" << "" << int(Qt::Key_V)
                                                   << "" << "";
}

void WidgetsTest::keyFilters() {
    QFETCH(bool, wizard);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(int, ctrlKey);
    QFETCH(QString, then);
    QFETCH(QString, after);
    ShellRig rig;
    QWidget* window = wizard ? static_cast<QWidget*>(&OpenWizard(rig)) : &rig.shell->Main();
    auto* edit = window->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setText(before);
    QTest::keyClicks(edit, typed);
    if (ctrlKey != 0) {
        QGuiApplication::clipboard()->setText("987");
        if (ctrlKey == Qt::Key_A)
            edit->end(false);
        else
            edit->selectAll();
        QTest::keyClick(edit, Qt::Key(ctrlKey), Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("987"));
    }
    QTest::keyClicks(edit, then);
    QCOMPARE(edit->text(), after);
}

// Every window shows the program's icon, in each size it ships, and names the desktop entry that
// is installed; the entry names the windows' X11 class.
void WidgetsTest::windowsBelongToTheDesktopEntry() {
    ApplyDesktopIdentity();
    ShellRig rig;
    for (QWidget* w : {static_cast<QWidget*>(&rig.shell->Main()), static_cast<QWidget*>(&rig.shell->Charts())}) {
        const QList<QSize> sizes = w->windowIcon().availableSizes();
        QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)), qPrintable(w->objectName()));
    }
    const std::filesystem::path entry =
        std::filesystem::path(MORV_FIXTURES_DIR) / "../../data/desktop" / (QGuiApplication::desktopFileName() + ".desktop").toStdString();
    std::ifstream in(entry);
    QVERIFY2(in, entry.c_str());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    QVERIFY(text.find("\nStartupWMClass=" + QCoreApplication::applicationName().toStdString() + "\n") != std::string::npos);
    QVERIFY(text.find("\nIcon=" + QGuiApplication::desktopFileName().toStdString() + "\n") != std::string::npos);
}

void WidgetsTest::placesFitTheScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fitted");
    // On a screen of 1093 x 614 (1366 x 768 at a scale of 1.25) with a panel of 30 at the top.
    QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
    QTest::newRow("title bar above the top comes down") << QRect(100, 10, 400, 300) << QRect(100, 30, 400, 300);
    QTest::newRow("far above the top") << QRect(100, -500, 400, 300) << QRect(100, 30, 400, 300);
    QTest::newRow("off the right edge") << QRect(900, 100, 400, 300) << QRect(693, 100, 400, 300);
    QTest::newRow("below the bottom") << QRect(100, 500, 400, 300) << QRect(100, 314, 400, 300);
    QTest::newRow("taller than the screen") << QRect(100, 20, 874, 668) << QRect(100, 30, 874, 584);
    QTest::newRow("larger both ways") << QRect(-50, -50, 1300, 900) << QRect(0, 30, 1093, 584);
}

void WidgetsTest::placesFitTheScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, fitted);
    const QRect area(0, 30, 1093, 584);
    QCOMPARE(FitInto(frame, area), fitted);
    // Fitted once, a place stays where it is at the next start.
    QCOMPARE(FitInto(fitted, area), fitted);
}

// The main window is larger than the test screen: it opens on it whole, and scrolls its layout.
void WidgetsTest::theMainWindowFitsASmallScreenAndScrolls() {
    ShellRig rig;
    rig.AddProfile("Gus", EncodeDate(1960, 2, 3), EncodeDate(2021, 5, 6));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    MainWindow& m = rig.shell->Main();
    const QRect area = m.screen()->availableGeometry();
    if (area.width() >= MainWindow::ClientWidth && area.height() >= MainWindow::ClientHeight)
        QSKIP("the screen holds the whole window");
    QVERIFY2(area.contains(m.frameGeometry()), qPrintable(QString("%1,%2 %3x%4").arg(m.x()).arg(m.y()).arg(m.width()).arg(m.height())));
    auto* scroll = m.findChild<QScrollArea*>("MainScroll");
    QVERIFY(scroll);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0 || scroll->horizontalScrollBar()->maximum() > 0);
    // Cut in height only (1366 x 768 at a scale of 1.25): the window makes room for the vertical
    // scroll bar, so the layout needs no horizontal one.
    const int bar = m.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m);
    if (area.width() >= MainWindow::ClientWidth + bar + (m.frameGeometry().width() - m.width()))
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    // The status line, with the progress and the Stop button, stays at the bottom, unscrolled.
    QCOMPARE(m.StatusBar1->geometry().bottom(), m.rect().bottom());
    QVERIFY(!m.StatusBar1->visibleRegion().isEmpty());
    // Every control is in the scrolled part, none left behind it.
    for (QWidget* w : {static_cast<QWidget*>(m.ButtonBestRatio), static_cast<QWidget*>(m.Panel1),
                       static_cast<QWidget*>(m.ButtonClearMemo), static_cast<QWidget*>(m.ButtonCharts),
                       static_cast<QWidget*>(m.BtnCredits), static_cast<QWidget*>(m.Memo1),
                       static_cast<QWidget*>(m.ListBoxVolGroup)})
        QVERIFY2(w->isVisible() && scroll->widget()->isAncestorOf(w), qPrintable(w->objectName()));
}

void WidgetsTest::theProposedDayIsNeverAfterToday_data() {
    QTest::addColumn<int>("newestBeforeToday");  // days; the newest stored day
    QTest::addColumn<int>("proposedBeforeToday");
    QTest::newRow("newest long ago: the day after it") << 30 << 29;
    QTest::newRow("newest yesterday: today") << 1 << 0;
    QTest::newRow("newest today: today, not tomorrow") << 0 << 0;
    QTest::newRow("newest after today: today") << -1 << 0;
}

void WidgetsTest::theProposedDayIsNeverAfterToday() {
    QFETCH(int, newestBeforeToday);
    QFETCH(int, proposedBeforeToday);
    ShellRig rig;
    rig.AddProfile("Gus", EncodeDate(1960, 2, 3), EncodeDate(2021, 5, 6));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    QVERIFY(!rig.s.Market.SnP500Data.empty());
    rig.s.Market.SnP500Data.back().Date = Today() - newestBeforeToday;
    rig.shell->Main().Panel1->SetNextQuoteDate();
    QCOMPARE(rig.shell->Main().Panel1->DateTimePicker2->date(), ToQDate(Today() - proposedBeforeToday));
}

void WidgetsTest::ctrlASelectsTheWholeLog() {
    ShellRig rig;
    LogView* memo = rig.shell->Main().Memo1;
    memo->AppendLine("first");
    memo->AppendLine("");
    memo->AppendLine("third");
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(memo->textCursor().selectedText(), QString("first") + QChar::ParagraphSeparator +
                                                    QChar::ParagraphSeparator + "third");
    QTest::keyClicks(memo, "x");
    QCOMPARE(memo->Lines(), (QStringList{"first", "", "third"}));
}

void WidgetsTest::calcButtonChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: the checks pass and the case starts
    QTest::addColumn<QString>("button");   // ButtonBestRatio unless the row names another
    QTest::newRow("stocks empty") << "EditStocks" << "" << "Field Stocks can not be empty!" << "";
    QTest::newRow("stocks not a number") << "EditStocks" << "12x" << "Field Stocks should have a numeric value!" << "";
    QTest::newRow("stocks 0") << "EditStocks" << "0" << "Field Stocks should be greater then 0!" << "";
    QTest::newRow("gold -1") << "EditGold" << "-1" << "Field Gold should be greater then -1!" << "";
    QTest::newRow("gold 0 passes") << "EditGold" << "0" << "" << "";
    QTest::newRow("expences 0") << "EditMonthlyExpences" << "0" << "Field Monthly Expences should be greater then 0!"
                                << "";
    QTest::newRow("simulations 999") << "EditNumSim" << "999"
                                     << "Field Number of Simulations should be greater then 999!" << "";
    QTest::newRow("simulations 1000 pass") << "EditNumSim" << "1000" << "" << "";
    QTest::newRow("daily fail 0") << "EditUPROBankr" << "0" << "Field UPRO Daily Fail should be greater then 0!" << "";
    // The recalculation's question comes after the checks; a Yes starts it.
    QTest::newRow("recalc: stocks 0") << "EditStocks" << "0" << "Field Stocks should be greater then 0!"
                                      << "ButtonCalculateRisk";
    QTest::newRow("recalc: checks pass") << "EditGold" << "0" << "" << "ButtonCalculateRisk";
    QTest::newRow("ev: daily fail 0") << "EditUPROBankr" << "0" << "Field UPRO Daily Fail should be greater then 0!"
                                      << "ButtonCalculateEV";
    QTest::newRow("ev: checks pass") << "EditGold" << "0" << "" << "ButtonCalculateEV";
}

void WidgetsTest::calcButtonChecks() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, button);
    ShellRig rig;
    Login(rig);
    rig.boxes.answers = {true};
    MainWindow& m = rig.shell->Main();
    m.Fields.CheckBoxAdvanced->setChecked(true);
    m.Fields.EditNumSim->setText("1000");
    m.Fields.EditGold->setText("0");
    m.findChild<QLineEdit*>(field)->setText(text);
    QPushButton* pressed = button.isEmpty() ? m.ButtonBestRatio : m.findChild<QPushButton*>(button);
    QVERIFY(pressed);
    pressed->click();
    const bool asks = pressed == m.ButtonCalculateRisk && message.isEmpty();
    QCOMPARE(rig.boxes.questions.size(), asks ? 1u : 0u);
    if (message.isEmpty()) {
        QVERIFY(rig.boxes.messages.empty());
        QVERIFY(rig.s.Run.CalcRunning || rig.shell->CalculationRunning());
    } else {
        QCOMPARE(rig.boxes.messages, std::vector<std::string>{message.toStdString()});
        QVERIFY(!rig.shell->CalculationRunning());
        QVERIFY(!rig.s.Run.CalcRunning);
        QVERIFY(m.ButtonBestRatio->isEnabled());
    }
}

void WidgetsTest::newUserChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: the first calculation starts
    QTest::newRow("name empty") << "EditScreenName" << "" << "Field Screen Name can not be empty!";
    QTest::newRow("risk empty") << "EditTargetRisk" << "" << "Field Target Risk can not be empty!";
    QTest::newRow("risk not a number") << "EditTargetRisk" << "." << "Field Target Risk should have a numeric value!";
    QTest::newRow("risk 0") << "EditTargetRisk" << "0" << "Field Target Risk should be greater then 0!";
    QTest::newRow("stocks 0") << "EditStocks" << "0" << "Field Stocks should be greater then 0!";
    QTest::newRow("gold -1") << "EditGold" << "-1" << "Field Gold should be greater then -1!";
    QTest::newRow("expences 0") << "EditMonthlyExpences" << "0" << "Field Monthly Expences should be greater then 0!";
    QTest::newRow("simulations 999") << "EditNumSim" << "999"
                                     << "Field Number of Simulations should be greater then 999!";
    QTest::newRow("daily fail 0") << "EditUPROBankr" << "0" << "Field UPRO Daily Fail should be greater then 0!";
    QTest::newRow("name taken") << "EditScreenName" << "Kim" << "Your screenname already exists. Please choose another.";
    QTest::newRow("name with a separator") << "EditScreenName" << "a/b"
                                           << QString::fromStdString(CheckScreenName("a/b").value_or("?"));
    QTest::newRow("name in other letter case") << "EditScreenName" << "kim" << "";
    QTest::newRow("hidden name") << "EditScreenName" << ".Kim"
                                 << QString::fromStdString(CheckScreenName(".Kim").value_or("?"));
    QTest::newRow("folder made after start-up") << "EditScreenName" << "Late"
                                                << "Your screenname already exists. Please choose another.";
    QTest::newRow("simulations 1000 pass") << "EditNumSim" << "1000" << "";
}

void WidgetsTest::newUserChecks() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    ShellRig rig;
    rig.AddProfile("Kim", EncodeDate(1962, 4, 5), EncodeDate(2021, 3, 4));
    NewUserWizard& w = OpenWizard(rig);
    // Made by another process once the list of profiles was read.
    std::filesystem::create_directories(rig.install.Home() / "Profiles/Late");
    std::filesystem::create_directories(rig.install.Home() / "Profiles/.Kim");
    w.Fields.CheckBoxAdvanced->setChecked(true);
    w.Fields.EditNumSim->setText("1000");
    w.DateTimePicker1->setDate(w.DateTimePicker1->minimumDate().addDays(1500));
    w.findChild<QLineEdit*>(field)->setText(text);
    w.ButtonAddUser->click();
    if (message.isEmpty()) {
        QVERIFY(rig.boxes.messages.empty());
        QVERIFY(rig.s.Run.NewUserPending);
        QVERIFY(!w.EditScreenName->isEnabled());
        QVERIFY(!w.Fields.CheckBoxAdvanced->isEnabled());
    } else {
        QCOMPARE(rig.boxes.messages, std::vector<std::string>{message.toStdString()});
        QVERIFY(!rig.shell->CalculationRunning());
        QVERIFY(!rig.s.Run.NewUserPending);
        QVERIFY(w.ButtonAddUser->isEnabled());
        QVERIFY(w.EditScreenName->isEnabled());
    }
}

void WidgetsTest::enterInTheWizardPressesAddNewUser_data() {
    QTest::addColumn<QString>("focus");
    for (const char* name : {"EditScreenName", "EditStocks", "EditTargetRisk", "DateTimePicker1", "ButtonAddUser",
                             "CheckBoxShowCalculating"})
        QTest::newRow(name) << name;
}

void WidgetsTest::enterInTheWizardPressesAddNewUser() {
    QFETCH(QString, focus);
    ShellRig rig;
    rig.AddProfile("Kim", EncodeDate(1962, 4, 5), EncodeDate(2021, 3, 4));
    NewUserWizard& w = OpenWizard(rig);
    // A taken name: the button's press shows its message and starts nothing.
    w.EditScreenName->setText("Kim");
    auto* target = w.findChild<QWidget*>(focus);
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_Return);
    const std::vector<std::string> taken{"Your screenname already exists. Please choose another."};
    QCOMPARE(rig.boxes.messages, taken);
    // Its box is the one with a Yes button.
    QCOMPARE(rig.boxes.yesErrors, taken);
}

void WidgetsTest::newUserRiskOutsideRangeIsLogged_data() {
    QTest::addColumn<QString>("risk");
    QTest::addColumn<bool>("show");
    QTest::addColumn<QStringList>("lines");
    const QString range = "Your Risk should be beetween 1% - 99%";
    QTest::newRow("0.5 too small") << "0.5" << true << QStringList{"Your Risk is too small.", range};
    QTest::newRow("99.5 too big") << "99.5" << true << QStringList{"Your Risk is too big.", range};
    QTest::newRow("hidden when not shown") << "0.5" << false << QStringList{};
}

void WidgetsTest::newUserRiskOutsideRangeIsLogged() {
    QFETCH(QString, risk);
    QFETCH(bool, show);
    QFETCH(QStringList, lines);
    ShellRig rig;
    NewUserWizard& w = OpenWizard(rig);
    w.CheckBoxShowCalculating->setChecked(show);
    w.Memo1->ClearLog();
    w.EditTargetRisk->setText(risk);
    w.ButtonAddUser->click();
    QCOMPARE(w.Memo1->Lines(), lines);
    QVERIFY(!rig.s.Run.NewUserPending);
    QVERIFY(!rig.shell->CalculationRunning());
    QVERIFY(w.EditTargetRisk->isEnabled());
}

void WidgetsTest::gridCommit_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // the cell's text after the commit; empty: as before
    QTest::addColumn<QString>("message");  // what the window says; empty: nothing, "*": a refusal of its own
    QTest::newRow("new close") << 1 << 2 << "1234.5" << "1234.50" << "";
    QTest::newRow("comma typed as point") << 1 << 2 << "1283,5" << "1283.50" << "";
    QTest::newRow("zero keeps the close")
        << 1 << 2 << "0" << "" << "The close 0 is not between 0.01 and 1000000: the stored close stays.";
    QTest::newRow("empty keeps the close")
        << 2 << 2 << "" << "" << "The close \"\" is not a number: the stored close stays.";
    QTest::newRow("new date") << 2 << 1 << "31.12.2000" << "31.12.2000" << "";
    // One close a day, oldest first: the bundled history ends 28.12.2000, 29.12.2000, 02.01.2001.
    QTest::newRow("date of the day before kept") << 2 << 1 << "28.12.2000" << "" << "*";
    QTest::newRow("date before the day before kept") << 2 << 1 << "03.01.2000" << "" << "*";
    QTest::newRow("date of the newest day kept") << 2 << 1 << "02.01.2001" << "" << "*";
    QTest::newRow("newest day after today kept")
        << 1 << 1 << ToQDate(Today() + 1).toString("dd.MM.yyyy") << "" << "*";
    QTest::newRow("unreadable date kept")
        << 2 << 1 << "99.99" << "" << "The date \"99.99\" is not a date of the form dd.mm.yyyy: the stored day stays.";
}

void WidgetsTest::gridCommit() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    ShellRig rig;
    Login(rig);
    rig.boxes.messages.clear();
    QuotePanel* panel = rig.shell->Main().Panel1;
    QuoteGridView* grid = panel->StringGrid1;
    const QString before = grid->item(row, col)->text();
    const size_t days = rig.s.Market.SnP500Data.size();
    fs::remove(rig.install.Home() / "SNP_500.txt");
    TypeIntoCell(grid, row, col, typed);
    const QString expected = stored.isEmpty() ? before : stored;
    QCOMPARE(grid->item(row, col)->text(), expected);
    QCOMPARE(panel->CurCell.Row, row);
    QCOMPARE(panel->CurCell.Col, col);
    // The file holds the day as committed, with the values derived from the new closes.
    const std::vector<TSnP500Day> file = StoredDays(rig);
    QCOMPARE(file.size(), days);
    const TSnP500Day& day = file[days - static_cast<size_t>(row)];
    QCOMPARE(ToQ(col == 2 ? FormatFixed(day.Close, 2) : FormatDateDMY(day.Date)), expected);
    const TSnP500Day& newest = file.back();
    QCOMPARE(grid->item(1, 3)->text(),
             ToQ(QuoteRow(newest.Date, newest.Close, newest.DayRatio, newest.Group).Diff));
    QCOMPARE(rig.s.Market.SnP500Data.back().DayRatio, newest.DayRatio);
    // A refusal says why, as "Add SnP 500" does.
    if (message.isEmpty())
        QVERIFY(rig.boxes.messages.empty());
    else if (message == "*")
        QCOMPARE(rig.boxes.messages.size(), std::size_t{1});
    else
        QCOMPARE(rig.boxes.messages, std::vector<std::string>{message.toStdString()});
}

void WidgetsTest::gridKeySequencesStoreOnlyValidValues_data() {
    // Each entry "row,col,typed" is typed into the cell and ended with Enter.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("close");  // the newest day's close stored at the end; empty: the file is unchanged
    QTest::newRow("close: two points, then zero") << QStringList{"1,2,1.2.3", "1,2,0"} << "";
    QTest::newRow("close: zero, then two points") << QStringList{"1,2,0", "1,2,1.2.3"} << "";
    QTest::newRow("close: beyond a million, then empty") << QStringList{"1,2,10000000", "1,2,"} << "";
    QTest::newRow("close: tiny, then zero") << QStringList{"1,2,0.001", "1,2,0"} << "";
    QTest::newRow("close: rejected, then valid") << QStringList{"1,2,1.2.3", "1,2,1300.5"} << "1300.50";
    QTest::newRow("date: 31 February, then 99") << QStringList{"1,1,31.02.2000", "1,1,99"} << "";
    QTest::newRow("date: 99, then 31 February") << QStringList{"2,1,99", "2,1,31.02.2000"} << "";
    QTest::newRow("date: after today, then unreadable") << QStringList{"1,1,31.12.9999", "1,1,1.2"} << "";
    QTest::newRow("close and date cells in turn") << QStringList{"1,2,1.2.3", "1,1,31.02.2000", "1,2,0", "1,1,99"}
                                                  << "";
}

void WidgetsTest::gridKeySequencesStoreOnlyValidValues() {
    QFETCH(QStringList, entries);
    QFETCH(QString, close);
    ShellRig rig;
    Login(rig);
    QuoteGridView* grid = rig.shell->Main().Panel1->StringGrid1;
    const std::string before = rig.install.Read("SNP_500.txt");
    std::vector<TSnP500Day> want = StoredDays(rig);
    if (!close.isEmpty()) {
        std::vector<TSnP500Day> days;
        for (std::size_t i = 0; i + 1 < want.size(); ++i) AddSnP500Day(days, want[i].Date, want[i].Close);
        AddSnP500Day(days, want.back().Date, close.toDouble());
        want = days;
    }
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(',');
        const int row = parts[0].toInt(), col = parts[1].toInt();
        TypeIntoCell(grid, row, col, parts[2]);
        // The cell shows what is stored, so no later Enter can store what was typed.
        const TSnP500Day& day = rig.s.Market.SnP500Data[rig.s.Market.SnP500Data.size() - static_cast<std::size_t>(row)];
        QCOMPARE(grid->item(row, col)->text(), ToQ(col == 2 ? FormatFixed(day.Close, 2) : FormatDateDMY(day.Date)));
    }
    std::string text;
    for (const TSnP500Day& d : want) text += SnP500Line(d) + "\r\n";
    if (close.isEmpty()) QCOMPARE(text, before);
    QCOMPARE(rig.install.Read("SNP_500.txt"), text);
}

void WidgetsTest::gridCommitOnARowWithoutADayChangesNothing() {
    ShellRig rig;
    WriteHistory(rig, 5);
    Login(rig);
    QuoteGridView* grid = rig.shell->Main().Panel1->StringGrid1;
    QCOMPARE(grid->item(5, 2)->text(), QString("5000.00"));
    QVERIFY(grid->item(6, 1)->text().isEmpty());
    QCOMPARE(grid->item(6, 0)->text(), QString("6"));
    const std::string before = rig.install.Read("SNP_500.txt");
    TypeIntoCell(grid, 8, 2, "7777");
    QCOMPARE(rig.s.Market.SnP500Data.size(), size_t{5});
    QCOMPARE(rig.install.Read("SNP_500.txt"), before);
    QVERIFY(grid->item(8, 2)->text().isEmpty());
    QCOMPARE(grid->item(1, 2)->text(), QString("5040.00"));
}

void WidgetsTest::gridRefusesTheDiffColumnButCommits() {
    ShellRig rig;
    Login(rig);
    QuoteGridView* grid = rig.shell->Main().Panel1->StringGrid1;
    grid->setCurrentCell(1, 2);
    fs::remove(rig.install.Home() / "SNP_500.txt");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 3)).center());
    QCOMPARE(grid->currentColumn(), 2);
    QCOMPARE(grid->currentRow(), 1);
    // The commit runs once the click is over.
    QCoreApplication::processEvents();
    QVERIFY(fs::exists(rig.install.Home() / "SNP_500.txt"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(3, 1)).center());
    QCOMPARE(grid->currentRow(), 3);
    QCOMPARE(grid->currentColumn(), 1);
}

void WidgetsTest::addDay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");     // null: the picker's date, the day after the newest
    QTest::addColumn<QString>("message");  // empty: the day is added
    const QDate next;
    QTest::newRow("empty") << "" << next << "Field SnP500 can not be empty!";
    QTest::newRow("not a number") << "." << next << "Field SnP500 should have a numeric value!";
    QTest::newRow("zero") << "0" << next << "Field SnP500 should be greater then 0!";
    QTest::newRow("tiny") << "0.001" << next << "Field SnP500 should be between 0.01 and 1000000!";
    QTest::newRow("above a million") << "1000000.01" << next << "Field SnP500 should be between 0.01 and 1000000!";
    QTest::newRow("a quote") << "1300.10" << next << "";
    // The bundled history ends on 02.01.2001.
    QTest::newRow("fourteen days on") << "1300.10" << QDate(2001, 1, 16) << "";
    const QString notAfter = "is not after the newest stored day, 02.01.2001: the history holds one close a day, "
                             "oldest first. Correct a stored day in the grid.";
    QTest::newRow("the newest day again") << "1300.10" << QDate(2001, 1, 2) << "The day 02.01.2001 " + notAfter;
    QTest::newRow("a day before the newest") << "1300.10" << QDate(2000, 12, 18) << "The day 18.12.2000 " + notAfter;
    QTest::newRow("after a hole")
        << "4100.25" << QDate(2001, 1, 17)
        << "The day 17.01.2001 lies 15 days after the newest stored day, 02.01.2001: the days between are missing. "
           "Bring the history up to date with \"Import closes...\" (a file that reaches back to 02.01.2001).";
    const QDate tomorrow = ToQDate(Today() + 1);
    QTest::newRow("after today") << "4100.25" << tomorrow
                                 << "The day " + tomorrow.toString("dd.MM.yyyy") + " lies after today, " +
                                        ToQDate(Today()).toString("dd.MM.yyyy") + ": its close is not known yet.";
}

void WidgetsTest::addDay() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, message);
    ShellRig rig;
    Login(rig);
    QuotePanel* panel = rig.shell->Main().Panel1;
    const std::vector<TSnP500Day> before = rig.s.Market.SnP500Data;
    const std::string stored = rig.install.Read("SNP_500.txt");
    QCOMPARE(panel->DateTimePicker2->date(), ToQDate(before.back().Date + 1));
    if (!date.isNull()) panel->DateTimePicker2->setDate(date);
    const double day = FromQDate(panel->DateTimePicker2->date());
    panel->EditSNP500->setText(text);
    panel->ButtonAddDay->click();
    if (!message.isEmpty()) {
        QCOMPARE(rig.boxes.messages, std::vector<std::string>{message.toStdString()});
        QCOMPARE(rig.s.Market.SnP500Data.size(), before.size());
        QCOMPARE(rig.install.Read("SNP_500.txt"), stored);
        return;
    }
    QVERIFY(rig.boxes.messages.empty());
    const std::vector<TSnP500Day> file = StoredDays(rig);
    QCOMPARE(file.size(), before.size() + 1);
    QCOMPARE(file.back().Close, text.toDouble());
    QCOMPARE(file.back().Date, day);
    QCOMPARE(panel->StringGrid1->item(1, 2)->text(), text);
    QCOMPARE(panel->StringGrid1->item(2, 2)->text(), ToQ(FormatFixed(before.back().Close, 2)));
    QCOMPARE(panel->DateTimePicker2->date(), ToQDate(day + 1));
}

void WidgetsTest::storesKeepTheDaysOfAnotherProcess_data() {
    QTest::addColumn<QString>("store");
    // What another process did after this window read the history: appended a day, holds the
    // lock still, or left a damaged file.
    QTest::addColumn<QString>("other");
    QTest::newRow("Add SnP 500") << "add" << "appended";
    QTest::newRow("grid commit") << "grid" << "appended";
    QTest::newRow("close") << "close" << "appended";
    QTest::newRow("Add SnP 500 while another process writes") << "add" << "holds";
    QTest::newRow("Add SnP 500 after a damaged store") << "add" << "damaged";
    QTest::newRow("grid commit after a damaged store") << "grid" << "damaged";
    QTest::newRow("Remove newest day") << "remove" << "appended";
}

void WidgetsTest::storesKeepTheDaysOfAnotherProcess() {
    QFETCH(QString, store);
    QFETCH(QString, other);
    ShellRig rig;
    WriteHistory(rig, 5);
    Login(rig);
    const fs::path file = rig.install.Home() / "SNP_500.txt";
    std::optional<LockHolder> holder;
    std::string text;
    if (other == "holds") {
        holder.emplace(LockFileOf(file));
        QVERIFY(holder->Held());
    } else if (other == "appended") {
        std::vector<TSnP500Day> days = StoredDays(rig);
        AddSnP500Day(days, days.back().Date + 1, 6000);
        for (const TSnP500Day& d : days) text += SnP500Line(d) + "\r\n";
    } else {
        text = rig.install.Read("SNP_500.txt") + "garbage\r\n";
    }
    if (!text.empty()) std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const std::string stored = rig.install.Read("SNP_500.txt");
    QuotePanel* panel = rig.shell->Main().Panel1;
    // While the window tells what happened, another program may store: the window holds no lock.
    std::vector<bool> lockFree;
    rig.boxes.whileTelling = [&](const std::string&) {
        if (other != "holds") lockFree.push_back(LockHolder(LockFileOf(file), std::chrono::milliseconds(0)).Held());
    };
    if (store == "add") {
        panel->EditSNP500->setText("4100.25");
        panel->ButtonAddDay->click();
    } else if (store == "grid") {
        TypeIntoCell(panel->StringGrid1, 2, 2, "5015");
    } else if (store == "remove") {
        rig.boxes.answers = {true};
        panel->ButtonRemoveDay->click();
    } else {
        rig.boxes.answers = {true};
        QVERIFY(rig.shell->Main().close());
    }
    QCOMPARE(rig.install.Read("SNP_500.txt"), stored);
    if (store == "close") return;
    QCOMPARE(rig.boxes.messages.size(), std::size_t{1});
    QCOMPARE(lockFree, std::vector<bool>(other == "holds" ? 0 : 1, true));
    const std::string& message = rig.boxes.messages.front();
    QVERIFY2(message.find(file.string()) != std::string::npos, message.c_str());
    if (other == "holds")
        QVERIFY2(message.find("process " + std::to_string(holder->Pid())) != std::string::npos, message.c_str());
    if (other == "damaged") QVERIFY2(message.find("line 6") != std::string::npos, message.c_str());
    if (other != "appended") return;
    // The window shows the days as stored, the other process's newest first.
    QCOMPARE(panel->StringGrid1->item(1, 2)->text(), QString("6000.00"));
    QCOMPARE(rig.s.Market.SnP500Data.size(), std::size_t{6});
}

// morv-cli import-closes of file in the installation home, as another program; its exit code.
int ImportByAnotherProgram(const ShellRig& rig, const std::string& name, const std::string& csv) {
    const fs::path file = rig.install.Home() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << csv;
    QProcess p;
    p.start(ToQ((fs::path(MORV_INSTALL_DIR) / "morv-cli").string()),
            {"import-closes", ToQ(file.string()), "--home", ToQ(rig.install.Home().string())});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The editor of a close is open when another program imports a day; Enter then tells so in a real
// modal box, which the user closes with Enter. The box must not open inside the editor's own key
// event (the editor is gone when the event returns to it), and another import while it is open
// must not wait for the window's lock.
void WidgetsTest::enterInAnOpenEditorAfterAnotherProgramStored() {
    ShellRig rig;
    WriteHistory(rig, 5);  // 01.03.2024 to 05.03.2024, closes 5000 to 5040
    Login(rig);
    QuoteGridView* grid = rig.shell->Main().Panel1->StringGrid1;
    MainWindow& m = rig.shell->Main();
    m.show();
    m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    grid->setFocus();
    grid->setCurrentCell(1, 2);
    grid->editItem(grid->item(1, 2));
    QLineEdit* editor = grid->Editor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, "5100");
    QCOMPARE(ImportByAnotherProgram(rig, "first.csv", "Date,Close\n2024-03-05,5040\n2024-03-06,6000\n"), 0);
    const std::string imported = rig.install.Read("SNP_500.txt");

    int importWhileTelling = -1;
    bool inEditorEvent = false, toldInEditorEvent = false;
    rig.boxes.whileTelling = [&](const std::string& message) {
        // A box opened from inside the editor's key event never comes back whole: say so instead.
        toldInEditorEvent = inEditorEvent;
        if (inEditorEvent) return;
        QElapsedTimer took;
        took.start();
        importWhileTelling = ImportByAnotherProgram(rig, "second.csv", "Date,Close\n2024-03-06,6000\n2024-03-07,6010\n");
        QVERIFY2(took.elapsed() < 2000, "the import waited for the window's lock");
        QtMessageBoxes().Error(message);
    };
    BoxHand hand([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    inEditorEvent = true;
    QTest::keyClick(editor, Qt::Key_Return);
    inEditorEvent = false;
    QTRY_COMPARE(rig.boxes.messages.size(), std::size_t{1});
    QVERIFY(!toldInEditorEvent);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(rig.boxes.messages[0].find("was changed by another program") != std::string::npos,
             rig.boxes.messages[0].c_str());
    QCOMPARE(importWhileTelling, 0);
    // The typed close was not stored; the grid shows the first import's day, the file both imports.
    QCOMPARE(grid->item(1, 2)->text(), QString("6000.00"));
    std::vector<TSnP500Day> days = StoredDays(rig);
    QCOMPARE(days.size(), std::size_t{7});
    QCOMPARE(days[4].Close, 5040.0);
    QVERIFY(rig.install.Read("SNP_500.txt").starts_with(imported));
    // The window goes on: the next Enter shows the second import's day, the one after stores.
    rig.boxes.whileTelling = {};
    TypeIntoCell(grid, 1, 2, "6020");
    QCOMPARE(rig.boxes.messages.size(), std::size_t{2});
    QCOMPARE(grid->item(1, 2)->text(), QString("6010.00"));
    TypeIntoCell(grid, 1, 2, "6020");
    QCOMPARE(rig.boxes.messages.size(), std::size_t{2});
    QCOMPARE(StoredDays(rig).back().Close, 6020.0);
}

void WidgetsTest::changeBeyondAQuarterIsAsked_data() {
    QTest::addColumn<QString>("store");  // "add": Add SnP 500; a grid row "1" or "2": the close cell typed into
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");  // empty: none is asked
    // The history: 01.03.2024 to 05.03.2024, closes 5000, 5010, 5020, 5030, 5040.
    const QString tail = ": the index never changed by more than 25 % in a day (the largest change was -20.5 %). "
                         "A mistyped close would give a wrong advice. Store it anyway?";
    const QString pointLost = "The close 504000.00 of 06.03.2024 lies 9900.00 % above the close 5040.00 of 05.03.2024";
    QTest::newRow("Add SnP 500: point lost, No") << "add" << "504000" << false << pointLost + tail;
    QTest::newRow("Add SnP 500: point lost, Yes") << "add" << "504000" << true << pointLost + tail;
    QTest::newRow("Add SnP 500: a quarter down") << "add" << "3780" << false << "";
    QTest::newRow("Add SnP 500: beyond a quarter down")
        << "add" << "3779.99" << false
        << "The close 3779.99 of 06.03.2024 lies 25.00 % below the close 5040.00 of 05.03.2024" + tail;
    const QString newest = "The close 504000.00 of 05.03.2024 lies 9919.88 % above the close 5030.00 of 04.03.2024";
    QTest::newRow("grid: newest close, No") << "1" << "504000" << false << newest + tail;
    QTest::newRow("grid: newest close, Yes") << "1" << "504000" << true << newest + tail;
    QTest::newRow("grid: the day before, No")
        << "2" << "7000" << false
        << "The close 7000.00 of 04.03.2024 lies 39.44 % above the close 5020.00 of 03.03.2024" + tail;
    // The close of the day before moves the newest day's change too.
    QTest::newRow("grid: the day before moves the newest beyond a quarter")
        << "2" << "3900" << false
        << "The close 5040.00 of 05.03.2024 lies 29.23 % above the close 3900.00 of 04.03.2024" + tail;
    QTest::newRow("grid: the day before, within a quarter of both") << "2" << "5100" << false << "";
}

void WidgetsTest::changeBeyondAQuarterIsAsked() {
    QFETCH(QString, store);
    QFETCH(QString, close);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    ShellRig rig;
    WriteHistory(rig, 5);
    Login(rig);
    QuotePanel* panel = rig.shell->Main().Panel1;
    const std::vector<TSnP500Day> before = StoredDays(rig);
    const std::string stored = rig.install.Read("SNP_500.txt");
    rig.boxes.answers = {yes};
    // The question is asked without the lock, so another program's store need not wait for it.
    bool lockFree = false;
    const fs::path file = rig.install.Home() / "SNP_500.txt";
    rig.boxes.whileAsking = [&] { lockFree = LockHolder(LockFileOf(file), std::chrono::milliseconds(0)).Held(); };
    std::vector<TSnP500Day> want = before;
    if (store == "add") {
        panel->EditSNP500->setText(close);
        panel->ButtonAddDay->click();
        AddSnP500Day(want, before.back().Date + 1, close.toDouble());
    } else {
        const int row = store.toInt();
        TypeIntoCell(panel->StringGrid1, row, 2, close);
        want[want.size() - static_cast<std::size_t>(row)].Close = close.toDouble();
        want = RecomputeSnP500Days(want);
    }
    const std::vector<std::string> asked =
        question.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{question.toStdString()};
    QVERIFY2(rig.boxes.questions == asked,
             rig.boxes.questions.empty() ? "nothing asked" : rig.boxes.questions.front().c_str());
    QVERIFY(rig.boxes.messages.empty());
    if (!question.isEmpty()) QVERIFY(lockFree);
    const bool storedNew = question.isEmpty() || yes;
    std::string text;
    for (const TSnP500Day& d : storedNew ? want : before) text += SnP500Line(d) + "\r\n";
    QCOMPARE(rig.install.Read("SNP_500.txt"), text);
    if (!storedNew) QCOMPARE(text, stored);
    // The grid shows what is stored.
    QCOMPARE(panel->StringGrid1->item(1, 2)->text(), ToQ(FormatFixed(StoredDays(rig).back().Close, 2)));
}

void WidgetsTest::removeNewestDay_data() {
    QTest::addColumn<int>("days");  // of the history written before the login
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes removes it") << 5 << true;
    QTest::newRow("no keeps it") << 5 << false;
    QTest::newRow("the only day") << 1 << true;
    QTest::newRow("no day to remove") << 0 << true;
}

void WidgetsTest::removeNewestDay() {
    QFETCH(int, days);
    QFETCH(bool, yes);
    ShellRig rig;
    WriteHistory(rig, days);
    if (days > 0) {
        Login(rig);
    } else {
        // An empty history gives no advice, so no warning of its age either.
        rig.AddProfile("Kim", EncodeDate(1962, 4, 5), EncodeDate(2021, 3, 4));
        ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
        QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    }
    QuotePanel* panel = rig.shell->Main().Panel1;
    const std::vector<TSnP500Day> before = StoredDays(rig);
    const std::string stored = rig.install.Read("SNP_500.txt");
    rig.boxes.answers = {yes};
    panel->ButtonRemoveDay->click();
    if (days == 0) {
        QVERIFY(rig.boxes.questions.empty());
        QCOMPARE(rig.boxes.messages, std::vector<std::string>{"The history holds no day to remove."});
        QCOMPARE(rig.install.Read("SNP_500.txt"), stored);
        return;
    }
    const TSnP500Day& newest = before.back();
    QCOMPARE(rig.boxes.questions, std::vector<std::string>{"Remove the newest day, " + FormatDateDMY(newest.Date) +
                                                           " with the close " + FormatFixed(newest.Close, 2) +
                                                           ", from the history?"});
    QVERIFY(rig.boxes.messages.empty());
    if (!yes) {
        QCOMPARE(rig.install.Read("SNP_500.txt"), stored);
        return;
    }
    const std::vector<TSnP500Day> after = StoredDays(rig);
    QCOMPARE(after.size(), before.size() - 1);
    std::string text;
    for (std::size_t i = 0; i + 1 < before.size(); ++i) text += SnP500Line(before[i]) + "\r\n";
    QCOMPARE(rig.install.Read("SNP_500.txt"), text);
    QCOMPARE(rig.s.Market.SnP500Data.size(), after.size());
    // The grid and the picker go on from the day before.
    QCOMPARE(panel->StringGrid1->item(1, 2)->text(), after.empty() ? QString() : ToQ(FormatFixed(after.back().Close, 2)));
    QCOMPARE(panel->DateTimePicker2->date(), ToQDate(after.empty() ? Today() : after.back().Date + 1));
}

void WidgetsTest::todayAdvice_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("recent");  // a history up to today instead of the bundled one of 2001
    // Another program stores a history up to today after the login.
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes shows the advice and its age") << true << false << false;
    QTest::newRow("no changes nothing") << false << false << false;
    QTest::newRow("recent history: the advice alone") << true << true << false;
    QTest::newRow("history replaced by another program: its newest day") << true << false << true;
}

void WidgetsTest::todayAdvice() {
    QFETCH(bool, yes);
    QFETCH(bool, recent);
    QFETCH(bool, replaced);
    ShellRig rig;
    if (recent) WriteHistory(rig, 20, Today() - 19);
    rig.AddProfile("Kim", EncodeDate(1962, 4, 5), EncodeDate(2021, 3, 4));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    QCOMPARE(rig.TakeOldHistoryWarning(), !recent);
    QVERIFY(rig.boxes.messages.empty());
    MainWindow& m = rig.shell->Main();
    if (replaced) {
        std::vector<TSnP500Day> days;
        for (int i = 0; i < 20; ++i) AddSnP500Day(days, Today() - 19 + i, 5000 + 10 * i);
        std::string text;
        for (const TSnP500Day& d : days) text += SnP500Line(d) + "\r\n";
        std::ofstream(rig.install.Home() / "SNP_500.txt", std::ios::binary | std::ios::trunc) << text;
        QVERIFY(days.back().Group != rig.s.Market.SnP500Data.back().Group);
    }
    rig.boxes.answers = {yes};
    m.ButtonTodayUPRO->click();
    QCOMPARE(rig.boxes.questions, std::vector<std::string>{TodayUproQuestion});
    QVERIFY(QString(TodayUproQuestion).endsWith("update. "));
    // The advice rests on the days stored now, which the grid shows too.
    const TSnP500Day newest = StoredDays(rig).back();
    const int g = newest.Group;
    if (yes) QCOMPARE(m.Panel1->StringGrid1->item(1, 1)->text(), ToQ(FormatDateDMY(newest.Date)));
    QCOMPARE(m.EditTodayGroup->text(), yes ? QString::number(g + 1) : QString("0"));
    QCOMPARE(m.EditTodayUPRO->text(), yes ? ToQ(FormatFixed(rig.s.Profile.GroupRatios[g] * 100, 2) + " %") : QString("0"));
    // Every time old advice is shown, the window says how old it is.
    const bool warned = yes && !recent && !replaced;
    QCOMPARE(rig.TakeOldHistoryWarning(), warned);
    QVERIFY(rig.boxes.messages.empty());
    QCOMPARE(m.Memo1->Lines().filter("Today's advice rests on").size(), (recent ? 0 : 1) + (warned ? 1 : 0));
}

void WidgetsTest::logLinesGoToLogForm() {
    ShellRig rig;
    FrontEnd& ui = rig.s.Run.Ui();
    ui.AddLogLine("before any window");
    NewUserWizard& w = OpenWizard(rig);
    w.Memo1->ClearLog();
    w.CheckBoxShowCalculating->setChecked(false);
    ui.AddLogLine("hidden detail");
    ui.StartCalcStatus("Calculate Daily Risks ...");
    ui.AppendToMemo("Calculate 1 / 4 ...");
    w.CheckBoxShowCalculating->setChecked(true);
    ui.AddLogLine("");
    ui.FinishCalcStatus("Calculate Daily Risks finished.");
    QCOMPARE(w.Memo1->Lines(), (QStringList{"Calculate Daily Risks ...", "Calculate 1 / 4 ...", "",
                                            "Calculate Daily Risks finished."}));
    QCOMPARE(w.StatusBar1->Message(), QString("Calculate Daily Risks finished."));
    QVERIFY(!rig.shell->Main().Timer1->isActive());
    QVERIFY(!rig.shell->Main().Memo1->Lines().contains("before any window"));
    // Lines from another thread arrive in the order they were asked for.
    std::thread worker([&ui] {
        for (int i = 0; i < 50; ++i) ui.AddLogLine(std::to_string(i));
    });
    worker.join();
    QTRY_COMPARE(w.Memo1->Lines().size(), 54);
    for (int i = 0; i < 50; ++i) QCOMPARE(w.Memo1->Lines()[4 + i], QString::number(i));
}

void WidgetsTest::enableControlsFollowsTheAdvancedBox_data() {
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("closing");
    QTest::newRow("plain user") << false << false;
    QTest::newRow("advanced user") << true << false;
    QTest::newRow("closing keeps the state") << true << true;
}

void WidgetsTest::enableControlsFollowsTheAdvancedBox() {
    QFETCH(bool, advanced);
    QFETCH(bool, closing);
    ShellRig rig;
    MainWindow& m = rig.shell->Main();
    m.Fields.CheckBoxAdvanced->setChecked(advanced);
    QCOMPARE(m.Fields.EditNumSim->isEnabled(), advanced);
    rig.s.Run.Ui().EnableControls(false);
    QVERIFY(!m.Fields.EditNumSim->isEnabled());
    QVERIFY(!m.Panel1->StringGrid1->isEnabled());
    QVERIFY(!m.ButtonClearMemo->isEnabled());
    QVERIFY(!m.EditScreenName->isEnabled());
    if (closing) rig.s.Run.AppClosing = true;
    rig.s.Run.Ui().EnableControls(true);
    QCOMPARE(m.ButtonBestRatio->isEnabled(), !closing);
    QCOMPARE(m.Fields.EditNumSim->isEnabled(), advanced && !closing);
    QCOMPARE(m.Fields.CheckBoxBankruptcy->isEnabled(), advanced && !closing);
    QVERIFY(!m.EditScreenName->isEnabled());
    QVERIFY(!m.Fields.EditTotalBankroll->isEnabled());
}

void WidgetsTest::creditLinksOpenInstalledPages() {
    ShellRig rig;
    CreditsDialog& d = rig.shell->Credits();
    QCOMPARE(d.size(), QSize(379, 222));
    std::vector<QUrl> opened;
    d.openUrl = [&opened](const QUrl& url) { opened.push_back(url); };
    d.show();
    for (const CreditLink& link : CreditLinks()) {
        auto* label = d.findChild<LinkLabel*>(link.Name);
        QVERIFY2(label, link.Name);
        QCOMPARE(label->text(), QString(link.Caption));
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(opened.back().isLocalFile());
        QVERIFY2(fs::exists(opened.back().toLocalFile().toStdString()), link.Page);
    }
    QCOMPARE(opened.size(), CreditLinks().size());
    auto* dev1 = d.findChild<LinkLabel*>("LabelDevName1");
    auto* math1 = d.findChild<LinkLabel*>("LabelMathName1");
    QCOMPARE(dev1->text(), math1->text());
}

void WidgetsTest::takenNameBoxHasOneYesButton() {
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    BoxHand hand([&](QMessageBox& box) {
        buttons = ButtonTexts(box);
        icon = box.icon();
        if (QAbstractButton* yes = box.button(QMessageBox::Yes))
            yes->click();
        else
            box.close();
    });
    QtMessageBoxes boxes;
    boxes.ErrorYes("Your screenname already exists. Please choose another.");
    QCOMPARE(buttons, QStringList{"Yes"});
    QCOMPARE(icon, QMessageBox::Critical);
}

void WidgetsTest::quitWithoutSavingBox_data() {
    QTest::addColumn<QString>("press");  // a button's text, or empty for Escape
    QTest::addColumn<bool>("quits");
    QTest::newRow("quit") << "Quit Without Saving" << true;
    QTest::newRow("stay") << "Stay Open" << false;
    QTest::newRow("escape stays") << "" << false;
}

void WidgetsTest::quitWithoutSavingBox() {
    QFETCH(QString, press);
    QFETCH(bool, quits);
    QStringList buttons;
    QString defaultButton, text;
    BoxHand hand([&](QMessageBox& box) {
        buttons = ButtonTexts(box);
        defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
        text = box.text();
        if (press.isEmpty()) {
            QTest::keyClick(&box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* b : box.buttons())
            if (b->text() == press) b->click();
    });
    QtMessageBoxes boxes;
    QCOMPARE(boxes.QuitWithoutSaving("Not saved: this."), quits);
    QCOMPARE(text, QString("Not saved: this."));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Quit Without Saving", "Stay Open"}));
    // Enter must not throw the unsaved data away.
    QCOMPARE(defaultButton, QString("Stay Open"));
}

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
