#include "shell/LogView.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "model/Dates.h"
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
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    for (QLabel* panel : {time_, message_}) panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(time_);
    addWidget(message_, 1);
}

QString ElapsedText(double now, double start) {
    int h = 0, m = 0, sec = 0;
    DecodeTime(now - start, h, m, sec);
    return TwoDigits(h) + u':' + TwoDigits(m) + u':' + TwoDigits(sec);
}

}  // namespace morv
