// Renders the wizard during a new user's first calculation, the main window after it, the
// charts window's tabs (EV, wealth by year, replay, today's share), the credits dialog, the main window logged in as Demo and the first dialog into PNG files: morv_screenshots OUTPUT_DIR.
// Uses temporary copies of the bundled installation.
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cstdio>

#include "ShellHarness.h"
#include "shell/ChartsWindow.h"
#include "shell/CreditsDialog.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/NewUserWizard.h"
#include "shell/ProfileDialogs.h"
#include "shell/QtText.h"
#include "model/ProfileStore.h"

using namespace morv;
using namespace morv::test;

namespace {
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

bool Save(QWidget* w, const QString& file) {
    const bool ok = w->grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// The main window logged in as the bundled profile Demo, with today's advice asked for.
bool SaveDemo(const QString& out) {
    ShellRig rig;
    rig.CopyBundledProfile("Demo");
    ModalScript script(Steps{{"FormProfile", "ButtonLogin"}, {"FormLogin", "Button2"}});
    if (rig.shell->Start() != StartOutcome::Login) return false;
    MainWindow& m = rig.shell->Main();
    rig.boxes.answers = {true};
    m.ButtonTodayUPRO->click();
    QTest::qWait(500);
    return Save(&m, out + "/demo.png");
}

// The first dialog of an installation that holds the Demo profile.
bool SaveFirstStart(const QString& out) {
    ShellRig rig;
    rig.CopyBundledProfile("Demo");
    // The programs of the bundled installation, whose manual lies beside them.
    rig.s.Install.SetProgramDir(MORV_INSTALL_DIR);
    ListProfiles(rig.s.Install, rig.s.Profile);
    ProfileChooser chooser(true, nullptr, ToQ(rig.shell->FirstStartHint()));
    chooser.show();
    QTest::qWait(200);
    return Save(&chooser, out + "/first-start.png");
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: morv_screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    ShellRig rig;
    ModalScript script(Steps{{"FormProfile", "ButtonNewUser"}});
    if (rig.shell->Start() != StartOutcome::NewUser) return 1;
    NewUserWizard& w = *rig.shell->Wizard();
    w.EditScreenName->setText("Investor");
    w.Fields.EditStocks->setText("60000");
    w.Fields.EditGold->setText("0");
    w.Fields.EditMonthlyExpences->setText("200");
    w.DateTimePicker1->setDate(w.DateTimePicker1->minimumDate().addDays(3000));
    w.Fields.CheckBoxAdvanced->setChecked(true);
    w.Fields.EditNumSim->setText("2000");
    w.ButtonAddUser->click();
    WaitFor([&] { return w.Memo1->Lines().size() > 12 || !rig.shell->CalculationRunning(); }, 60000);
    QTest::qWait(200);
    if (!Save(&w, out + "/new-user.png")) return 1;
    MainWindow& m = rig.shell->Main();
    if (!WaitFor([&] { return m.isVisible() && m.ButtonCalculateEV->isEnabled(); }, 300000)) return 1;
    // One more calculation in the main window, so that its log and status line show something.
    m.ButtonCalculateEV->click();
    WaitFor([&] { return !rig.shell->CalculationRunning(); }, 300000);
    QTest::qWait(1500);
    if (!Save(&m, out + "/main-window.png")) return 1;
    // The charts of the same session, on the tab of the EV run.
    m.ButtonCharts->click();
    ChartsWindow& charts = rig.shell->Charts();
    charts.Tabs->setCurrentIndex(1);
    QTest::qWait(300);
    if (!Save(&charts, out + "/charts.png")) return 1;
    charts.Tabs->setCurrentWidget(charts.EvBandsView->parentWidget());
    QTest::qWait(300);
    if (!Save(&charts, out + "/charts-bands.png")) return 1;
    // The replay with its crises below, then the explanation of today's share once it has run.
    charts.Tabs->setCurrentWidget(charts.ReplayView->parentWidget());
    QTest::qWait(300);
    if (!Save(&charts, out + "/charts-replay.png")) return 1;
    charts.Tabs->setCurrentWidget(charts.ShareView->parentWidget());
    charts.ButtonExplainShare->click();
    WaitFor([&] { return !rig.shell->CalculationRunning(); }, 300000);
    QTest::qWait(500);
    if (!Save(&charts, out + "/charts-share.png")) return 1;
    CreditsDialog& credits = rig.shell->Credits();
    credits.show();
    QTest::qWait(200);
    if (!Save(&credits, out + "/credits.png")) return 1;
    return SaveDemo(out) && SaveFirstStart(out) ? 0 : 1;
}
