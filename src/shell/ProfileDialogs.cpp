#include "shell/ProfileDialogs.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/QtText.h"
#include "shell/Widgets.h"

namespace morv {

namespace {
void MakeFixedDialog(QDialog* d, const char* name, const char* caption, QSize size) {
    d->setObjectName(name);
    d->setWindowTitle(caption);
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    d->setFixedSize(size);
    d->setModal(true);
}
}  // namespace

ProfileChooser::ProfileChooser(bool haveProfiles, QWidget* parent, const QString& hint) : QDialog(parent) {
    MakeFixedDialog(this, "FormProfile", "Choose Profile", QSize(300, 150));
    ButtonNewUser = MakeButton(this, "ButtonNewUser", "New User");
    ButtonLogin = MakeButton(this, "ButtonLogin", "Login");
    // The hint fits under the buttons within the dialog's fixed size.
    const int buttonHeight = hint.isEmpty() ? 40 : 32;
    for (QPushButton* b : {ButtonNewUser, ButtonLogin}) {
        b->setFont(PixelFont(16, true));
        b->setFixedHeight(buttonHeight);
    }
    LabelHint = new QLabel(hint, this);
    LabelHint->setObjectName("LabelHint");
    LabelHint->setFont(PixelFont(11));
    LabelHint->setWordWrap(true);
    LabelHint->setAlignment(Qt::AlignCenter);
    LabelHint->setVisible(!hint.isEmpty());
    ButtonLogin->setEnabled(haveProfiles);
    QPushButton* usual = haveProfiles ? ButtonLogin : ButtonNewUser;
    SetEnterButtons({ButtonNewUser, ButtonLogin}, usual);
    usual->setFocus();
    auto* column = new QVBoxLayout(this);
    if (hint.isEmpty()) {
        column->setContentsMargins(40, 20, 40, 20);
        column->setSpacing(14);
    } else {
        column->setContentsMargins(20, 8, 20, 6);
        column->setSpacing(6);
    }
    column->addWidget(ButtonNewUser);
    column->addWidget(ButtonLogin);
    column->addWidget(LabelHint);
    connect(ButtonNewUser, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ButtonLogin, &QPushButton::clicked, this, [this] { done(mrOk); });
}

ProfileListDialog::ProfileListDialog(const std::vector<std::string>& names, QWidget* parent) : QDialog(parent) {
    MakeFixedDialog(this, "FormLogin", "Choose profile", QSize(300, 320));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFont(PixelFont(16, true));
    for (const std::string& n : names) {
        auto* item = new QListWidgetItem(ToQ(n), ListBox1);
        item->setSizeHint(QSize(0, 20));
    }
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    Button1 = MakeButton(this, "Button1", "Back");
    Button2 = MakeButton(this, "Button2", "Ok");
    auto* column = new QVBoxLayout(this);
    column->addWidget(ListBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);
    SetEnterButtons({Button1, Button2}, Button2);
    ListBox1->setFocus();
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrAbort); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrOk); });
    // As "Ok" on the profile clicked (the first click selected it).
    connect(ListBox1, &QListWidget::itemDoubleClicked, Button2, &QPushButton::click);
}

int ProfileListDialog::SelectedIndex() const { return ListBox1->currentRow(); }

}  // namespace morv
