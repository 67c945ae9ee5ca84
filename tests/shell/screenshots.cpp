// Renders the wizard during a new user's first calculation, the main window after it and the
// credits dialog into PNG files: morv_screenshots OUTPUT_DIR. Uses a temporary copy of the bundled installation.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdio>

#include "ShellHarness.h"
#include "shell/CreditsDialog.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/NewUserWizard.h"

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
    w.EditStocks->setText("60000");
    w.EditGold->setText("0");
    w.EditMonthlyExpences->setText("200");
    w.DateTimePicker1->setDate(w.DateTimePicker1->minimumDate().addDays(3000));
    w.CheckBoxAdvanced->setChecked(true);
    w.EditNumSim->setText("2000");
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
    CreditsDialog& credits = rig.shell->Credits();
    credits.show();
    QTest::qWait(200);
    return Save(&credits, out + "/credits.png") ? 0 : 1;
}
