#pragma once
// The log of a window (Memo1) and its status bar with the elapsed-time and message panels.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <string>

namespace morv {

// Read-only, both scroll bars, lines appended at the end. Ctrl+A selects everything.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent);
    void AppendLine(const std::string& text);
    void ClearLog();
    QStringList Lines() const;

private:
    int lineCount_ = 0;
};

// Two panels: the time (80 pixels, centred), then the message panel (at least 50 pixels); while
// a calculation runs, its share done and time left, and the Stop button, at the right end.
class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);
    void SetTimeText(const QString& text) { time_->setText(text); }
    void SetMessage(const QString& text) { message_->setText(text); }
    void SetProgressText(const QString& text) { progress_->setText(text); }
    // Shows or hides the progress panel and the Stop button.
    void SetRunning(bool running);
    QString TimeText() const { return time_->text(); }
    QString Message() const { return message_->text(); }
    QString ProgressText() const { return progress_->text(); }

    QPushButton* ButtonStop;

private:
    QLabel* time_;
    QLabel* message_;
    QLabel* progress_;
};

// "42 % done" and, once it can be estimated, ", about 1:55 left".
QString ProgressText(double share, double elapsedSeconds);

// The elapsed time (hours beyond whole days, minutes, seconds) between two date-times.
QString ElapsedText(double now, double start);

}  // namespace morv
