// The charts window on a logged-in session: its charts come from the session, the EV tab fills
// once an EV run has ended, "Save PNG..." writes one picture or names the file it could not, and
// "Export CSV..." writes the numbers of the tab on show.
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QScreen>
#include <QTabWidget>
#include <QLegend>
#include <QtTest>
#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

#include "ShellHarness.h"
#include "charts/ChartBuilders.h"
#include "charts/ChartPicture.h"
#include "charts/CrisesChart.h"
#include "charts/GroupPalette.h"
#include "jobs/EvSimulation.h"
#include "jobs/Crises.h"
#include "jobs/ShareExplain.h"
#include "model/DayRiskFile.h"
#include "jobs/Replay.h"
#include "model/CapitalRecords.h"
#include "model/Dates.h"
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

// The file name to save to in out, with what the row says lies there first: nothing, a pipe
// (standing for a device), a link to a file elsewhere, or a missing folder above it.
fs::path SaveTarget(const TempDir& out, const QString& before, const std::string& name) {
    const fs::path file = before == "no folder" ? out / "missing" / name : out / name;
    if (before == "pipe" && ::mkfifo(file.c_str(), 0644) != 0) qFatal("no pipe");
    if (before == "link") fs::create_symlink(out.Write("real-" + name, "old"), file);
    return file;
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
    void todaysShareTabFillsWhenItsRunEnds();
    void bandsChartNamesItsSample();
    void chartsFollowTheWindowsPalette();
    void paletteStaysApartForRedGreenBlindness_data();
    void paletteStaysApartForRedGreenBlindness();
    void savePng_data();
    void savePng();
    void saveButtonAsksForTheFile();
    void opensCentredOverTheMainWindow_data();
    void opensCentredOverTheMainWindow();
    void exportCsv_data();
    void exportCsv();
    void exportButtonAsksForTheFile();
    void recordedCapitalIsDrawnOnThePlanOfTheEvRun();
    void logScaleLabelsGroupThousands();
    void fitsALaptopScreenAtAScaleOf125();
    void crisisWhoseWalkEndsSoonerIsNotShownAsRanOut();
};

void ChartsWindowTest::opensWithTheSessionsCharts() {
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    const Session& s = app.rig.s;
    QVERIFY(w.isVisible());
    QStringList tabs;
    for (int i = 0; i < w.Tabs->count(); ++i) tabs << w.Tabs->tabText(i);
    QCOMPARE(tabs, (QStringList{"Risk budget", "EV", "Wealth by year", "UPRO shares", "S&&P 500 history", "Replay",
                                "Today's share"}));

    const QList<QStackedBarSeries*> bars = SeriesOf<QStackedBarSeries>(w.SharesView);
    QCOMPARE(bars.size(), 1);
    const QList<QBarSet*> sets = bars.front()->barSets();
    QCOMPARE(sets.size(), GroupCount);
    const int today = s.Market.SnP500Data.back().Group;
    for (int g = 0; g < GroupCount; ++g) {
        QCOMPARE(sets[g]->count(), GroupCount);
        QCOMPARE(sets[g]->at(g), s.Profile.SavedGroupRatios[g] * 100);
        QCOMPARE(sets[g]->selectedBars(), g == today ? QList<int>{g} : QList<int>{});
    }
    const QList<QScatterSeries*> marker = SeriesOf<QScatterSeries>(w.SharesView);
    QCOMPARE(marker.size(), 1);
    QCOMPARE(marker.front()->at(0).x(), static_cast<qreal>(today));

    const QList<QLineSeries*> risk = SeriesOf<QLineSeries>(w.RiskView);
    QCOMPARE(risk.size(), 1);
    QCOMPARE(static_cast<std::size_t>(risk.front()->count()), s.Profile.TableDayRisk.size());
    const QList<QScatterSeries*> todayPoint = SeriesOf<QScatterSeries>(w.RiskView);
    QCOMPARE(todayPoint.size(), 1);
    const double todayDate = DateOfIndex(s.Profile.UserParams.DateOfBirth, s.Profile.UserParams.BusinessDaysLeft);
    QCOMPARE(todayPoint.front()->at(0).x(), static_cast<qreal>(charts::DayToMSecs(todayDate)));

    // Every day of the history is a dot of its own group's series.
    const QList<QScatterSeries*> history = SeriesOf<QScatterSeries>(w.HistoryView);
    QCOMPARE(history.size(), GroupCount);
    for (int g = 0; g < GroupCount; ++g) {
        int days = 0;
        for (const TSnP500Day& d : s.Market.SnP500Data) days += d.Group == g && d.Close > 0 ? 1 : 0;
        QCOMPARE(history[g]->count(), days);
    }

    // Every start of the replay once for each plan: a point on a line when it lasted, a mark when
    // it ran out.
    const ReplayResult replay = ReplayHistory(ReplayPlanOf(s.Profile), OldestFirst(s.Market.BasePrices)).Value();
    QVERIFY(replay.Rows.size() > 1);
    // Its legend draws the lines as lines and the marks in their shapes, not every entry as a square.
    QCOMPARE(w.ReplayView->chart()->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
    for (int k = 0; k < ReplayKinds; ++k) {
        const QString name = ReplayKindName(static_cast<ReplayKind>(k));
        int points = 0;
        for (QLineSeries* l : SeriesOf<QLineSeries>(w.ReplayView))
            if (l->name() == name) points += l->count();
        int marks = 0;
        for (QScatterSeries* m : SeriesOf<QScatterSeries>(w.ReplayView))
            if (m->name().startsWith(name + " ran out")) marks += m->count();
        QCOMPARE(marks, replay.Summary.RanOut[static_cast<std::size_t>(k)]);
        QCOMPARE(static_cast<std::size_t>(points + marks), replay.Rows.size());
    }

    // The crises below it: per plan one bar a fall, its worst drawdown and its wealth three years on.
    const CrisesResult crises = ReplayCrises(ReplayPlanOf(s.Profile), OldestFirst(s.Market.BasePrices)).Value();
    QVERIFY(crises.Rows.size() > 1);
    const QList<QBarSeries*> drawdowns = SeriesOf<QBarSeries>(w.CrisesDrawdownView);
    const QList<QBarSeries*> wealth = SeriesOf<QBarSeries>(w.CrisesWealthView);
    QCOMPARE(drawdowns.size(), 1);
    QCOMPARE(wealth.size(), 1);
    QCOMPARE(drawdowns.front()->count(), ReplayKinds);
    for (int k = 0; k < ReplayKinds; ++k) {
        const QBarSet* d = drawdowns.front()->barSets()[k];
        const QBarSet* later = wealth.front()->barSets()[k];
        QCOMPARE(d->label(), QString(ReplayKindName(static_cast<ReplayKind>(k))));
        QCOMPARE(static_cast<std::size_t>(d->count()), crises.Rows.size());
        for (std::size_t n = 0; n < crises.Rows.size(); ++n) {
            const CrisisOutcome& o = crises.Rows[n].Outcomes[static_cast<std::size_t>(k)];
            // In whole percents, so that three labels side by side stay apart.
            QCOMPARE(d->at(static_cast<int>(n)), std::round(o.WorstDrawdown * 100));
            QCOMPARE(later->at(static_cast<int>(n)), std::round(o.WealthLater[1].value_or(0) / crises.Plan.Capital * 100));
        }
    }

    for (QChartView* ev : {w.EvWealthView, w.EvBankruptcyView, w.EvBandsView}) {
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
    QVERIFY(app.rig.s.Results.LastEv.has_value());
    const TEvOutcome& ev = *app.rig.s.Results.LastEv;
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

    // The bands: 10th to 90th and 25th to 75th around the median, today's capital at year 0, the
    // last year's median the run's 50th percentile; every path is in them at this size.
    QCOMPARE(SeriesOf<QAreaSeries>(w.EvBandsView).size(), 2);
    QLineSeries* median = nullptr;
    for (QLineSeries* l : SeriesOf<QLineSeries>(w.EvBandsView))
        if (l->name() == "Median") median = l;
    QVERIFY(median);
    QCOMPARE(median->count(), 1 + static_cast<int>(ev.Bands.Years.size()));
    QCOMPARE(median->at(0).y(), ev.Capital / 1000);
    const auto p50 = static_cast<std::size_t>(PercentileIndex(ev.Sims, 50));
    QCOMPARE(median->at(median->count() - 1).y(), ev.SortedWealth[p50] / 1000);
    QVERIFY2(w.EvBandsView->chart()->title().contains(QStringLiteral("all %1 paths").arg(ev.Sims)),
             qPrintable(w.EvBandsView->chart()->title()));

    // The exports of the EV tabs now hold the run.
    TempDir out;
    w.Tabs->setCurrentWidget(w.EvWealthView->parentWidget());
    QVERIFY(w.ExportCsv(QString::fromStdString((out / "ev.csv").string())));
    QFile csv(QString::fromStdString((out / "ev.csv").string()));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readLine().trimmed(), QByteArray("EV,Capital,Simulations,Business days"));
    QCOMPARE(csv.readLine().split(',').value(2).toInt(), ev.Sims);
    w.Tabs->setCurrentWidget(w.EvBandsView->parentWidget());
    QVERIFY(w.ExportCsv(QString::fromStdString((out / "bands.csv").string())));
    QFile bands(QString::fromStdString((out / "bands.csv").string()));
    QVERIFY(bands.open(QIODevice::ReadOnly));
    QCOMPARE(bands.readAll().count("\r\n"), 4 + static_cast<int>(ev.Bands.Years.size()));
}

// A sample of the paths is named in the title, with how many of how many.
void ChartsWindowTest::todaysShareTabFillsWhenItsRunEnds() {
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    const Session& s = app.rig.s;
    QVERIFY(w.ShareView->chart()->title().startsWith("No explanation yet"));
    w.ButtonExplainShare->click();
    // A second calculation cannot start meanwhile, from here or the main window.
    QVERIFY(!w.ButtonExplainShare->isEnabled());
    QVERIFY(!app.rig.shell->Main().ButtonCalculateEV->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!app.rig.shell->CalculationRunning() && w.ButtonExplainShare->isEnabled(), CalcTimeoutMs);
    QVERIFY(s.Results.LastExplain.has_value());
    const ShareExplainResult& r = *s.Results.LastExplain;
    const int today = s.Market.SnP500Data.back().Group;
    QCOMPARE(r.Group, today);
    QVERIFY(r.TodayGroup);
    QCOMPARE(r.Sims, s.Profile.UserParams.NumSim);
    QCOMPARE(r.StoredSharePercent, s.Profile.GroupRatios[today] * 100);
    QCOMPARE(r.BudgetPercent, s.Profile.UserParams.TodayRisk * 100);
    QTRY_COMPARE(w.ShareSentence->text(), QString::fromStdString(ShareExplainSentence(r)));
    QLineSeries* plain = nullptr;
    QLineSeries* stored = nullptr;
    for (QLineSeries* l : SeriesOf<QLineSeries>(w.ShareView)) {
        if (l->name() == "Running out") plain = l;
        if (l->name().startsWith("Stored share")) stored = l;
    }
    QVERIFY(plain && stored);
    QCOMPARE(static_cast<std::size_t>(plain->count()), r.Points.size());
    for (int i = 0; i < plain->count(); ++i) {
        QCOMPARE(plain->at(i).x(), r.Points[static_cast<std::size_t>(i)].SharePercent);
        QCOMPARE(plain->at(i).y(), r.Points[static_cast<std::size_t>(i)].RuinPercent);
    }
    QCOMPARE(stored->at(0).x(), r.StoredSharePercent);

    // The export of the tab now holds the curve: a header block, a blank line, one row a share.
    TempDir out;
    w.Tabs->setCurrentWidget(w.ShareView->parentWidget());
    QVERIFY(w.ExportCsv(QString::fromStdString((out / "share.csv").string())));
    QFile csv(QString::fromStdString((out / "share.csv").string()));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3 + static_cast<int>(r.Points.size()));
    QCOMPARE(lines[2], QStringLiteral("Share percent,Running out percent,Running out with ProbDeath percent,Stored"));
    QCOMPARE(lines.filter(QRegularExpression(",yes$")).size(), 1);
}

void ChartsWindowTest::bandsChartNamesItsSample() {
    EvChartData data;
    data.Capital = 1000;
    data.Bands.Paths = 400;
    data.Bands.Sims = 1000;
    data.Bands.Years = {{1, 251, {100, 500, 1000, 1500, 2000}}};
    const auto chart = charts::WealthBandsChart(data);
    QCOMPARE(chart->title(), QStringLiteral("Stock wealth by year from today, a fixed sample of 400 of the 1000 "
                                            "paths (ran out: 0)"));
}

// The window's palette colours the charts: a dark one gives a dark background with light text,
// and the lines drawn in the colour of text follow it.
void ChartsWindowTest::chartsFollowTheWindowsPalette() {
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    QPalette dark = w.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 34));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    w.setPalette(dark);
    w.Refresh();
    for (QChartView* view : {w.RiskView, w.SharesView, w.HistoryView}) {
        QCOMPARE(view->chart()->backgroundBrush().color(), QColor(30, 30, 34));
        QCOMPARE(view->chart()->titleBrush().color(), QColor(230, 230, 230));
        for (QAbstractAxis* axis : view->chart()->axes()) QCOMPARE(axis->labelsColor(), QColor(230, 230, 230));
    }
    const QList<QScatterSeries*> marker = SeriesOf<QScatterSeries>(w.SharesView);
    QCOMPARE(marker.size(), 1);
    QCOMPARE(marker.front()->color(), QColor(230, 230, 230));
    // A saved picture keeps the light look.
    const QImage picture = charts::RiskPicture(app.rig.s.Market, app.rig.s.Profile);
    QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::white));
}

namespace {

// CIELAB of an sRGB colour seen through a colour-vision matrix on linear RGB (identity: normal).
std::array<double, 3> SeenLab(const QColor& c, const std::array<double, 9>& m) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double in[3] = {linear(c.redF()), linear(c.greenF()), linear(c.blueF())};
    double rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(m[3 * i] * in[0] + m[3 * i + 1] * in[1] + m[3 * i + 2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

}  // namespace

void ChartsWindowTest::paletteStaysApartForRedGreenBlindness_data() {
    QTest::addColumn<QList<double>>("vision");
    // Full protanopia and deuteranopia (the matrices of Machado, Oliveira and Fernandes, 2009).
    QTest::newRow("normal") << QList<double>{1, 0, 0, 0, 1, 0, 0, 0, 1};
    QTest::newRow("protanopia") << QList<double>{0.152286, 1.052583, -0.204868, 0.114503, 0.786281,
                                                 0.099216, -0.003882, -0.048116, 1.051998};
    QTest::newRow("deuteranopia") << QList<double>{0.367322, 0.860646, -0.227968, 0.280085, 0.672501,
                                                   0.047413, -0.011820, 0.042940, 0.968881};
}

// Neighbouring groups differ by more than a just noticeable difference (about 2.3 in CIELAB),
// the calmest and the wildest by far more, and the two bankruptcy lines by a clear step; a
// green-to-red hue ramp fails all three for these readers.
void ChartsWindowTest::paletteStaysApartForRedGreenBlindness() {
    QFETCH(QList<double>, vision);
    std::array<double, 9> m{};
    std::copy(vision.begin(), vision.end(), m.begin());
    double closest = 1e9;
    for (int g = 0; g + 1 < GroupCount; ++g)
        closest = std::min(closest, Distance(SeenLab(charts::GroupColor(g), m), SeenLab(charts::GroupColor(g + 1), m)));
    QVERIFY2(closest >= 2.3, qPrintable(QString::number(closest)));
    QVERIFY(Distance(SeenLab(charts::GroupColor(0), m), SeenLab(charts::GroupColor(GroupCount - 1), m)) >= 100);
    QVERIFY(Distance(SeenLab(charts::PlainLineColor(), m), SeenLab(charts::WeightedLineColor(), m)) >= 20);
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
    const fs::path file = SaveTarget(out, before, "charts.png");
    QCOMPARE(app.Charts().SavePng(QString::fromStdString(file.string())), saved);
    if (saved) {
        QVERIFY(app.rig.boxes.messages.empty());
        QCOMPARE(fs::is_symlink(file), before == "link");
        const QImage picture(QString::fromStdString(file.string()));
        // Seven charts in two columns.
        QCOMPARE(picture.size(), QSize(2 * charts::ChartCell.width(), 4 * charts::ChartCell.height()));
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

void ChartsWindowTest::exportCsv_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("header");  // the first line written; empty when nothing may be
    QTest::newRow("risk budget into a folder") << "risk" << "nothing" << "Date,Risk budget percent,Today";
    QTest::newRow("shares through a link") << "shares" << "link" << "Group,UPRO percent,Today";
    QTest::newRow("history") << "history" << "nothing" << "Date,Close,Group";
    QTest::newRow("over a pipe") << "history" << "pipe" << "";
    QTest::newRow("into a folder that does not exist") << "risk" << "no folder" << "";
    QTest::newRow("EV before any run") << "ev" << "nothing" << "";
    QTest::newRow("wealth by year before any run") << "bands" << "nothing" << "";
    QTest::newRow("replay") << "replay" << "nothing"
                            << "Business days,Stock capital,Daily expenses,Days of history,Approximate dates";
    QTest::newRow("today's share before any explanation") << "share" << "nothing" << "";
}

void ChartsWindowTest::exportCsv() {
    QFETCH(QString, tab);
    QFETCH(QString, before);
    QFETCH(QString, header);
    LoggedIn app;
    TempDir out;
    const fs::path file = SaveTarget(out, before, "chart.csv");
    ChartsWindow& w = app.Charts();
    const std::map<QString, QWidget*> tabs{{"risk", w.RiskView},
                                           {"ev", w.EvWealthView->parentWidget()},
                                           {"bands", w.EvBandsView->parentWidget()},
                                           {"shares", w.SharesView},
                                           {"history", w.HistoryView},
                                           {"replay", w.ReplayView->parentWidget()},
                                           {"share", w.ShareView->parentWidget()}};
    w.Tabs->setCurrentWidget(tabs.at(tab));
    const bool saved = !header.isEmpty();
    QCOMPARE(app.Charts().ExportCsv(QString::fromStdString(file.string())), saved);
    if (saved) {
        QVERIFY(app.rig.boxes.messages.empty());
        QCOMPARE(fs::is_symlink(file), before == "link");
        QFile csv(QString::fromStdString(file.string()));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(csv.readLine()).trimmed(), header);
        QVERIFY(!csv.readLine().isEmpty());  // at least one row of numbers
        // The replay tab shows the crises too: their block follows the replay's.
        if (tab == "replay") QVERIFY(csv.readAll().contains("\r\n\r\nPeak,Trough,Fall percent,Plan,"));
        return;
    }
    QCOMPARE(fs::exists(file), before == "pipe");
    if (before == "pipe") QVERIFY(fs::is_fifo(file));
    QCOMPARE(app.rig.boxes.messages.size(), std::size_t{1});
    const std::string& message = app.rig.boxes.messages.front();
    // Before its run a tab names the button that makes what it shows; else the file is named.
    const std::string button = tab == "ev" || tab == "bands" ? "Calculate EV" : tab == "share" ? "Explain today's share" : "";
    QVERIFY2(message.find(button.empty() ? file.string() : button) != std::string::npos, message.c_str());
}

void ChartsWindowTest::exportButtonAsksForTheFile() {
    LoggedIn app;
    TempDir out;
    const fs::path file = out / "asked.csv";
    QStringList offered;
    app.Charts().askCsvFile = [&](const QString& suggested) {
        offered << suggested;
        return offered.size() == 1 ? QString() : QString::fromStdString(file.string());
    };
    app.Charts().Tabs->setCurrentWidget(app.Charts().SharesView);
    app.Charts().ButtonExportCsv->click();  // cancelled: nothing is written
    QVERIFY(!fs::exists(file));
    app.Charts().ButtonExportCsv->click();
    QCOMPARE(offered, (QStringList{"upro-shares.csv", "upro-shares.csv"}));
    QVERIFY(fs::file_size(file) > 0);
    QVERIFY(app.rig.boxes.messages.empty());
    // Before any EV the EV tab has nothing to export: it says so without asking for a file.
    app.Charts().Tabs->setCurrentWidget(app.Charts().EvWealthView->parentWidget());
    app.Charts().ButtonExportCsv->click();
    QCOMPARE(offered.size(), 2);
    QCOMPARE(app.rig.boxes.messages.size(), std::size_t{1});
    QVERIFY(app.rig.boxes.messages.front().find("Calculate EV") != std::string::npos);
}

// The EV run keeps its bands as the plan of its day; "Record today's capital..." a day later puts
// the capital on that plan's chart, below every band here.
void ChartsWindowTest::recordedCapitalIsDrawnOnThePlanOfTheEvRun() {
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    MainWindow& m = app.rig.shell->Main();
    QVERIFY2(w.PlanStatusView->chart()->title().contains("keeps no plan yet"), qPrintable(w.PlanStatusView->chart()->title()));
    m.ButtonCalculateEV->click();
    QTRY_VERIFY_WITH_TIMEOUT(!app.rig.shell->CalculationRunning() && m.ButtonCalculateEV->isEnabled(), CalcTimeoutMs);
    QTRY_COMPARE(SeriesOf<QAreaSeries>(w.PlanStatusView).size(), 2);
    QCOMPARE(SeriesOf<QScatterSeries>(w.PlanStatusView).front()->count(), 0);

    const double later = Today() + 40;
    app.rig.s.Run.NowSource = [later] { return later + 0.5; };
    double offered = -1;
    app.rig.shell->askRecordedStocks = [&](double suggested) {
        offered = suggested;
        return std::optional<double>(1.0);
    };
    m.ActionRecordCapital->trigger();
    QCOMPARE(offered, app.rig.s.Profile.UserParams.StocksCapital);
    QVERIFY(app.rig.boxes.messages.empty());
    QCOMPARE(TempDir::Read(app.rig.s.Profile.ProfileDir() / CapitalRecordsFileName), FormatDateDMY(later) + " 1.00\r\n");
    const QList<QScatterSeries*> recorded = SeriesOf<QScatterSeries>(w.PlanStatusView);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.front()->count(), 1);
    QCOMPARE(recorded.front()->at(0).y(), 0.001);
    QVERIFY2(w.PlanStatusView->chart()->title().contains("at the 0th percentile"), qPrintable(w.PlanStatusView->chart()->title()));

    // No profile holds more than the largest amount: such a capital is refused, the file kept.
    app.rig.shell->askRecordedStocks = [](double) { return std::optional<double>(1e13); };
    m.ActionRecordCapital->trigger();
    QCOMPARE(app.rig.boxes.messages, (std::vector<std::string>{"The capital to record is an amount from 0 to 1000000000000."}));
    QCOMPARE(TempDir::Read(app.rig.s.Profile.ProfileDir() / CapitalRecordsFileName), FormatDateDMY(later) + " 1.00\r\n");
}

// 1366 x 768 pixels at a scale of 1.25 leave some 1092 x 614 points, a window's title bar and a
// task bar taken off that: every tab, the stacked ones too, must fit into it whole.
void ChartsWindowTest::fitsALaptopScreenAtAScaleOf125() {
    LoggedIn app;
    ChartsWindow& w = app.Charts();
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    QVERIFY2(least.width() <= 1092 && least.height() <= 560,
             qPrintable(QString("at least %1 x %2").arg(least.width()).arg(least.height())));
}

// A fall near the end of the series: its walks end before three years, which draws a bar of 0,
// the height of "ran out"; its column says that the series ends there instead.
void ChartsWindowTest::crisisWhoseWalkEndsSoonerIsNotShownAsRanOut() {
    CrisesResult r;
    r.Plan.Capital = 1000;
    for (const bool ends : {false, true}) {
        CrisisRow row;
        row.Fall.PeakDate = StrToDateDMY(ends ? "06.09.1999" : "06.09.1929");
        for (CrisisOutcome& o : row.Outcomes) o.WealthLater = {500.0, ends ? std::nullopt : std::optional<double>(0.0)};
        r.Rows.push_back(row);
    }
    const std::unique_ptr<QChart> chart = charts::CrisesWealthChart(r);
    const auto axes = chart->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    auto* x = qobject_cast<QBarCategoryAxis*>(axes.front());
    QVERIFY(x);
    QCOMPARE(x->categories(), (QStringList{"1929", "1999\n(series ends)"}));
}

// The labels of a log-scale axis group their thousands as the program's other figures do, in any
// language of the desktop.
void ChartsWindowTest::logScaleLabelsGroupThousands() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    HistoryByGroup history;
    for (int day = 0; day < 400; ++day) history[day % GroupCount].push_back({40000.0 + day * 30, 20.0 * std::pow(1.02, day)});
    QChartView view(charts::HistoryChart(history).release());
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    QStringList labels;
    for (QGraphicsItem* item : view.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) labels << text->toPlainText();
    QLocale::setDefault(before);
    QVERIFY2(labels.contains("1,000"), qPrintable(labels.join(" | ")));
    QVERIFY2(labels.contains("10,000"), qPrintable(labels.join(" | ")));
    QVERIFY2(!labels.contains("1000") && !labels.contains("1.000"), qPrintable(labels.join(" | ")));
}

QTEST_MAIN(ChartsWindowTest)
#include "ChartsWindowTest.moc"
