// morv-cli --plot as built: run as a separate program with no display, on a copy of the
// installation; the picture it writes must decode, and a file it cannot write must be named.
#include <QImage>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <sys/stat.h>

#include "support/TempDir.h"

using morv::test::TempDir;
namespace fs = std::filesystem;

namespace {

struct Run {
    int code = -1;
    QString err;
};

class Installation {
public:
    Installation() {
        const fs::path install = MORV_INSTALL_DIR;
        for (const char* data : {"Prices", "Prob_Death"}) fs::create_directory_symlink(install / data, home / data);
        for (const char* file : {"SNP_500.txt", "price_i.txt"}) fs::copy_file(install / file, home / file);
    }
    Run Cli(QStringList args) const {
        args << "--home" << QString::fromStdString(home.path().string()) << "--today" << "20.12.2026" << "--seed"
             << "5" << "--threads" << "2";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display of any kind: the picture must be drawn without one.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((fs::path(MORV_INSTALL_DIR) / "morv-cli").string()), args);
        if (!p.waitForFinished(120000)) return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
    }
    TempDir home;
};

}  // namespace

class CliPlotTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void plotAfterTheRun_data();
    void plotAfterTheRun();

private:
    Installation install_;
};

void CliPlotTest::initTestCase() {
    // An 82-year-old with enough money: short runs.
    const Run r = install_.Cli({"new-user", "--name", "Ed", "--born", "01.01.1944", "--stocks", "1000000", "--expenses",
                                "2000", "--sims", "1000"});
    QCOMPARE(r.code, 0);
}

void CliPlotTest::plotAfterTheRun_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("charts");  // one above the other
    QTest::newRow("ev") << QStringList{"ev", "--profile", "Ed"} << "ev.png" << 0 << 3;
    QTest::newRow("recalc-risks") << QStringList{"recalc-risks", "--profile", "Ed", "--yes"} << "risks.png" << 0 << 2;
    QTest::newRow("replay") << QStringList{"replay", "--profile", "Ed"} << "replay.png" << 0 << 1;
    QTest::newRow("folder missing") << QStringList{"ev", "--profile", "Ed"} << "no-such-folder/ev.png" << 1 << 0;
    // A pipe stands for a device such as /dev/full: refused before the run, and kept.
    QTest::newRow("over a pipe") << QStringList{"ev", "--profile", "Ed"} << "pipe" << 1 << 0;
    QTest::newRow("replay over a pipe") << QStringList{"replay", "--profile", "Ed"} << "pipe" << 1 << 0;
}

void CliPlotTest::plotAfterTheRun() {
    QFETCH(QStringList, command);
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(int, charts);
    TempDir out;
    const fs::path target = out / file.toStdString();
    const QString path = QString::fromStdString(target.string());
    const bool pipe = file == "pipe";
    if (pipe) QCOMPARE(::mkfifo(target.c_str(), 0644), 0);
    const Run r = install_.Cli(command << "--plot" << path);
    QCOMPARE(r.code, code);
    if (code != 0) {
        QCOMPARE(fs::is_fifo(target), pipe);
        if (pipe) QVERIFY2(r.err.contains("Nothing was run."), qPrintable(r.err));
        if (!pipe) QVERIFY(!fs::exists(target));
        QVERIFY2(r.err.contains(path), qPrintable(r.err));
        return;
    }
    const QImage picture(path);
    QVERIFY(!picture.isNull());
    // The charts one above the other, each 900 x 520.
    QCOMPARE(picture.size(), QSize(900, 520 * charts));
}

QTEST_GUILESS_MAIN(CliPlotTest)
#include "CliPlotTest.moc"
