#pragma once
// "Credits": who made the program, by role, each name or site linking to a page that ships
// in the installation folder.
#include <QDialog>
#include <QLabel>
#include <filesystem>
#include <functional>
#include <span>

namespace morv {

// One link label of the dialog: its object name, its caption and the page it opens
// (relative to the installation folder).
struct CreditLink {
    const char* Name;
    const char* Caption;
    const char* Page;
};
std::span<const CreditLink> CreditLinks();

// A blue, underlined label with a hand cursor that reports a click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const CreditLink& link, QWidget* parent);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class CreditsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 379;
    static constexpr int ClientHeight = 222;

    CreditsDialog(const std::filesystem::path& dataDir, QWidget* parent);
    // Opens a page with the system's default handler; replaceable by tests. A failure is ignored.
    std::function<void(const QUrl&)> openUrl;
};

}  // namespace morv
