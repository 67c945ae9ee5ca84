#pragma once
// The quote grid's table: 5 columns and 14 rows whose first row and column are fixed, with a
// hook that may refuse the selection of a cell and that learns when a cell's editing begins.
#include <QPointer>
#include <QTableWidget>
#include <functional>

#include <QLineEdit>

namespace morv {

class QuoteGridView : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 5;
    static constexpr int Rows = 14;

    explicit QuoteGridView(QWidget* parent);

    // Runs before another cell becomes current (by mouse or keys); false refuses it.
    std::function<bool(int row, int col)> selectCell;
    // Runs when the editing of a cell begins, with the cell's text at that moment.
    std::function<void(int row, int col, const QString& text)> editBegins;

    // The text a cell shows now, including what is being typed into it.
    QString CellText(int row, int col) const;
    // Sets the cell's text, and the text of its editor when one is open.
    void SetCellText(int row, int col, const QString& text);
    // The line edit of the cell being edited, if any.
    QLineEdit* Editor() const { return editor_; }

    // The filter of typed characters, for the grid and every cell editor.
    void UseKeyFilter(QObject* filter);
    QObject* KeyFilterObject() const { return keyFilter_; }

    // Used by the cell editor's delegate.
    void EditorOpened(QLineEdit* editor, int row, int col);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool MaySelect(const QModelIndex& index);

    QObject* keyFilter_ = nullptr;
    QPointer<QLineEdit> editor_;
    int editorRow_ = -1;
    int editorCol_ = -1;
};

}  // namespace morv
