#include "shell/LogView.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "model/Dates.h"
#include "model/ProgressShare.h"
#include "shell/KeyFilters.h"
#include "shell/QtText.h"

namespace morv {

namespace {
constexpr char16_t CharSelectAll = 1;

// Ctrl+A types character 1: select the whole log and drop the character; leave others alone.
class SelectAllFilter : public QObject {
public:
    explicit SelectAllFilter(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto typed = TypedChar(static_cast<const QKeyEvent&>(*event));
        if (!typed || *typed != CharSelectAll) return false;
        memo_->selectAll();
        return true;
    }

private:
    QPlainTextEdit* memo_;
};

QString TwoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }
}  // namespace

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("Memo1");
    setReadOnly(true);
    // Long lines (the history's age warning) wrap, so that none needs scrolling sideways.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    installEventFilter(new SelectAllFilter(this));
}

void LogView::AppendLine(const std::string& text) {
    // A cursor of our own, because the widget's append skips a new line while the text is empty.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (lineCount_ > 0) cursor.insertBlock();
    cursor.insertText(ToQ(text));
    ++lineCount_;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::ClearLog() {
    clear();
    lineCount_ = 0;
}

QStringList LogView::Lines() const {
    if (lineCount_ == 0) return {};
    return toPlainText().split(u'\n');
}

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar1");
    setSizeGripEnabled(false);
    time_ = new QLabel(this);
    time_->setObjectName("StatusPanelTime");
    time_->setFixedWidth(80);
    time_->setAlignment(Qt::AlignCenter);
    message_ = new QLabel(this);
    message_->setObjectName("StatusPanelMessage");
    message_->setMinimumWidth(50);
    progress_ = new QLabel(this);
    progress_->setObjectName("StatusPanelProgress");
    for (QLabel* panel : {time_, message_, progress_}) panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ButtonStop = new QPushButton("Stop", this);
    ButtonStop->setObjectName("ButtonStop");
    ButtonStop->setToolTip("Stops the calculation (Esc); nothing of it is stored.");
    addWidget(time_);
    addWidget(message_, 1);
    addPermanentWidget(progress_);
    addPermanentWidget(ButtonStop);
    SetRunning(false);
}

void StatusLine::SetRunning(bool running) {
    progress_->setVisible(running);
    ButtonStop->setVisible(running);
    ButtonStop->setEnabled(running);
    if (!running) progress_->clear();
}

QString ProgressText(double share, double elapsedSeconds) {
    QString text = QString::number(static_cast<int>(share * 100)) + QStringLiteral(" % done");
    if (const auto left = SecondsLeft(share, elapsedSeconds)) {
        const int total = static_cast<int>(*left + 0.5);
        text += QStringLiteral(", about %1:%2 left").arg(total / 60).arg(total % 60, 2, 10, QChar(u'0'));
    }
    return text;
}

QString ElapsedText(double now, double start) {
    int h = 0, m = 0, sec = 0;
    DecodeTime(now - start, h, m, sec);
    return TwoDigits(h) + u':' + TwoDigits(m) + u':' + TwoDigits(sec);
}

}  // namespace morv
