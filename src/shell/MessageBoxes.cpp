#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "shell/QtText.h"

namespace morv {

namespace {
QWidget* Parent() { return QApplication::activeWindow(); }
const QString Title = QStringLiteral("Morv");
}  // namespace

void QtMessageBoxes::Message(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, Title, ToQ(text), QMessageBox::Ok, Parent());
    box.exec();
}

void QtMessageBoxes::Error(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Title, ToQ(text), QMessageBox::Ok, Parent());
    box.exec();
}

bool QtMessageBoxes::YesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption.empty() ? Title : ToQ(caption), ToQ(text),
                    QMessageBox::Yes | QMessageBox::No, Parent());
    return box.exec() == QMessageBox::Yes;
}

}  // namespace morv
