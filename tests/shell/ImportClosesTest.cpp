// "Import closes..." of the quote panel: its place, the file choice, the grid and the report.
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "ShellHarness.h"
#include "model/Dates.h"
#include "support/TempDir.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/QtText.h"
#include "shell/QuoteGridView.h"
#include "shell/QuotePanel.h"

using namespace morv;
using namespace morv::test;
namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = fs::path(MORV_FIXTURES_DIR) / "import";

void Login(ShellRig& rig) {
    rig.AddProfile("Kim", EncodeDate(1962, 4, 5), EncodeDate(2021, 3, 4));
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    if (rig.shell->Start() != StartOutcome::Login) qFatal("login failed");
    if (!rig.TakeOldHistoryWarning()) qFatal("no warning of the old history at login");
}

QRect InWindow(const QWidget* w, const MainWindow& m) { return QRect(w->mapTo(&m, QPoint(0, 0)), w->size()); }

}  // namespace

class ImportClosesTest : public QObject {
    Q_OBJECT
private slots:
    void buttonSitsInThePanelWithoutOverlap();
    void importFromTheChosenFile_data();
    void importFromTheChosenFile();
    void holeBeforeTheFileOffersTheReplacement_data();
    void holeBeforeTheFileOffersTheReplacement();
};

void ImportClosesTest::buttonSitsInThePanelWithoutOverlap() {
    ShellRig rig;
    MainWindow& m = rig.shell->Main();
    m.show();
    QuotePanel* panel = m.Panel1;
    QCOMPARE(panel->ButtonImport->text(), QString("Import closes..."));
    QVERIFY(panel->ButtonImport->isVisible());
    const QRect button = InWindow(panel->ButtonImport, m);
    QVERIFY(InWindow(panel, m).contains(button));
    const QWidget* others[] = {panel->StringGrid1, panel->DateTimePicker2, panel->EditSNP500, panel->ButtonAddDay};
    for (const QWidget* other : others)
        QVERIFY2(!button.intersects(InWindow(other, m)), qPrintable(other->objectName()));
    QVERIFY(!InWindow(panel, m).intersects(InWindow(m.ListBoxVolGroup, m)));
    // Disabled with the other controls while a calculation runs.
    rig.s.Run.Ui().EnableControls(false);
    QVERIFY(!panel->ButtonImport->isEnabled());
    rig.s.Run.Ui().EnableControls(true);
    QVERIFY(panel->ButtonImport->isEnabled());
}

void ImportClosesTest::importFromTheChosenFile_data() {
    QTest::addColumn<QString>("file");  // empty: the choice is cancelled
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("report");  // empty: nothing is said
    const QString good = ToQ((Fixtures / "closes_jan2001.csv").string());
    const QString bad = ToQ((Fixtures / "bad_date.csv").string());
    QTest::newRow("quote download") << good << 3 << "Imported 3 days from 03.01.2001 to 05.01.2001.";
    QTest::newRow("bad date") << bad << 0
                              << bad + ": Line 4: the date \"2001-01-0x\" is not a valid date (dates are read as 2026-12-18, "
                                       "18.12.2026, 12/18/2026 or 12/18/26 (\"/\" dates are month/day/year), Dec 18, "
                                       "2026; a time of day and a zone may follow). Nothing was imported.";
    QTest::newRow("spreadsheet unicode text") << ToQ((Fixtures / "unicode_text.txt").string()) << 3
                                              << "Imported 3 days from 03.01.2001 to 05.01.2001.";
    QTest::newRow("cancelled") << QString() << 0 << QString();
    const QString misplaced = ToQ((Fixtures / "close_point_misplaced.csv").string());
    QTest::newRow("close beyond a quarter")
        << misplaced << 0
        << misplaced + ": Line 3: the close 13101.20 of 03.01.2001 lies 920.92 % above the close 1283.27 of "
                       "02.01.2001: the index never changed by more than 25 % in a day (the largest change was "
                       "-20.5 %). Nothing was imported.";
    const QString other = ToQ((Fixtures / "other_index.csv").string());
    QTest::newRow("another index") << other << 0
                                   << other + ": Line 2: the close 2291.86 of 02.01.2001 differs from the stored close "
                                              "1283.27 of that day by 78.60 %: the file does not hold the stored "
                                              "history's closes (sources of the index agree to the cent). Nothing "
                                              "was imported.";
}

void ImportClosesTest::importFromTheChosenFile() {
    QFETCH(QString, file);
    QFETCH(int, added);
    QFETCH(QString, report);
    ShellRig rig;
    Login(rig);
    MainWindow& m = rig.shell->Main();
    QuotePanel* panel = m.Panel1;
    const std::string before = rig.install.Read("SNP_500.txt");
    const std::size_t days = rig.s.Market.SnP500Data.size();
    const QString newestShown = panel->StringGrid1->item(1, 1)->text();
    const QDate nextDate = panel->DateTimePicker2->date();
    int asked = 0;
    panel->chooseCloseFile = [&] {
        ++asked;
        return FromQ(file);
    };
    panel->ButtonImport->click();
    QCOMPARE(asked, 1);
    QCOMPARE(rig.s.Market.SnP500Data.size(), days + static_cast<std::size_t>(added));
    if (report.isEmpty()) {
        QVERIFY(rig.boxes.messages.empty());
    } else {
        QCOMPARE(rig.boxes.messages, std::vector<std::string>{FromQ(report)});
        QCOMPARE(m.Memo1->Lines().last(), report);
    }
    if (added == 0) {
        QCOMPARE(rig.install.Read("SNP_500.txt"), before);
        QCOMPARE(panel->StringGrid1->item(1, 1)->text(), newestShown);
        QCOMPARE(panel->DateTimePicker2->date(), nextDate);
        return;
    }
    QVERIFY(rig.install.Read("SNP_500.txt") != before);
    QCOMPARE(panel->StringGrid1->item(1, 1)->text(), QString("05.01.2001"));
    QCOMPARE(panel->StringGrid1->item(1, 2)->text(), QString("1298.35"));
    QCOMPARE(panel->StringGrid1->item(4, 1)->text(), newestShown);
    QCOMPARE(panel->DateTimePicker2->date(), QDate(2001, 1, 6));
}

void ImportClosesTest::holeBeforeTheFileOffersTheReplacement_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes replaces the history") << true;
    QTest::newRow("no keeps it") << false;
}

void ImportClosesTest::holeBeforeTheFileOffersTheReplacement() {
    QFETCH(bool, yes);
    ShellRig rig;
    Login(rig);
    QuotePanel* panel = rig.shell->Main().Panel1;
    const std::string before = rig.install.Read("SNP_500.txt");
    const std::size_t stored = rig.s.Market.SnP500Data.size();
    const std::string oldest = FormatDateDMY(rig.s.Market.SnP500Data.front().Date);
    TempDir dir;
    std::string csv = "Date,Close\n";
    for (int day = 1; day <= 13; ++day) csv += "2024-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ",5000\n";
    const fs::path file = dir.Write("closes.csv", csv);
    panel->chooseCloseFile = [&] { return file.string(); };
    rig.boxes.answers = {yes};
    panel->ButtonImport->click();
    const std::string refusal = file.string() +
                                ": the file's first new day, 01.03.2024, lies 8459 days after the newest stored day, "
                                "02.01.2001: the days between are missing. Import a file that reaches back to "
                                "02.01.2001, or replace the stored history with the file's days. Nothing was imported.";
    QCOMPARE(rig.boxes.questions,
             std::vector<std::string>{refusal + "\n\nReplace the stored history of " + std::to_string(stored) +
                                      " days (from " + oldest +
                                      " to 02.01.2001) with the file's 13 days (from 01.03.2024 to 13.03.2024)?"});
    if (!yes) {
        QVERIFY(rig.boxes.messages.empty());
        QCOMPARE(rig.install.Read("SNP_500.txt"), before);
        QCOMPARE(rig.s.Market.SnP500Data.size(), stored);
        return;
    }
    QCOMPARE(rig.s.Market.SnP500Data.size(), std::size_t{13});
    QCOMPARE(panel->StringGrid1->item(1, 1)->text(), QString("13.03.2024"));
    QCOMPARE(panel->DateTimePicker2->date(), QDate(2024, 3, 14));
    const fs::path backup = rig.install.Home() / ("SNP_500.backup-" + ToQDate(Today()).toString("yyyy-MM-dd").toStdString() + ".txt");
    QCOMPARE(TempDir::Read(backup), before);
    QCOMPARE(rig.boxes.messages.size(), std::size_t{1});
    QVERIFY(rig.boxes.messages.front().rfind("Replaced the stored history of", 0) == 0);
}

QTEST_MAIN(ImportClosesTest)
#include "ImportClosesTest.moc"
