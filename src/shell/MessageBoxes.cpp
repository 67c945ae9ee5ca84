#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "shell/QtText.h"

namespace morv {

namespace {
QWidget* Parent() { return QApplication::activeWindow(); }
const QString Title = QStringLiteral("Morv");
const QString QuitWithoutSavingText = QStringLiteral("Quit Without Saving");
const QString StayOpenText = QStringLiteral("Stay Open");
}  // namespace

void QtMessageBoxes::Message(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, Title, ToQ(text), QMessageBox::Ok, Parent());
    box.exec();
}

void QtMessageBoxes::Error(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Title, ToQ(text), QMessageBox::Ok, Parent());
    box.exec();
}

void QtMessageBoxes::ErrorYes(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Title, ToQ(text), QMessageBox::Yes, Parent());
    box.exec();
}

bool QtMessageBoxes::YesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption.empty() ? Title : ToQ(caption), ToQ(text),
                    QMessageBox::Yes | QMessageBox::No, Parent());
    return box.exec() == QMessageBox::Yes;
}

bool QtMessageBoxes::QuitWithoutSaving(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, Title, ToQ(text), QMessageBox::NoButton, Parent());
    QPushButton* quit = box.addButton(QuitWithoutSavingText, QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(StayOpenText, QMessageBox::RejectRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == quit;
}

}  // namespace morv
