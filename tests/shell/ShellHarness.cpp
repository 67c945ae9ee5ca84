#include "ShellHarness.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

#include "market/Advice.h"
#include "model/Dates.h"
#include "support/StoredProfile.h"

namespace morv::test {

namespace fs = std::filesystem;

TempInstallation::TempInstallation() {
    for (const auto& entry : fs::directory_iterator(MORV_INSTALL_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "Profiles" || name == "startup.ini" || entry.path().extension() == ".stamp") continue;
        fs::copy(entry.path(), dir_ / name, fs::copy_options::recursive);
    }
}

ShellRig::ShellRig() : s(install.Home(), install.Home(), none) {
    shell = std::make_unique<Shell>(s, boxes);
    shell->endApplication = [] {};
}

bool ShellRig::TakeOldHistoryWarning() {
    const auto at = std::find(boxes.messages.begin(), boxes.messages.end(), OldHistoryWarning(s));
    if (at == boxes.messages.end()) return false;
    boxes.messages.erase(at);
    return true;
}

std::string OldHistoryWarning(const Session& s) { return AdviceAgeWarning(s.Market.SnP500Data, s.Run.Today(), s.Install.ReadmeName()).value_or(""); }

void ShellRig::AddProfile(const std::string& name, double dateOfBirth, double startDate, std::size_t tableDays) {
    TParameter p;
    p.ScreenName = name;
    p.DateOfBirth = dateOfBirth;
    p.StartDate = startDate;
    p.TargetRisk = 0.05;
    p.TodayRisk = 0.05;
    p.StocksCapital = 20000;
    p.GoldCapital = 2000;
    p.MonthlyExpences = 20;
    p.NumSim = 1000;
    p.IsBankruptcy = true;
    p.UPROBankr = 50000;
    GroupArray ratios{};
    for (int i = 0; i < GroupCount; ++i) ratios[i] = 1.0 - i / 25.0;
    StoreProfile(install.Home(), p, TArrayReal(tableDays, 0.04), &ratios);
}

void ShellRig::CopyBundledProfile(const std::string& name) {
    const fs::path to = install.Home() / "Profiles" / name;
    fs::create_directories(to.parent_path());
    fs::copy(fs::path(MORV_INSTALL_DIR) / "Profiles" / name, to, fs::copy_options::recursive);
}

ModalScript::ModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
}

void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (steps_.empty() || modal->objectName().toStdString() != steps_.front().dialog) {
        // What the script did left its dialog open: close it, so that the test fails at once.
        if (modal == lastActed_ && sinceActed_.elapsed() > 1000) modal->close();
        return;
    }
    const Step step = steps_.front();
    steps_.pop_front();
    seen.push_back(step.dialog);
    lastActed_ = modal;
    sinceActed_.start();
    if (auto* login = modal->findChild<QPushButton*>("ButtonLogin")) loginEnabled.push_back(login->isEnabled());
    if (auto* hint = modal->findChild<QLabel*>("LabelHint")) {
        hints.push_back(hint->text().toStdString());
        hintFits.push_back(modal->rect().contains(hint->geometry()) && hint->height() >= hint->heightForWidth(hint->width()));
    }
    if (auto* list = modal->findChild<QListWidget*>("ListBox1")) {
        listSelection.push_back(list->currentRow());
        listTexts.emplace_back();
        for (int i = 0; i < list->count(); ++i) listTexts.back().push_back(list->item(i)->text().toStdString());
        if (step.selectRow >= 0) list->setCurrentRow(step.selectRow);
    }
    if (!step.keys.empty()) {
        for (int key : step.keys) QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key(key));
        return;
    }
    if (step.doubleClickRow >= 0) {
        auto* list = modal->findChild<QListWidget*>("ListBox1");
        const QRect row = list->visualItemRect(list->item(step.doubleClickRow));
        // The click, then the double-click event itself: the test's synthetic clicks carry no
        // timing from which the platform could make one.
        const QPoint at = row.center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &twice);
        return;
    }
    if (step.button.empty()) {
        modal->close();
        return;
    }
    if (auto* b = modal->findChild<QPushButton*>(QString::fromStdString(step.button))) b->click();
}

double Today() { return std::floor(SystemNow()); }

}  // namespace morv::test
