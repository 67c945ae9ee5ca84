#pragma once
// The typed-character filters of the edit fields and of the quote grid.
#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;
class QString;

namespace morv {

inline constexpr char16_t CharBackspace = 8;
inline constexpr char16_t CharEnter = 13;
inline constexpr char16_t CharDel = 127;

// Each filter gets the typed character and the field's whole text and returns the character
// to type instead (often the same one), or nullopt to drop it.
using CharFilter = std::function<std::optional<char16_t>(char16_t typed, const QString& text)>;

// Digits, Backspace and 127 only.
std::optional<char16_t> DigitFilter(char16_t typed, const QString& text);
// As DigitFilter, plus one decimal point: "," or "." becomes "." while the text has no "." yet.
std::optional<char16_t> DecimalFilter(char16_t typed, const QString& text);
// The quote grid's cells: Enter passes (the grid commits on it), "," and "." become ".".
std::optional<char16_t> GridFilter(char16_t typed, const QString& text);

// The character a key press types, with Ctrl+letter giving its control character (Ctrl+C is 3);
// nullopt for keys that type nothing (arrows, Delete, Tab, function keys).
std::optional<char16_t> TypedChar(const QKeyEvent& event);

// Applies a CharFilter to the key presses of the widgets it is installed on. A replaced
// character is typed as a key press of its own; onEnter runs before Enter takes its course.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(CharFilter filter, QObject* parent, std::function<void()> onEnter = {});
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CharFilter filter_;
    std::function<void()> onEnter_;
};

// Installs filter on edit (a QLineEdit); the filter object belongs to the edit.
void InstallKeyFilter(QObject* edit, CharFilter filter);

}  // namespace morv
