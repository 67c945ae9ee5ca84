#include "shell/CreditsDialog.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QMouseEvent>
#include <QUrl>

#include "shell/QtText.h"
#include "shell/Widgets.h"

namespace morv {

namespace {
// Who is credited and which page each label opens.
constexpr CreditLink Links[] = {
    {"LabelIdeaName", "Morv product team", "docs/credits/product-team.html"},
    {"LabelIdeaSite", "Product notes", "docs/credits/product-notes.html"},
    {"LabelMathName1", "Morv research team", "docs/credits/research-team.html"},
    {"LabelMathSite1", "Method notes", "docs/credits/method-notes.html"},
    {"LabelMathName2", "Morv review team", "docs/credits/review-team.html"},
    {"LabelDevName1", "Morv research team", "docs/credits/research-team.html"},
    {"LabelDevName2", "Morv engineering team", "docs/credits/engineering-team.html"},
};

QLabel* Heading(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setFont(PixelFont(13));
    return l;
}
}  // namespace

std::span<const CreditLink> CreditLinks() { return Links; }

LinkLabel::LinkLabel(const CreditLink& link, QWidget* parent) : QLabel(QString::fromLatin1(link.Caption), parent) {
    setObjectName(link.Name);
    QFont f = PixelFont(13);
    f.setUnderline(true);
    setFont(f);
    setStyleSheet("color: blue;");
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

CreditsDialog::CreditsDialog(const std::filesystem::path& dataDir, QWidget* parent) : QDialog(parent) {
    setObjectName("FormCredits");
    setWindowTitle("Credits");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    auto label = [this, &dataDir](int index) {
        const CreditLink& link = Links[index];
        auto* l = new LinkLabel(link, this);
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString((dataDir / link.Page).string()));
        connect(l, &LinkLabel::clicked, this, [this, url] {
            if (openUrl) openUrl(url);
        });
        return l;
    };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    grid->addWidget(Heading("Idea and product management", this), 0, 0, 1, 2);
    grid->addWidget(label(0), 1, 0);
    grid->addWidget(label(1), 1, 1);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(Heading("Mathematics and algorithms", this), 3, 0, 1, 2);
    grid->addWidget(label(2), 4, 0);
    grid->addWidget(label(3), 4, 1);
    grid->addWidget(label(4), 5, 0);
    grid->setRowMinimumHeight(6, 8);
    grid->addWidget(Heading("Software development", this), 7, 0, 1, 2);
    grid->addWidget(label(5), 8, 0);
    grid->addWidget(label(6), 9, 0);
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(1, 1);
}

}  // namespace morv
