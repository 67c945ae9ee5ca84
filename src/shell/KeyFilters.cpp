#include "shell/KeyFilters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace morv {

namespace {
bool IsDigitOrEditKey(char16_t c) { return c == CharBackspace || c == CharDel || (c >= u'0' && c <= u'9'); }

QString TextOf(QObject* watched) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) return edit->text();
    return {};
}
}  // namespace

std::optional<char16_t> DigitFilter(char16_t typed, const QString&) {
    if (IsDigitOrEditKey(typed)) return typed;
    return std::nullopt;
}

std::optional<char16_t> DecimalFilter(char16_t typed, const QString& text) {
    if (IsDigitOrEditKey(typed)) return typed;
    if ((typed == u',' || typed == u'.') && !text.contains(u'.')) return u'.';
    return std::nullopt;
}

std::optional<char16_t> GridFilter(char16_t typed, const QString&) {
    if (typed == CharEnter || IsDigitOrEditKey(typed)) return typed;
    if (typed == u',' || typed == u'.') return u'.';
    return std::nullopt;
}

std::optional<char16_t> TypedChar(const QKeyEvent& event) {
    const int key = event.key();
    // Focus moves are not typing, and the platform's text for Delete must not count as 127.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete) return std::nullopt;
    const auto mods = event.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<char16_t>(key - Qt::Key_A + 1);
    const QString text = event.text();
    if (text.isEmpty()) return std::nullopt;
    return text.at(0).unicode();
}

KeyFilter::KeyFilter(CharFilter filter, QObject* parent, std::function<void()> onEnter)
    : QObject(parent), filter_(std::move(filter)), onEnter_(std::move(onEnter)) {}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Selecting and copying change nothing: the field takes them as usual.
    if (key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy)) return false;
    const auto typed = TypedChar(key);
    if (!typed) return false;
    const auto result = filter_(*typed, TextOf(watched));
    // A dropped Enter still reaches the field, which hands it on to the window's default button.
    if (!result) return *typed != CharEnter;
    if (*result == CharEnter && onEnter_) onEnter_();
    if (*result == *typed) return false;
    QKeyEvent replacement(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*result)));
    QCoreApplication::sendEvent(watched, &replacement);
    return true;
}

void InstallKeyFilter(QObject* edit, CharFilter filter) { edit->installEventFilter(new KeyFilter(std::move(filter), edit)); }

}  // namespace morv
