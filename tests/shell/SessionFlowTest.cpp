// The program's flow through its real windows: the profile choice, the session load, a new
// user's first calculation, and the close queries, also while a calculation runs.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

#include "ShellHarness.h"
#include "model/DayRiskFile.h"
#include "model/RatioArchive.h"
#include "market/Advice.h"
#include "model/Dates.h"
#include "model/AtomicFile.h"
#include "model/Format.h"
#include "model/Ini.h"
#include "model/ProfileDamage.h"
#include "model/ProfileStore.h"
#include "model/FileLock.h"
#include "shell/QtText.h"
#include "shell/QuoteGridView.h"
#include "shell/QuotePanel.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/NumberField.h"
#include "shell/NewUserWizard.h"
#include "jobs/CalculationThread.h"

using namespace morv;
using namespace morv::test;
namespace fs = std::filesystem;

namespace {
constexpr int CalcTimeoutMs = 90000;

// The wizard of a rig whose start-up chose "New User".
NewUserWizard& StartNewUser(ShellRig& rig) {
    ModalScript script(Steps{{"FormProfile", "ButtonNewUser"}});
    const StartOutcome outcome = rig.shell->Start();
    if (outcome != StartOutcome::NewUser || !rig.shell->Wizard()) qFatal("the wizard did not open");
    return *rig.shell->Wizard();
}

// Fills the wizard for a user of about 80 years, so the calculation covers few business days.
void FillNewUser(NewUserWizard& w, const QString& name, const QString& stocks, const QString& numSim) {
    w.EditScreenName->setText(name);
    w.DateTimePicker1->setDate(w.DateTimePicker1->minimumDate().addDays(1500));
    w.Fields.EditStocks->setText(stocks);
    w.Fields.CheckBoxAdvanced->setChecked(true);
    w.Fields.EditNumSim->setText(numSim);
}

// A stored profile of a 60-year-old, logged into.
void LogIn(ShellRig& rig, const std::string& name) {
    rig.AddProfile(name, EncodeDate(1965, 2, 3), EncodeDate(2021, 5, 6));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    if (rig.shell->Start() != StartOutcome::Login) qFatal("the login failed");
    if (!rig.TakeOldHistoryWarning()) qFatal("no warning of the old history at login");
}

QStringList MemoLines(const LogView* memo) { return memo->Lines(); }

bool FileExists(const ShellRig& rig, const std::string& rel) { return fs::exists(rig.install.Home() / rel); }
}  // namespace

class SessionFlowTest : public QObject {
    Q_OBJECT
private slots:
    void noProfilesDisableLoginAndTheCloseBoxQuits();
    void theFirstDialogNamesTheDemoAndTheManual_data();
    void theFirstDialogNamesTheDemoAndTheManual();
    void backReturnsToTheChooserWithTheListAsLeft();
    void keysAndDoubleClickInTheProfileChoice_data();
    void keysAndDoubleClickInTheProfileChoice();
    void loginShowsTheSessionWithItsCaption();
    void theBundledDemoOpensWithTodaysAdvice();
    void todaysRiskShowsWhatFitsItsField_data();
    void todaysRiskShowsWhatFitsItsField();
    void aDamagedProfileIsListedAsSuchAndNotOpened();
    void aProfileWhoseFilesDoNotReadIsRefusedAndLeftAsItIs_data();
    void aProfileWhoseFilesDoNotReadIsRefusedAndLeftAsItIs();
    void aProfileWithoutAWholeTableOpensAndRecalculationMakesIt_data();
    void aProfileWithoutAWholeTableOpensAndRecalculationMakesIt();
    void aCopiedOrRenamedFolderIsItsOwnProfile_data();
    void aCopiedOrRenamedFolderIsItsOwnProfile();
    void unusableProfileReturnsToTheChoice_data();
    void unusableProfileReturnsToTheChoice();
    void newUserEndsInTheMainWindow();
    void tooLowCapitalStoresNothing();
    void closeQueryAnsweredNoThenYes();
    void closingDuringACalculationStoresNothing();
    void closingTheWizardDuringTheFirstCalculationStoresNothing();
    void stoppingACalculationStoresNothingAndGoesOn_data();
    void stoppingACalculationStoresNothingAndGoesOn();
    void recalculationAnsweredNoStartsNothing();
    void aFailedStoreOffersToQuitWithoutSaving_data();
    void aFailedStoreOffersToQuitWithoutSaving();
    void aGridCommitThatCannotBeStoredKeepsTheDays();
    void closingTheWizardBeforeAnyCalculation_data();
    void closingTheWizardBeforeAnyCalculation();
    void newUserFinishingWhileTheCloseQuestionIsOpen_data();
    void newUserFinishingWhileTheCloseQuestionIsOpen();
    void aProfileInUseElsewhereOpensOnlyAfterAYes_data();
    void aProfileInUseElsewhereOpensOnlyAfterAYes();
    void anotherProgramsStoresAreTakenInBeforeTheWindowStores_data();
    void anotherProgramsStoresAreTakenInBeforeTheWindowStores();
    void anotherProgramsSharesAreTakenInBeforeTheWindowShowsThem();
    void anotherProgramsDamagedFileIsNamedAndChangesNothing_data();
    void anotherProgramsDamagedFileIsNamedAndChangesNothing();
};

void SessionFlowTest::noProfilesDisableLoginAndTheCloseBoxQuits() {
    ShellRig rig;
    ModalScript script(Steps{{"FormProfile", ""}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Quit);
    QVERIFY(script.Done());
    QCOMPARE(script.loginEnabled, std::vector<bool>{false});
    QVERIFY(rig.shell->Ended());
    QVERIFY(!rig.shell->Main().isVisible());
    QVERIFY(rig.boxes.questions.empty());
}

void SessionFlowTest::theFirstDialogNamesTheDemoAndTheManual_data() {
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("manual");  // where README.md is, from the program's folder; empty: nowhere
    QTest::newRow("demo, manual beside the program") << true << "bin/README.md";
    QTest::newRow("demo, installed manual") << true << "share/doc/morv/README.md";
    QTest::newRow("no demo, no manual") << false << "";
}

// The first dialog says that the Demo profile is there to try and where the manual is, within its
// fixed size; F1 in the main window opens the manual, or says where it was looked for, and the
// old history's warning names the same manual; the "?" menu has the manual beside the credits.
void SessionFlowTest::theFirstDialogNamesTheDemoAndTheManual() {
    QFETCH(bool, demo);
    QFETCH(QString, manual);
    ShellRig rig;
    if (demo)
        rig.CopyBundledProfile("Demo");
    else
        rig.AddProfile("Hank", EncodeDate(1950, 2, 3), EncodeDate(2021, 5, 6));
    const fs::path bin = rig.install.Home() / "bin";
    fs::create_directories(bin);
    // The data are the rig's folder, as under --home: the manual is the program's.
    rig.s.Install.SetProgramDir(bin);
    const fs::path readme = (rig.install.Home() / manual.toStdString()).lexically_normal();
    if (!manual.isEmpty()) {
        fs::create_directories(readme.parent_path());
        std::ofstream(readme) << "# Morv\n";
    }
    std::vector<std::string> opened;
    rig.shell->openFile = [&](const std::string& file) {
        opened.push_back(file);
        return true;
    };
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    QCOMPARE(script.hints.size(), size_t{1});
    const std::string hint = script.hints.front();
    QVERIFY(script.hintFits.front());
    QCOMPARE(hint.find("Demo profile") != std::string::npos, demo);
    if (manual.isEmpty())
        QVERIFY2(hint.find("README.md is not installed") != std::string::npos, hint.c_str());
    else
        QVERIFY2(hint.find(readme.string()) != std::string::npos, hint.c_str());
    // The old history's warning at login sends the user to the manual that F1 opens.
    const std::string warning = OldHistoryWarning(rig.s);
    QVERIFY(rig.TakeOldHistoryWarning());
    QVERIFY2(warning.find(manual.isEmpty() ? std::string("in the README)") : " in " + readme.string() + ")") !=
                 std::string::npos,
             warning.c_str());
    rig.boxes.messages.clear();
    // A key of the window's own works once the window is the active one.
    rig.shell->Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.shell->Main()));
    QTest::keyClick(rig.shell->Main().Memo1, Qt::Key_F1);
    if (manual.isEmpty()) {
        QCOMPARE(opened.size(), size_t{0});
        QCOMPARE(rig.boxes.messages.size(), size_t{1});
        QVERIFY(rig.boxes.messages.front().find((bin / "README.md").string()) != std::string::npos);
        QVERIFY(rig.boxes.messages.front().find((rig.install.Home() / "share/doc/morv/README.md").string()) !=
                std::string::npos);
    } else {
        QCOMPARE(opened, std::vector<std::string>{readme.string()});
        QVERIFY(rig.boxes.messages.empty());
    }
    // "?" offers the manual beside the credits; its Help entry opens what F1 opens.
    MainWindow& main = rig.shell->Main();
    QTest::mouseClick(main.BtnCredits, Qt::LeftButton);
    QTRY_VERIFY(main.MenuHelp->isVisible());
    const QList<QAction*> entries = main.MenuHelp->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0], main.ActionHelp);
    QCOMPARE(entries[1], main.ActionCredits);
    QVERIFY(main.ActionHelp->text().contains("Help"));
    QCOMPARE(main.ActionHelp->shortcut(), QKeySequence(QKeySequence::HelpContents));
    main.MenuHelp->hide();
    main.ActionHelp->trigger();
    if (manual.isEmpty())
        QCOMPARE(rig.boxes.messages.size(), size_t{2});
    else
        QCOMPARE(opened, (std::vector<std::string>{readme.string(), readme.string()}));
}

void SessionFlowTest::backReturnsToTheChooserWithTheListAsLeft() {
    ShellRig rig;
    rig.AddProfile("Alice", EncodeDate(1960, 5, 1), EncodeDate(2020, 1, 2));
    rig.AddProfile("Bob", EncodeDate(1961, 6, 2), EncodeDate(2020, 1, 2));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"},
                        {"FormLogin", "Button1", 1},
                        {"FormProfile", "ButtonLogin"},
                        {"FormLogin", ""}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Quit);
    QVERIFY(script.Done());
    QCOMPARE(script.loginEnabled, (std::vector<bool>{true, true}));
    // The list is shown again as it was left: the second name still selected.
    QCOMPARE(script.listSelection, (std::vector<int>{0, 1}));
    QVERIFY(!rig.shell->Main().isVisible());
    QVERIFY(rig.boxes.questions.empty());
}

void SessionFlowTest::keysAndDoubleClickInTheProfileChoice_data() {
    QTest::addColumn<bool>("profiles");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("chosen");  // the index in ProfileList after a login
    const int login = int(StartOutcome::Login), newUser = int(StartOutcome::NewUser), quit = int(StartOutcome::Quit);
    QTest::newRow("Enter, Enter logs into the first") << true << "enter enter" << login << 0;
    QTest::newRow("Enter without profiles is New User") << false << "enter" << newUser << -1;
    QTest::newRow("Tab to New User, Enter") << true << "tab enter" << newUser << -1;
    QTest::newRow("Down in the list, Enter") << true << "enter down-enter" << login << 1;
    QTest::newRow("Tab to Back, Enter") << true << "enter tab-enter" << quit << -1;
    QTest::newRow("double-click logs into the clicked") << true << "login double-click" << login << 1;
}

void SessionFlowTest::keysAndDoubleClickInTheProfileChoice() {
    QFETCH(bool, profiles);
    QFETCH(QString, how);
    QFETCH(int, outcome);
    QFETCH(int, chosen);
    const std::map<QString, Steps> scripts{
        {"enter enter", {{"FormProfile", "", -1, {Qt::Key_Return}}, {"FormLogin", "", -1, {Qt::Key_Return}}}},
        {"enter", {{"FormProfile", "", -1, {Qt::Key_Return}}}},
        {"tab enter", {{"FormProfile", "", -1, {Qt::Key_Tab, Qt::Key_Return}}}},
        {"enter down-enter",
         {{"FormProfile", "", -1, {Qt::Key_Return}}, {"FormLogin", "", -1, {Qt::Key_Down, Qt::Key_Return}}}},
        {"enter tab-enter",
         {{"FormProfile", "", -1, {Qt::Key_Return}}, {"FormLogin", "", -1, {Qt::Key_Tab, Qt::Key_Return}},
          {"FormProfile", ""}}},
        {"login double-click", {{"FormProfile", "ButtonLogin"}, {"FormLogin", "", -1, {}, 1}}},
    };
    ShellRig rig;
    if (profiles) {
        rig.AddProfile("Alice", EncodeDate(1960, 5, 1), EncodeDate(2020, 1, 2));
        rig.AddProfile("Bob", EncodeDate(1961, 6, 2), EncodeDate(2020, 1, 2));
    }
    ModalScript script(scripts.at(how));
    QCOMPARE(int(rig.shell->Start()), outcome);
    QVERIFY(script.Done());
    if (chosen >= 0) QCOMPARE(rig.s.Profile.CurrentProfile, rig.s.Profile.ProfileList[static_cast<size_t>(chosen)]);
}

void SessionFlowTest::todaysRiskShowsWhatFitsItsField_data() {
    QTest::addColumn<QString>("stored");  // TodayRisk in profile.ini, in percent
    QTest::newRow("15 digits") << "1.23456789012345";
    QTest::newRow("rounding up to a whole number") << "4.99999999999999";
    QTest::newRow("fits as it is") << "5";
    QTest::newRow("above 100, as a high target leaves it") << "105.056712345678";
}

void SessionFlowTest::todaysRiskShowsWhatFitsItsField() {
    QFETCH(QString, stored);
    ShellRig rig;
    // Without a limit for today in the table, the field keeps the limit profile.ini holds.
    rig.AddProfile("Risa", EncodeDate(1965, 2, 3), EncodeDate(2021, 5, 6), 10);
    const fs::path ini = rig.install.Home() / "Profiles/Risa/profile.ini";
    std::string text = rig.install.Read("Profiles/Risa/profile.ini");
    const std::size_t at = text.find("TodayRisk=");
    QVERIFY(at != std::string::npos);
    text.replace(at, text.find("\r\n", at) - at, "TodayRisk=" + stored.toStdString());
    std::ofstream(ini, std::ios::binary) << text;
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);

    NumberField* field = rig.shell->Main().EditTodayRisk;
    const QString full = ToQ(FormatGeneral(ParseReal(stored.toStdString()).value()));
    QCOMPARE(field->Number(), full);
    const QString shown = field->text();
    // All of it in view: its first digit at the left edge, its last one at the right.
    field->grab();
    const int middle = field->height() / 2;
    QCOMPARE(field->cursorPositionAt(QPoint(4, middle)), 0);
    QCOMPARE(field->cursorPositionAt(QPoint(field->width() - 4, middle)), int(shown.size()));
    // Rounded, not cut: within half a unit of its last digit.
    const int decimals = shown.contains('.') ? static_cast<int>(shown.size() - shown.indexOf('.') - 1) : 0;
    QVERIFY2(std::fabs(shown.toDouble() - full.toDouble()) <= 0.5 * std::pow(10.0, -decimals) + 1e-12,
             qPrintable(shown + " of " + full));
    QCOMPARE(field->toolTip(), shown == full ? QString() : full);
}

void SessionFlowTest::loginShowsTheSessionWithItsCaption() {
    ShellRig rig;
    rig.AddProfile("Carol", EncodeDate(1968, 3, 7), EncodeDate(2021, 1, 14));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    MainWindow& m = rig.shell->Main();
    QVERIFY(m.isVisible());
    QCOMPARE(m.windowTitle(), QString("Morv v.4.0,  Born: 07.03.1968,  Risk: 5.00%,  Start: 14.01.2021"));
    QCOMPARE(m.EditScreenName->text(), QString("Carol"));
    QCOMPARE(m.Fields.EditStocks->text(), QString("20000"));
    QCOMPARE(m.Fields.EditTotalBankroll->text(), QString("22000"));
    QCOMPARE(m.EditTodayRisk->text(), QString("4.00"));
    QCOMPARE(m.ListBoxVolGroup->item(0)->text().toStdString(), GroupRatioLine(0, 1.0));
    QCOMPARE(m.ListBoxVolGroup->item(22)->text().toStdString(), GroupRatioLine(22, 1.0 - 22 / 25.0));
    // The advice step of the load runs before the history is read at start-up.
    QCOMPARE(m.EditTodayGroup->text(), QString("0"));
    QCOMPARE(m.EditTodayUPRO->text(), QString("0"));
    QCOMPARE(m.DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(rig.shell->LogForm(), LogTarget::Main);
    // The history is in the grid after start-up; it ends in 2001, which the window says once.
    QVERIFY(!rig.s.Market.SnP500Data.empty());
    const std::string warning = OldHistoryWarning(rig.s);
    QVERIFY(QString::fromStdString(warning).startsWith(
        "Today's advice rests on the newest stored S&P 500 day, 02.01.2001, which is "));
    QCOMPARE(rig.boxes.messages, std::vector<std::string>{warning});
    QCOMPARE(m.Memo1->Lines().filter(ToQ(warning)).size(), 1);
}

// A folder left half-made says what it lacks in the list; choosing it explains and goes back to the choice.
void SessionFlowTest::aDamagedProfileIsListedAsSuchAndNotOpened() {
    ShellRig rig;
    rig.AddProfile("Half", EncodeDate(1965, 2, 3), EncodeDate(2021, 5, 6));
    const fs::path half = rig.install.Home() / "Profiles/Half";
    fs::remove(half / "profile.ini");
    fs::remove_all(half / "Archive Ratio");
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}, {"FormProfile", ""}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Quit);
    QVERIFY(script.Done());
    QCOMPARE(script.listTexts, (std::vector<std::vector<std::string>>{{"Half  (damaged: no profile.ini)"}}));
    QCOMPARE(rig.boxes.messages, std::vector<std::string>{"The profile Half is damaged (no profile.ini) and cannot be "
                                                          "opened; remove the folder " + half.string() +
                                                          " to use the name again."});
    QVERIFY(rig.s.Profile.CurrentProfile.empty());
    QVERIFY(!rig.shell->Main().isVisible());
}

void SessionFlowTest::aProfileWhoseFilesDoNotReadIsRefusedAndLeftAsItIs_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("a damaged ratio file") << "ratio";
    QTest::newRow("profile.ini without a key") << "key";
    QTest::newRow("no profile.ini") << "no ini";
}

// A profile that cannot be read whole is not opened: the box names the file and what is wrong,
// none is current afterwards, and ending the program then stores nothing into it.
void SessionFlowTest::aProfileWhoseFilesDoNotReadIsRefusedAndLeftAsItIs() {
    QFETCH(QString, damage);
    ShellRig rig;
    rig.AddProfile("Kim", EncodeDate(1965, 2, 3), EncodeDate(2021, 5, 6));
    const fs::path dir = rig.install.Home() / "Profiles/Kim";
    const fs::path ini = dir / "profile.ini";
    const fs::path ratio = fs::directory_iterator(dir / "Archive Ratio")->path();
    std::string expected;
    if (damage == "ratio") {
        std::ofstream(ratio, std::ios::binary) << "junk\r\n";
        expected = "The profile Kim cannot be opened: " + ratio.string() + " line 1: no \":\" after the group";
    }
    if (damage == "key") {
        std::string text = TempDir::Read(ini);
        const std::size_t at = text.find("NumSim=");
        text.erase(at, text.find('\n', at) + 1 - at);
        std::ofstream(ini, std::ios::binary) << text;
        expected = "The profile Kim cannot be opened: " + ini.string() + ": the key NumSim is missing";
    }
    if (damage == "no ini") {
        fs::remove(ini);
        expected = DamagedProfileText("Kim", dir, "no profile.ini");
    }
    const std::string iniText = fs::exists(ini) ? TempDir::Read(ini) : "", ratioText = TempDir::Read(ratio);
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}, {"FormProfile", ""}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Quit);
    QVERIFY(script.Done());
    QCOMPARE(rig.boxes.messages, std::vector<std::string>{expected});
    QVERIFY(rig.s.Profile.CurrentProfile.empty());
    QVERIFY(!rig.shell->Main().isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(fs::exists(ini) ? TempDir::Read(ini) : "", iniText);
    QCOMPARE(TempDir::Read(ratio), ratioText);
}

void SessionFlowTest::aProfileWithoutAWholeTableOpensAndRecalculationMakesIt_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");  // the box at login ("" for none), after the table's path
    QTest::newRow("no table") << "remove" << "Error Loading file ";
    QTest::newRow("no table, no ratio file") << "remove all" << "Error Loading file ";
    QTest::newRow("the last 100 rows kept") << "cut" << "";
    QTest::newRow("a damaged line") << "junk" << " line 1: no \"=\" between the days left and the risk.";
}

// A profile with its profile.ini opens whatever became of its table; the table is made again by
// "Recalculate Daily Risks", the one button that makes it.
void SessionFlowTest::aProfileWithoutAWholeTableOpensAndRecalculationMakesIt() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    ShellRig rig;
    rig.AddProfile("Kim", EncodeDate(1965, 2, 3), EncodeDate(2021, 5, 6));
    const fs::path dir = rig.install.Home() / "Profiles/Kim";
    const fs::path table = dir / "TableDayRisk.txt";
    const std::string text = TempDir::Read(table);
    if (damage == "remove") fs::remove(table);
    if (damage == "remove all") {
        fs::remove(table);
        fs::remove_all(dir / "Archive Ratio");
    }
    if (damage == "cut") std::ofstream(table, std::ios::binary) << text.substr(text.find("\n99=") + 1);
    if (damage == "junk") std::ofstream(table, std::ios::binary) << "junk\r\n" + text.substr(text.find('\n') + 1);
    // A refused login would show the choice again: closing it then ends the start-up.
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}, {"FormProfile", ""}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    QVERIFY(!script.Done());
    QCoreApplication::processEvents();
    QVERIFY(rig.TakeOldHistoryWarning());
    const std::string expected = damage == "remove" || damage == "remove all" ? message.toStdString() + table.string()
                                                                               : table.string() + message.toStdString();
    QCOMPARE(rig.boxes.messages, message.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    MainWindow& m = rig.shell->Main();
    QVERIFY(m.isVisible());
    QVERIFY2(MemoLines(m.Memo1).contains("Today Risk not finded."), qPrintable(MemoLines(m.Memo1).join("|")));

    rig.boxes.answers = {true};
    m.ButtonCalculateRisk->click();
    QTRY_VERIFY_WITH_TIMEOUT(MemoLines(m.Memo1).contains("Calculating Table of Days Risk finished."), CalcTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.shell->CalculationRunning(), CalcTimeoutMs);
    const TParameter& p = rig.s.Profile.UserParams;
    QCOMPARE(rig.s.Profile.TableDayRisk.size(), static_cast<std::size_t>(p.BusinessDaysLeft) + 1);
    TArrayReal stored;
    QVERIFY(LoadTableDayRisk(rig.none, dir, stored).Ok());
    QCOMPARE(stored.size(), rig.s.Profile.TableDayRisk.size());
}

void SessionFlowTest::aCopiedOrRenamedFolderIsItsOwnProfile_data() {
    QTest::addColumn<bool>("keepOriginal");
    QTest::newRow("copied") << true;
    QTest::newRow("renamed") << false;
}

// The folder chosen is the profile: shown and stored under its own name, the original left alone.
void SessionFlowTest::aCopiedOrRenamedFolderIsItsOwnProfile() {
    QFETCH(bool, keepOriginal);
    ShellRig rig;
    rig.AddProfile("Gina", EncodeDate(1965, 2, 3), EncodeDate(2021, 5, 6));
    const fs::path original = rig.install.Home() / "Profiles/Gina", chosen = rig.install.Home() / "Profiles/Gina 2";
    fs::copy(original, chosen, fs::copy_options::recursive);
    if (!keepOriginal) fs::remove_all(original);
    const std::string originalIni = keepOriginal ? TempDir::Read(original / "profile.ini") : std::string();
    ListProfiles(rig.s.Install, rig.s.Profile);
    const auto at = std::find(rig.s.Profile.ProfileList.begin(), rig.s.Profile.ProfileList.end(), "Gina 2");
    QVERIFY(at != rig.s.Profile.ProfileList.end());
    const int row = static_cast<int>(at - rig.s.Profile.ProfileList.begin());
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2", row}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    MainWindow& m = rig.shell->Main();
    QCOMPARE(m.EditScreenName->text(), QString("Gina 2"));
    const QString note = QString::fromStdString("The screen name Gina in " + (chosen / "profile.ini").string() +
                                                " is not the name of its folder: the profile is Gina 2 and is "
                                                "stored under that name.");
    QCOMPARE(MemoLines(m.Memo1).count(note), 1);
    m.Fields.EditStocks->setText("30000");
    rig.boxes.answers = {true};
    QVERIFY(m.close());
    const std::string stored = TempDir::Read(chosen / "profile.ini");
    QVERIFY(stored.find("\r\nScreenName=Gina 2\r\n") != std::string::npos);
    QVERIFY(stored.find("\r\nStocksCapital=30000\r\n") != std::string::npos);
    if (keepOriginal) {
        QCOMPARE(TempDir::Read(original / "profile.ini"), originalIni);
    } else {
        QVERIFY(!fs::exists(original));
    }
}

void SessionFlowTest::theBundledDemoOpensWithTodaysAdvice() {
    ShellRig rig;
    rig.CopyBundledProfile("Demo");
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    MainWindow& m = rig.shell->Main();
    QVERIFY(m.isVisible());
    QVERIFY(rig.TakeOldHistoryWarning());
    QVERIFY2(rig.boxes.messages.empty(), rig.boxes.messages.empty() ? "" : rig.boxes.messages[0].c_str());
    QCOMPARE(m.EditScreenName->text(), QString("Demo"));
    // Today's risk comes from the profile's table, at today's number of business days left.
    const TParameter& p = rig.s.Profile.UserParams;
    QVERIFY(p.BusinessDaysLeft >= 0 && static_cast<size_t>(p.BusinessDaysLeft) < rig.s.Profile.TableDayRisk.size());
    QVERIFY(rig.s.Profile.TableDayRisk[static_cast<size_t>(p.BusinessDaysLeft)] > 0);
    QCOMPARE(m.EditTodayRisk->text(), ToQ(FormatFixed(rig.s.Profile.TableDayRisk[static_cast<size_t>(p.BusinessDaysLeft)] * 100, 2)));
    QCoreApplication::processEvents();
    QVERIFY(!MemoLines(m.Memo1).contains("Today Risk not finded."));

    // Asked for, the advice is the stored ratio of the newest day's group.
    rig.boxes.answers = {true};
    m.ButtonTodayUPRO->click();
    QCOMPARE(rig.boxes.questions.size(), size_t{1});
    const int32_t group = rig.s.Market.SnP500Data.back().Group;
    QVERIFY(group >= 0 && group < GroupCount);
    QCOMPARE(m.EditTodayGroup->text(), QString::number(group + 1));
    QCOMPARE(m.EditTodayUPRO->text(), ToQ(FormatFixed(rig.s.Profile.GroupRatios[static_cast<size_t>(group)] * 100, 2) + " %"));
}

void SessionFlowTest::unusableProfileReturnsToTheChoice_data() {
    QTest::addColumn<int>("bornDaysAgo");
    QTest::addColumn<int>("startInDays");
    QTest::addColumn<bool>("breakBirthDate");
    QTest::newRow("start date after today") << 18000 << 30 << false;
    QTest::newRow("85th birthday already past") << 31100 << -400 << false;
    QTest::newRow("date of birth unreadable") << 18000 << -400 << true;
}

void SessionFlowTest::unusableProfileReturnsToTheChoice() {
    QFETCH(int, bornDaysAgo);
    QFETCH(int, startInDays);
    QFETCH(bool, breakBirthDate);
    ShellRig rig;
    rig.AddProfile("Dave", Today() - bornDaysAgo, Today() + startInDays);
    if (breakBirthDate) {
        const fs::path ini = rig.install.Home() / "Profiles" / "Dave" / "profile.ini";
        std::string text = TempDir::Read(ini);
        const auto at = text.find("DateOfBirth=");
        QVERIFY(at != std::string::npos);
        text.replace(at, text.find('\r', at) - at, "DateOfBirth=31.02.19x0");
        std::ofstream(ini, std::ios::binary) << text;
    }
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}, {"FormProfile", ""}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Quit);
    QVERIFY(script.Done());
    QCOMPARE(rig.boxes.messages.size(), size_t{1});
    QVERIFY(QString::fromStdString(rig.boxes.messages[0]).contains("Dave"));
    QVERIFY(!rig.shell->Main().isVisible());
    QCOMPARE(rig.shell->Main().windowTitle(), QString("Morv v.4.0"));
    QCOMPARE(rig.shell->Main().EditScreenName->text(), QString("User1"));
    QVERIFY(rig.s.Profile.TableDayRisk.empty());
}

void SessionFlowTest::newUserEndsInTheMainWindow() {
    ShellRig rig;
    NewUserWizard& w = StartNewUser(rig);
    QVERIFY(w.isVisible());
    QCOMPARE(rig.shell->LogForm(), LogTarget::Wizard);
    FillNewUser(w, "Erin", "6000", "1000");
    const QString born = w.DateTimePicker1->date().toString("dd.MM.yyyy");
    w.ButtonAddUser->click();
    QVERIFY(!w.ButtonAddUser->isEnabled());
    QVERIFY(!w.Fields.EditStocks->isEnabled());
    QVERIFY(!rig.shell->Main().ButtonBestRatio->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(rig.shell->Main().isVisible(), CalcTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.shell->CalculationRunning(), CalcTimeoutMs);
    MainWindow& m = rig.shell->Main();
    QVERIFY(!w.isVisible());
    QCOMPARE(m.windowTitle(), "Morv v.4.0,  Born: " + born + ",  Risk: 5.00%,  Start: " +
                                  QDate::currentDate().toString("dd.MM.yyyy"));
    QCOMPARE(rig.shell->LogForm(), LogTarget::Main);
    QVERIFY(FileExists(rig, "Profiles/Erin/profile.ini"));
    QVERIFY(FileExists(rig, "Profiles/Erin/TableDayRisk.txt"));
    // The controls are back once the thread has ended; the advanced ones follow the box.
    QTRY_VERIFY(m.ButtonBestRatio->isEnabled());
    QVERIFY(m.Fields.EditNumSim->isEnabled());
    QCOMPARE(m.Fields.EditNumSim->text(), QString("1000"));
    const QStringList log = MemoLines(w.Memo1);
    QVERIFY(log.contains("Calculate 4 / 4 ..."));
    QVERIFY(log.contains("All calculating is finished."));
    // The wizard's log is carried over into the main window's, in its order.
    const QStringList mainLog = MemoLines(m.Memo1);
    const qsizetype first = mainLog.indexOf(log.front());
    QVERIFY(first >= 0);
    const qsizetype step1 = mainLog.indexOf("Calculate 1 / 4 ...", first);
    QVERIFY(step1 > first && mainLog.indexOf("Calculate 4 / 4 ...", first) > step1);
    // The history was read at start-up, so the advice is shown at once, with the warning that
    // it rests on the bundled close of 2001.
    QVERIFY(m.EditTodayUPRO->text().endsWith(" %"));
    QCOMPARE(rig.boxes.messages, std::vector<std::string>{OldHistoryWarning(rig.s)});
}

void SessionFlowTest::tooLowCapitalStoresNothing() {
    ShellRig rig;
    NewUserWizard& w = StartNewUser(rig);
    FillNewUser(w, "Frank", "50", "1000");
    w.ButtonAddUser->click();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.shell->CalculationRunning(), CalcTimeoutMs);
    QCoreApplication::processEvents();
    QCOMPARE(MemoLines(w.Memo1).last(), QString("Calculating is finished."));
    QVERIFY(!FileExists(rig, "Profiles/Frank"));
    QVERIFY(!rig.shell->Main().isVisible());
    QVERIFY(w.isVisible());
    QVERIFY(!w.ButtonAddUser->isEnabled());
    QVERIFY(QString::fromStdString(rig.s.Run.CloseQuestion).startsWith("Due to insufficient ETF capital"));
    // Closing is the way on: its question is the one the check set, and nothing is stored.
    rig.boxes.answers = {true};
    w.close();
    QCOMPARE(rig.boxes.questions.back(), rig.s.Run.CloseQuestion.Get());
    QVERIFY(rig.shell->Ended());
    QVERIFY(!FileExists(rig, "Profiles/Frank"));
}

void SessionFlowTest::closeQueryAnsweredNoThenYes() {
    ShellRig rig;
    LogIn(rig, "Gina");
    MainWindow& m = rig.shell->Main();
    m.Fields.EditStocks->setText("30000");
    fs::remove(rig.install.Home() / "SNP_500.txt");

    rig.boxes.answers = {false};
    QVERIFY(!m.close());
    QVERIFY(m.isVisible());
    QCOMPARE(rig.boxes.questions, std::vector<std::string>{"Do you really want to close?"});
    // Stored before the question, whatever the answer.
    QVERIFY(rig.install.Read("Profiles/Gina/profile.ini").find("30000") != std::string::npos);
    QVERIFY(FileExists(rig, "SNP_500.txt"));
    QVERIFY(rig.install.Read("startup.ini").find("[Common]") != std::string::npos);
    QVERIFY(!rig.shell->CloseConfirmed());
    QVERIFY(!rig.s.Run.AppClosing);
    QVERIFY(!rig.shell->Ended());

    m.Fields.EditGold->setText("4000");
    rig.boxes.answers = {true};
    QVERIFY(m.close());
    QCOMPARE(rig.boxes.questions.size(), size_t{2});
    QVERIFY(rig.install.Read("Profiles/Gina/profile.ini").find("4000") != std::string::npos);
    QVERIFY(rig.shell->CloseConfirmed());
    QVERIFY(rig.s.Run.AppClosing);
    QVERIFY(rig.shell->Ended());
}

void SessionFlowTest::closingDuringACalculationStoresNothing() {
    ShellRig rig;
    rig.AddProfile("Hank", EncodeDate(1950, 2, 3), EncodeDate(2021, 5, 6));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    MainWindow& m = rig.shell->Main();
    m.Fields.CheckBoxAdvanced->setChecked(true);
    m.Fields.EditNumSim->setText("20000000");
    m.Fields.EditStocks->setText("31000");
    m.Fields.EditGold->setText("0");
    const std::string profileBefore = rig.install.Read("Profiles/Hank/profile.ini");
    const auto ratioFiles = [&] {
        return std::distance(fs::directory_iterator(rig.install.Home() / "Profiles/Hank/Archive Ratio"),
                             fs::directory_iterator{});
    };
    const auto ratiosBefore = ratioFiles();

    m.ButtonBestRatio->click();
    QVERIFY2(rig.shell->CalculationRunning(), qPrintable(MemoLines(m.Memo1).join("|")));
    QVERIFY(rig.s.Run.CalcRunning);
    QVERIFY(!m.ButtonBestRatio->isEnabled());
    QVERIFY(!m.ButtonCalculateEV->isEnabled());
    QVERIFY(!m.Fields.EditNumSim->isEnabled());
    QTest::qWait(300);

    rig.boxes.answers = {true};
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m.close());
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(!rig.shell->CalculationRunning());
    QVERIFY(rig.shell->Ended());
    QCOMPARE(rig.boxes.questions, std::vector<std::string>{"Do you really want to close?"});
    QCOMPARE(rig.install.Read("Profiles/Hank/profile.ini"), profileBefore);
    QVERIFY(!FileExists(rig, "startup.ini"));
    QCOMPARE(ratioFiles(), ratiosBefore);
    QCoreApplication::processEvents();
    QVERIFY(!MemoLines(m.Memo1).contains("Calculating finished."));
    // The controls keep their state once the program is closing.
    QVERIFY(!m.ButtonBestRatio->isEnabled());
}

void SessionFlowTest::closingTheWizardDuringTheFirstCalculationStoresNothing() {
    ShellRig rig;
    NewUserWizard& w = StartNewUser(rig);
    FillNewUser(w, "Iris", "900000", "20000000");
    w.ButtonAddUser->click();
    QVERIFY(rig.shell->CalculationRunning());
    QTest::qWait(300);
    rig.boxes.answers = {true};
    w.close();
    QVERIFY(rig.shell->Ended());
    QVERIFY(!rig.shell->CalculationRunning());
    QCOMPARE(rig.boxes.questions.size(), size_t{1});
    QVERIFY(!FileExists(rig, "Profiles/Iris/profile.ini"));
    QVERIFY(!FileExists(rig, "Profiles/Iris/TableDayRisk.txt"));
    QVERIFY(!FileExists(rig, "startup.ini"));
    QVERIFY(!rig.shell->Main().isVisible());
}

void SessionFlowTest::stoppingACalculationStoresNothingAndGoesOn_data() {
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<bool>("escape");  // Escape on the window, or the Stop button
    QTest::newRow("main window, Stop") << false << false;
    QTest::newRow("main window, Escape") << false << true;
    QTest::newRow("wizard, Stop") << true << false;
    QTest::newRow("wizard, Escape") << true << true;
}

// A long calculation shows its share done and can be stopped; it stores nothing, the program goes
// on, and the controls come back (a stopped new user's fields too, to start again).
void SessionFlowTest::stoppingACalculationStoresNothingAndGoesOn() {
    QFETCH(bool, wizard);
    QFETCH(bool, escape);
    ShellRig rig;
    QWidget* window = nullptr;
    StatusLine* status = nullptr;
    LogView* memo = nullptr;
    QPushButton* start = nullptr;
    std::string profileBefore;
    if (wizard) {
        NewUserWizard& w = StartNewUser(rig);
        FillNewUser(w, "Iris", "900000", "20000000");
        window = &w;
        status = w.StatusBar1;
        memo = w.Memo1;
        start = w.ButtonAddUser;
    } else {
        LogIn(rig, "Hank");
        MainWindow& m = rig.shell->Main();
        m.Fields.CheckBoxAdvanced->setChecked(true);
        m.Fields.EditNumSim->setText("20000000");
        profileBefore = rig.install.Read("Profiles/Hank/profile.ini");
        window = &m;
        status = m.StatusBar1;
        memo = m.Memo1;
        start = m.ButtonBestRatio;
    }
    QVERIFY(!status->ButtonStop->isVisibleTo(window));
    start->click();
    QVERIFY(rig.shell->CalculationRunning());
    QVERIFY(!start->isEnabled());
    QVERIFY(status->ButtonStop->isVisibleTo(window));
    // The stop comes once the case is under way.
    if (wizard)
        QTest::qWait(300);
    else
        QTRY_VERIFY(status->ProgressText().contains(" % done"));
    if (escape)
        QTest::keyClick(window, Qt::Key_Escape);
    else
        status->ButtonStop->click();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.shell->CalculationRunning(), 20000);
    QTRY_VERIFY(start->isEnabled());
    QVERIFY(MemoLines(memo).contains(StoppedLogLine));
    QCOMPARE(status->Message(), QString(StoppedStatusText));
    QVERIFY(!status->ButtonStop->isVisibleTo(window));
    QVERIFY(!rig.s.Run.AppClosing);
    QVERIFY(!rig.shell->Ended());
    QVERIFY(rig.boxes.questions.empty());
    if (wizard) {
        QVERIFY(!FileExists(rig, "Profiles/Iris"));
        QVERIFY(rig.shell->Wizard()->EditScreenName->isEnabled());
    } else {
        QCOMPARE(rig.install.Read("Profiles/Hank/profile.ini"), profileBefore);
        QVERIFY(!MemoLines(memo).contains("Calculating finished."));
    }
}

void SessionFlowTest::recalculationAnsweredNoStartsNothing() {
    ShellRig rig;
    rig.AddProfile("Jack", EncodeDate(1960, 2, 3), EncodeDate(2021, 5, 6));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    QCOMPARE(rig.shell->Start(), StartOutcome::Login);
    rig.boxes.answers = {false};
    rig.shell->Main().ButtonCalculateRisk->click();
    QCOMPARE(rig.boxes.questions.size(), size_t{1});
    QVERIFY(QString::fromStdString(rig.boxes.questions[0]).startsWith("You should recalculate daily risks"));
    QVERIFY(!rig.shell->CalculationRunning());
    QVERIFY(!rig.s.Run.CalcRunning);
    QVERIFY(rig.shell->Main().ButtonCalculateRisk->isEnabled());
}

void SessionFlowTest::aFailedStoreOffersToQuitWithoutSaving_data() {
    QTest::addColumn<QString>("failing");  // the store that fails
    QTest::addColumn<bool>("quit");
    QTest::addColumn<QString>("unsaved");
    QTest::newRow("profile, stay open") << "profile.ini" << false << "the parameters of profile Mona";
    QTest::newRow("profile, quit") << "profile.ini" << true << "the parameters of profile Mona";
    QTest::newRow("window place, quit") << "startup.ini" << true << "the place and size of the window";
    QTest::newRow("history, stay open") << "SNP_500.txt" << false << "the S&P 500 history";
}

void SessionFlowTest::aFailedStoreOffersToQuitWithoutSaving() {
    QFETCH(QString, failing);
    QFETCH(bool, quit);
    QFETCH(QString, unsaved);
    ShellRig rig;
    LogIn(rig, "Mona");
    MainWindow& m = rig.shell->Main();
    m.Fields.EditStocks->setText("30000");
    fs::remove(rig.install.Home() / "SNP_500.txt");
    const CloseStores working = rig.shell->closeStores;
    const fs::path target = failing == "profile.ini" ? rig.s.Profile.ProfileDir() / "profile.ini"
                                                     : rig.install.Home() / failing.toStdString();
    const auto fail = [target] { throw FileError(target, "No space left on device"); };
    CloseStores& stores = rig.shell->closeStores;
    if (failing == "profile.ini") stores.profile = [fail](const Installation&, const RunControl&, ProfileState&) { fail(); };
    if (failing == "startup.ini")
        stores.placement = [fail](const Installation&, const RunControl&, const std::string&, const WindowPlacement&) {
            fail();
        };
    if (failing == "SNP_500.txt") stores.history = [fail](const Installation&, const RunControl&, MarketData&) { fail(); };

    rig.boxes.answers = {quit};
    QCOMPARE(m.close(), quit);
    QCOMPARE(rig.shell->Ended(), quit);
    QCOMPARE(rig.s.Run.AppClosing.load(), quit);
    // Quitting here is the answer: no second question.
    QCOMPARE(rig.boxes.questions.size(), size_t{1});
    const QString asked = QString::fromStdString(rig.boxes.questions[0]);
    QVERIFY2(asked.startsWith(ToQ("Could not save the file " + target.string() + ": No space left on device")),
             qPrintable(asked));
    QVERIFY2(asked.contains("Not saved: " + unsaved), qPrintable(asked));
    QVERIFY(rig.boxes.messages.empty());
    // The stores that work are done all the same.
    QCOMPARE(rig.install.Read("Profiles/Mona/profile.ini").find("30000") != std::string::npos, failing != "profile.ini");
    QCOMPARE(FileExists(rig, "SNP_500.txt"), failing != "SNP_500.txt");
    QCOMPARE(FileExists(rig, "startup.ini"), failing != "startup.ini");
    if (quit) return;

    QVERIFY(m.isVisible());
    // Once the store works again, the close stores it and asks the usual question.
    stores = working;
    rig.boxes.answers = {true};
    QVERIFY(m.close());
    QCOMPARE(rig.boxes.questions.back(), std::string(CloseQuestionText));
    QVERIFY(rig.install.Read("Profiles/Mona/profile.ini").find("30000") != std::string::npos);
    QVERIFY(FileExists(rig, "SNP_500.txt"));
}

void SessionFlowTest::aGridCommitThatCannotBeStoredKeepsTheDays() {
    ShellRig rig;
    LogIn(rig, "Mona");
    // A folder in place of the history file makes its write fail.
    const fs::path history = rig.install.Home() / "SNP_500.txt";
    fs::remove(history);
    fs::create_directories(history / "blocked");
    const std::vector<TSnP500Day> days = rig.s.Market.SnP500Data;
    MainWindow& m = rig.shell->Main();
    m.Panel1->CurCell = {2, 1, "1.00", true};
    m.Panel1->StringGrid1->item(1, 2)->setText("1234");
    m.Panel1->CommitCell();
    QCOMPARE(rig.boxes.messages.size(), size_t{1});
    QVERIFY(QString::fromStdString(rig.boxes.messages[0]).contains("SNP_500.txt"));
    QCOMPARE(rig.s.Market.SnP500Data.size(), days.size());
    QCOMPARE(rig.s.Market.SnP500Data.back().Close, days.back().Close);
    QCOMPARE(m.Panel1->StringGrid1->item(1, 2)->text(), ToQ(FormatFixed(days.back().Close, 2)));
}

void SessionFlowTest::closingTheWizardBeforeAnyCalculation_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes ends the program") << true;
    QTest::newRow("no keeps the wizard") << false;
}

void SessionFlowTest::closingTheWizardBeforeAnyCalculation() {
    QFETCH(bool, yes);
    ShellRig rig;
    NewUserWizard& w = StartNewUser(rig);
    rig.boxes.answers = {yes};
    QVERIFY(!w.close());
    QCOMPARE(rig.boxes.questions, std::vector<std::string>{"Do you really want to close?"});
    QCOMPARE(rig.shell->Ended(), yes);
    QCOMPARE(rig.shell->CloseConfirmed(), yes);
    QCOMPARE(rig.s.Run.AppClosing.load(), yes);
    QVERIFY(w.isVisible() || yes);
    // The wizard's place is stored only when the program ends; no profile ever is.
    QCOMPARE(FileExists(rig, "startup.ini") && rig.install.Read("startup.ini").find("[NewUser]") != std::string::npos,
             yes);
    QVERIFY(!FileExists(rig, "Profiles/User1"));
}

void SessionFlowTest::newUserFinishingWhileTheCloseQuestionIsOpen_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes: the new user is gone") << true;
    QTest::newRow("no: the new user is stored after the answer") << false;
}

void SessionFlowTest::newUserFinishingWhileTheCloseQuestionIsOpen() {
    QFETCH(bool, yes);
    ShellRig rig;
    NewUserWizard& w = StartNewUser(rig);
    FillNewUser(w, "Lena", "6000", "1000");
    w.ButtonAddUser->click();
    bool storedWhileAsking = false;
    rig.boxes.answers = {yes};
    // The calculation ends while the question is on screen; its completion must wait for the answer.
    rig.boxes.whileAsking = [&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && !storedWhileAsking) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            storedWhileAsking = FileExists(rig, "Profiles/Lena/profile.ini") || rig.shell->Main().isVisible();
        }
    };
    w.close();
    QVERIFY(!storedWhileAsking);
    if (yes) {
        QVERIFY(rig.shell->Ended());
        QVERIFY(!FileExists(rig, "Profiles/Lena/profile.ini"));
        QVERIFY(!rig.shell->Main().isVisible());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(rig.shell->Main().isVisible(), CalcTimeoutMs);
        QVERIFY(FileExists(rig, "Profiles/Lena/profile.ini"));
        QVERIFY(!rig.shell->Ended());
    }
}

// Another window (another process) has the profile open: the login asks, naming it, and opens the
// profile only after a Yes; a No goes back to the choice. The window then holds the profile too.
void SessionFlowTest::aProfileInUseElsewhereOpensOnlyAfterAYes_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("open elsewhere, Yes") << true << true << true;
    QTest::newRow("open elsewhere, No") << true << false << false;
    QTest::newRow("open nowhere else") << false << false << true;
}

void SessionFlowTest::aProfileInUseElsewhereOpensOnlyAfterAYes() {
    QFETCH(bool, held);
    QFETCH(bool, answer);
    QFETCH(bool, opened);
    ShellRig rig;
    rig.AddProfile("Ines", EncodeDate(1965, 2, 3), EncodeDate(2021, 5, 6));
    // Another window's hold, as it takes it (here from this process, which it names).
    std::optional<SharedHold> other;
    if (held) other.emplace(rig.install.Home() / "Profiles/..Ines.open");
    QVERIFY(!other || other->Held());
    rig.boxes.answers = {answer};
    Steps steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}};
    if (!opened) steps.push_back({"FormProfile", ""});
    ModalScript script(steps);
    QCOMPARE(rig.shell->Start(), opened ? StartOutcome::Login : StartOutcome::Quit);
    QVERIFY(script.Done());
    QCOMPARE(rig.shell->Main().isVisible(), opened);
    if (held) {
        QCOMPARE(rig.boxes.questions.size(), size_t{1});
        QVERIFY2(rig.boxes.questions[0].find("The profile Ines is open in process " + std::to_string(::getpid())) == 0,
                 rig.boxes.questions[0].c_str());
    } else {
        QVERIFY(rig.boxes.questions.empty());
    }
    other.reset();
    // Open here, the profile is held: a command is told so.
    QCOMPARE(ProfileHolder(rig.s.Install, "Ines").has_value(), opened);
}

// Another program stores into the open profile (a second window closed, a command's
// recalculation): closing this window takes that in and keeps it, and keeps this window's own
// edits; the log says so.
void SessionFlowTest::anotherProgramsStoresAreTakenInBeforeTheWindowStores_data() {
    QTest::addColumn<QString>("otherStocks");   // what the other program stores, "" nothing
    QTest::addColumn<double>("otherTable");     // the limit of its new table, 0 none
    QTest::addColumn<QString>("windowStocks");  // what this window's user types, "" nothing
    QTest::addColumn<QString>("windowGold");
    QTest::addColumn<QString>("stocks");  // stored at the close
    QTest::addColumn<QString>("gold");
    QTest::addColumn<QString>("todayRisk");
    QTest::newRow("another's edit") << "900000" << 0.0 << "" << "" << "900000" << "2000" << "4";
    QTest::newRow("an edit in each") << "900000" << 0.0 << "" << "4000" << "900000" << "4000" << "4";
    QTest::newRow("one field in both") << "900000" << 0.0 << "30000" << "" << "30000" << "2000" << "4";
    QTest::newRow("a recalculation") << "" << 0.03 << "" << "4000" << "20000" << "4000" << "3";
    QTest::newRow("nothing elsewhere") << "" << 0.0 << "" << "4000" << "20000" << "4000" << "4";
}

void SessionFlowTest::anotherProgramsStoresAreTakenInBeforeTheWindowStores() {
    QFETCH(QString, otherStocks);
    QFETCH(double, otherTable);
    QFETCH(QString, windowStocks);
    QFETCH(QString, windowGold);
    QFETCH(QString, stocks);
    QFETCH(QString, gold);
    QFETCH(QString, todayRisk);
    ShellRig rig;
    LogIn(rig, "Hal");
    MainWindow& m = rig.shell->Main();
    if (!windowStocks.isEmpty()) m.Fields.EditStocks->setText(windowStocks);
    if (!windowGold.isEmpty()) m.Fields.EditGold->setText(windowGold);

    // The other program, as it stores: read, change, store.
    NullFrontEnd quiet;
    ProfileState other(rig.s.Install.ProfilesDir());
    other.CurrentProfile = "Hal";
    QVERIFY(LoadProfile(quiet, other).Ok());
    if (!otherStocks.isEmpty()) other.UserParams.StocksCapital = otherStocks.toDouble();
    if (otherTable > 0) {
        other.UserParams.TodayRisk = otherTable;
        SaveTableDayRisk(rig.s.Install, rig.s.Run, other, TArrayReal(20000, otherTable));
    }
    const bool changed = !otherStocks.isEmpty() || otherTable > 0;
    if (changed) SaveProfile(rig.s.Install, rig.s.Run, other);

    rig.boxes.answers = {true};
    QVERIFY(m.close());
    const IniFile ini = IniFile::FromText(rig.install.Read("Profiles/Hal/profile.ini"));
    QCOMPARE(QString::fromStdString(ini.ReadString("Parameter", "StocksCapital", "")), stocks);
    QCOMPARE(QString::fromStdString(ini.ReadString("Parameter", "GoldCapital", "")), gold);
    QCOMPARE(QString::fromStdString(ini.ReadString("Parameter", "TodayRisk", "")), todayRisk);
    QCOMPARE(m.Memo1->Lines().filter("was changed by another program").size(), changed ? 1 : 0);
}

// A search elsewhere stored new shares: "Show Today's UPRO Ratio" shows them, not the old ones.
void SessionFlowTest::anotherProgramsSharesAreTakenInBeforeTheWindowShowsThem() {
    ShellRig rig;
    LogIn(rig, "Ike");
    MainWindow& m = rig.shell->Main();
    QCOMPARE(m.ListBoxVolGroup->item(0)->text().toStdString(), GroupRatioLine(0, 1.0));
    ProfileState other(rig.s.Install.ProfilesDir());
    other.CurrentProfile = "Ike";
    NullFrontEnd quiet;
    QVERIFY(LoadProfile(quiet, other).Ok());
    GroupArray halves{};
    halves.fill(0.5);
    // A second later, so that it is the newest ratio file whatever the clock's steps.
    rig.s.Run.NowSource = [now = rig.s.Run.Now()] { return now + 1.0 / 86400; };
    SaveArchiveRatio(rig.s.Install, rig.s.Run, other, halves);
    rig.boxes.answers = {true};
    m.ButtonTodayUPRO->click();
    QCOMPARE(m.ListBoxVolGroup->item(0)->text().toStdString(), GroupRatioLine(0, 0.5));
    QCOMPARE(rig.s.Profile.GroupRatios[22], 0.5);
    QCOMPARE(m.Memo1->Lines().filter("was changed by another program").size(), 1);
}

void SessionFlowTest::anotherProgramsDamagedFileIsNamedAndChangesNothing_data() {
    QTest::addColumn<QString>("file");  // under the profile's folder; its first line made junk
    QTest::addColumn<QString>("problem");
    QTest::newRow("the table") << "TableDayRisk.txt" << " line 1: no \"=\" between the days left and the risk";
    QTest::newRow("the ratio file") << "Archive Ratio" << " line 1: no \":\" after the group";
}

// Files another program left damaged are named in the log; what the window shows stays.
void SessionFlowTest::anotherProgramsDamagedFileIsNamedAndChangesNothing() {
    QFETCH(QString, file);
    QFETCH(QString, problem);
    ShellRig rig;
    LogIn(rig, "Ike");
    MainWindow& m = rig.shell->Main();
    const GroupArray shares = rig.s.Profile.GroupRatios;
    const TArrayReal table = rig.s.Profile.TableDayRisk;
    fs::path damaged = rig.install.Home() / "Profiles/Ike" / file.toStdString();
    if (fs::is_directory(damaged)) damaged = fs::directory_iterator(damaged)->path();
    const std::string text = TempDir::Read(damaged);
    std::ofstream(damaged, std::ios::binary) << "junk\r\n" + text.substr(text.find('\n') + 1);
    rig.boxes.answers = {true};
    m.ButtonTodayUPRO->click();
    const QString line = QString::fromStdString("The profile Ike was changed by another program, and its files cannot "
                                                "be read: " + damaged.string() + problem.toStdString());
    QVERIFY2(MemoLines(m.Memo1).contains(line), qPrintable(MemoLines(m.Memo1).join("|")));
    QCOMPARE(rig.s.Profile.GroupRatios, shares);
    QCOMPARE(rig.s.Profile.TableDayRisk, table);
}

QTEST_MAIN(SessionFlowTest)
#include "SessionFlowTest.moc"
