// morv-cli --plot as built: run as a separate program with no display, on a copy of the
// installation; the picture it writes must decode, and a file it cannot write must be named.
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>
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
        // Nor a runtime folder, as under su or a service: Qt notes that on stderr unless kept quiet.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) env.remove(name);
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
    QTest::newRow("crises") << QStringList{"replay", "--profile", "Ed", "--crises"} << "crises.png" << 0 << 2;
    QTest::newRow("crises as SVG") << QStringList{"replay", "--crises", "--profile", "Ed"} << "crises.svg" << 0 << 2;
    QTest::newRow("folder missing") << QStringList{"ev", "--profile", "Ed"} << "no-such-folder/ev.png" << 1 << 0;
    // A pipe stands for a device such as /dev/full: refused before the run, and kept.
    QTest::newRow("over a pipe") << QStringList{"ev", "--profile", "Ed"} << "pipe" << 1 << 0;
    QTest::newRow("replay over a pipe") << QStringList{"replay", "--profile", "Ed"} << "pipe" << 1 << 0;
    // The name says the format.
    QTest::newRow("ev as SVG") << QStringList{"ev", "--profile", "Ed"} << "ev.svg" << 0 << 3;
    QTest::newRow("replay as SVG") << QStringList{"replay", "--profile", "Ed"} << "Replay.SVG" << 0 << 1;
    QTest::newRow("risks as PNG in capitals") << QStringList{"recalc-risks", "--profile", "Ed", "--yes"} << "R.PNG" << 0 << 2;
    QTest::newRow("a format not drawn") << QStringList{"ev", "--profile", "Ed"} << "ev.jpg" << 1 << 0;
    QTest::newRow("no extension") << QStringList{"replay", "--profile", "Ed"} << "replay" << 1 << 0;
    // On the plan the ev rows above kept.
    QTest::newRow("status") << QStringList{"status", "--profile", "Ed"} << "status.png" << 0 << 1;
    QTest::newRow("status as SVG") << QStringList{"status", "--profile", "Ed"} << "status.svg" << 0 << 1;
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
        const bool named = file.endsWith(".png") || file.endsWith(".svg");
        if (pipe || !named) QVERIFY2(r.err.contains("Nothing was run."), qPrintable(r.err));
        if (!named) QVERIFY2(r.err.contains("name it .png or .svg"), qPrintable(r.err));
        if (!pipe) QVERIFY(!fs::exists(target));
        QVERIFY2(r.err.contains(path), qPrintable(r.err));
        return;
    }
    // Only morv-cli's own lines: none of Qt's notes.
    QVERIFY2(!r.err.contains("QStandardPaths") && !r.err.contains("qt."), qPrintable(r.err));
    // The charts one above the other, each 900 x 520.
    const QSize size(900, 520 * charts);
    if (file.endsWith(".svg", Qt::CaseInsensitive)) {
        QFile svg(path);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY2(svg.read(200).contains("<svg"), "not an SVG document");
        const QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox().size(), size);
        return;
    }
    QFile png(path);
    QVERIFY(png.open(QIODevice::ReadOnly));
    QCOMPARE(png.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    const QImage picture(path);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), size);
}

QTEST_GUILESS_MAIN(CliPlotTest)
#include "CliPlotTest.moc"
