// The charts window on a logged-in session: its charts come from the session, the EV tab fills
// once an EV run has ended, and "Save PNG..." writes one picture or names the file it could not.
#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>
#include <sys/stat.h>
#include <filesystem>

#include "ShellHarness.h"
#include "charts/ChartBuilders.h"
#include "charts/ChartPicture.h"
#include "engine/ResultFiles.h"
#include "shell/ChartsWindow.h"
#include "shell/MainWindow.h"

using namespace morv;
using namespace morv::test;
namespace fs = std::filesystem;

namespace {
constexpr int CalcTimeoutMs = 90000;

template <class T>
QList<T*> SeriesOf(const QChartView* view) {
    QList<T*> found;
    for (QAbstractSeries* s : view->chart()->series())
        if (auto* t = qobject_cast<T*>(s)) found << t;
    return found;
}

// A logged-in profile of about 74 years: a short EV run over some 500 business days.
struct LoggedIn {
    LoggedIn() {
        rig.AddProfile("Dora", Today() - 365.25 * 74.5, Today() - 30);
        ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
        if (rig.shell->Start() != StartOutcome::Login) qFatal("the login failed");
        if (!rig.TakeOldHistoryWarning()) qFatal("no warning of the old history at login");
        rig.shell->Main().ButtonCharts->click();
    }
    ChartsWindow& Charts() { return rig.shell->Charts(); }
    ShellRig rig;
};
}  // namespace

class ChartsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheSessionsCharts();
    void evTabFillsWhenTheEvRunEnds();
    void savePng_data();
    void savePng();
    void saveButtonAsksForTheFile();
    void opensCentredOverTheMainWindow_data();
    void opensCentredOverTheMainWindow();
};

void ChartsWindowTest::opensWithTheSessionsCharts() {
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    const Session& s = app.rig.s;
    QVERIFY(w.isVisible());
    QStringList tabs;
    for (int i = 0; i < w.Tabs->count(); ++i) tabs << w.Tabs->tabText(i);
    QCOMPARE(tabs, (QStringList{"Risk budget", "EV", "UPRO shares", "S&&P 500 history"}));

    const QList<QStackedBarSeries*> bars = SeriesOf<QStackedBarSeries>(w.SharesView);
    QCOMPARE(bars.size(), 1);
    const QList<QBarSet*> sets = bars.front()->barSets();
    QCOMPARE(sets.size(), GroupCount);
    const int today = s.SnP500Data.back().Group;
    for (int g = 0; g < GroupCount; ++g) {
        QCOMPARE(sets[g]->count(), GroupCount);
        QCOMPARE(sets[g]->at(g), s.SavedGroupRatios[g] * 100);
        QCOMPARE(sets[g]->selectedBars(), g == today ? QList<int>{g} : QList<int>{});
    }
    const QList<QScatterSeries*> marker = SeriesOf<QScatterSeries>(w.SharesView);
    QCOMPARE(marker.size(), 1);
    QCOMPARE(marker.front()->at(0).x(), static_cast<qreal>(today));

    const QList<QLineSeries*> risk = SeriesOf<QLineSeries>(w.RiskView);
    QCOMPARE(risk.size(), 1);
    QCOMPARE(static_cast<std::size_t>(risk.front()->count()), s.TableDayRisk.size());
    const QList<QScatterSeries*> todayPoint = SeriesOf<QScatterSeries>(w.RiskView);
    QCOMPARE(todayPoint.size(), 1);
    const double todayDate = DateOfIndex(s.UserParams.DateOfBirth, s.UserParams.BusinessDaysLeft);
    QCOMPARE(todayPoint.front()->at(0).x(), static_cast<qreal>(charts::DayToMSecs(todayDate)));

    // Every day of the history is a dot of its own group's series.
    const QList<QScatterSeries*> history = SeriesOf<QScatterSeries>(w.HistoryView);
    QCOMPARE(history.size(), GroupCount);
    for (int g = 0; g < GroupCount; ++g) {
        int days = 0;
        for (const TSnP500Day& d : s.SnP500Data) days += d.Group == g && d.Close > 0 ? 1 : 0;
        QCOMPARE(history[g]->count(), days);
    }

    for (QChartView* ev : {w.EvWealthView, w.EvBankruptcyView}) {
        QVERIFY(ev->chart()->series().isEmpty());
        QCOMPARE(ev->chart()->title(), charts::NoEvCaption);
    }
}

void ChartsWindowTest::evTabFillsWhenTheEvRunEnds() {
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    MainWindow& m = app.rig.shell->Main();
    m.ButtonCalculateEV->click();
    // Drawing the picture reads the results the calculation thread is writing.
    QVERIFY(!w.ButtonSavePng->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!app.rig.shell->CalculationRunning() && m.ButtonCalculateEV->isEnabled(), CalcTimeoutMs);
    QVERIFY(w.ButtonSavePng->isEnabled());
    QVERIFY(app.rig.s.LastEv.has_value());
    const TEvOutcome& ev = *app.rig.s.LastEv;
    // Refreshed by the end of the run, without reopening the window.
    QTRY_COMPARE(SeriesOf<QAreaSeries>(w.EvWealthView).size(), 1);
    QVERIFY(w.EvWealthView->chart()->title() != charts::NoEvCaption);
    QLineSeries* evLine = nullptr;
    for (QLineSeries* l : SeriesOf<QLineSeries>(w.EvWealthView))
        if (l->name() == "EV") evLine = l;
    QVERIFY(evLine);
    QCOMPARE(evLine->at(0).x(), ev.EV / 1000);
    const QList<QLineSeries*> years = SeriesOf<QLineSeries>(w.EvBankruptcyView);
    QVERIFY(!years.isEmpty());
    // The origin and one point per year of the run's business days.
    QCOMPARE(years.front()->count(), 1 + static_cast<int>(std::ceil(ev.Days / 251.2)));
}

void ChartsWindowTest::savePng_data() {
    // What lies at the chosen name before the save: nothing, a pipe (standing for a device), a
    // link to a picture elsewhere, or a missing folder above it.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("saved");
    QTest::newRow("into an existing folder") << "nothing" << true;
    QTest::newRow("into a folder that does not exist") << "no folder" << false;
    QTest::newRow("over a pipe") << "pipe" << false;
    QTest::newRow("through a link") << "link" << true;
}

void ChartsWindowTest::savePng() {
    QFETCH(QString, before);
    QFETCH(bool, saved);
    LoggedIn app;
    TempDir out;
    const fs::path file = before == "no folder" ? out / "missing" / "charts.png" : out / "charts.png";
    if (before == "pipe") QCOMPARE(::mkfifo(file.c_str(), 0644), 0);
    if (before == "link") fs::create_symlink(out.Write("real.png", "old"), file);
    QCOMPARE(app.Charts().SavePng(QString::fromStdString(file.string())), saved);
    if (saved) {
        QVERIFY(app.rig.boxes.messages.empty());
        QCOMPARE(fs::is_symlink(file), before == "link");
        const QImage picture(QString::fromStdString(file.string()));
        // Five charts in two columns.
        QCOMPARE(picture.size(), QSize(2 * charts::ChartCell.width(), 3 * charts::ChartCell.height()));
    } else {
        QCOMPARE(fs::exists(file), before == "pipe");
        if (before == "pipe") QVERIFY(fs::is_fifo(file));
        QCOMPARE(app.rig.boxes.messages.size(), std::size_t{1});
        QVERIFY(app.rig.boxes.messages.front().find(file.string()) != std::string::npos);
    }
}

void ChartsWindowTest::saveButtonAsksForTheFile() {
    LoggedIn app;
    TempDir out;
    const fs::path file = out / "asked.png";
    int asked = 0;
    app.Charts().askFile = [&] {
        ++asked;
        return asked == 1 ? QString() : QString::fromStdString(file.string());
    };
    app.Charts().ButtonSavePng->click();  // cancelled: nothing is written
    QVERIFY(!fs::exists(file));
    app.Charts().ButtonSavePng->click();
    QCOMPARE(asked, 2);
    QVERIFY(!QImage(QString::fromStdString(file.string())).isNull());
    QVERIFY(app.rig.boxes.messages.empty());
}

void ChartsWindowTest::opensCentredOverTheMainWindow_data() {
    QTest::addColumn<bool>("mainInTheCorner");  // the main window's middle on the screen's top left corner
    QTest::newRow("over the main window") << false;
    QTest::newRow("kept on the screen") << true;
}

void ChartsWindowTest::opensCentredOverTheMainWindow() {
    QFETCH(bool, mainInTheCorner);
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    MainWindow& m = app.rig.shell->Main();
    w.hide();
    w.resize(400, 300);
    const QRect area = m.screen()->availableGeometry();
    const QPoint middle = mainInTheCorner ? area.topLeft() : area.center();
    m.move(middle - QPoint(m.frameGeometry().width() / 2, m.frameGeometry().height() / 2));
    m.ButtonCharts->click();
    QVERIFY(w.isVisible());
    if (mainInTheCorner)
        QCOMPARE(w.frameGeometry().topLeft(), area.topLeft());
    else
        QVERIFY2((w.frameGeometry().center() - m.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QString("%1,%2").arg(w.frameGeometry().center().x()).arg(w.frameGeometry().center().y())));
    // An open window stays where the user put it.
    const QPoint moved = area.topLeft() + QPoint(7, 9);
    w.move(moved);
    m.ButtonCharts->click();
    QCOMPARE(w.frameGeometry().topLeft(), moved);
}

QTEST_MAIN(ChartsWindowTest)
#include "charts_window_test.moc"
