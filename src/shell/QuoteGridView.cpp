#include "shell/QuoteGridView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "shell/KeyFilters.h"
#include "shell/Widgets.h"

namespace morv {

namespace {

bool IsFixed(int row, int col) { return row == 0 || col == 0; }

// Cell editors are line edits with the grid's key filter; the grid learns of each one.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(QuoteGridView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (QObject* f = grid_->KeyFilterObject()) editor->installEventFilter(f);
        grid_->EditorOpened(editor, index.row(), index.column());
        return editor;
    }
    // A refill while the editor is open shows the stored value in the editor as well.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (e->text() != text) e->setText(text);
    }

private:
    QuoteGridView* grid_;
};

}  // namespace

QuoteGridView::QuoteGridView(QWidget* parent) : QTableWidget(Rows, Columns, parent) {
    setObjectName("StringGrid1");
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(16);
    verticalHeader()->setDefaultSectionSize(16);
    horizontalHeader()->setDefaultSectionSize(55);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The column widths are narrow: a compact font and padding keep "dd.mm.yyyy" whole.
    setFont(PixelFont(11));
    setStyleSheet("QTableView::item { padding: 0px 1px; }");
    setTextElideMode(Qt::ElideNone);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new CellDelegate(this));
    const QBrush fixedBrush = palette().button();
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem;
            if (IsFixed(r, c)) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedBrush);
            } else if (c <= 2) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            } else {
                item->setFlags(Qt::ItemIsEnabled);
            }
            setItem(r, c, item);
        }
    }
    setCurrentCell(1, 1);
}

void QuoteGridView::UseKeyFilter(QObject* filter) {
    keyFilter_ = filter;
    installEventFilter(filter);
}

QString QuoteGridView::CellText(int row, int col) const {
    if (editor_ && editorRow_ == row && editorCol_ == col) return editor_->text();
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void QuoteGridView::SetCellText(int row, int col, const QString& text) {
    if (QTableWidgetItem* it = item(row, col)) it->setText(text);
    // An open editor would otherwise keep a rejected text (the item's text did not change, so the
    // view does not refresh it) and hand it to the cell when it closes.
    if (editor_ && editorRow_ == row && editorCol_ == col && editor_->text() != text) editor_->setText(text);
}

void QuoteGridView::EditorOpened(QLineEdit* editor, int row, int col) {
    editor_ = editor;
    editorRow_ = row;
    editorCol_ = col;
    if (editBegins) editBegins(row, col, item(row, col)->text());
}

bool QuoteGridView::MaySelect(const QModelIndex& index) {
    if (!index.isValid() || IsFixed(index.row(), index.column())) return false;
    if (index == currentIndex()) return true;
    return selectCell ? selectCell(index.row(), index.column()) : true;
}

void QuoteGridView::mousePressEvent(QMouseEvent* event) {
    if (!MaySelect(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

QModelIndex QuoteGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    return MaySelect(next) ? next : currentIndex();
}

}  // namespace morv
