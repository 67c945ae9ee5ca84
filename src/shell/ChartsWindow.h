#pragma once
// The charts window: one tab per chart of the session's results, and "Save PNG..." that stores
// all of them in one picture. The Shell refreshes it when it opens and when a calculation ends.
#include <QString>
#include <QWidget>
#include <functional>

class QChartView;
class QPushButton;
class QTabWidget;

namespace morv {

class MessageBoxes;
class Session;

class ChartsWindow : public QWidget {
public:
    ChartsWindow(Session& s, MessageBoxes& boxes);

    // Rebuilds every chart from the session; call it only while no calculation runs.
    void Refresh();
    // Stores every chart in one PNG file; false after the message that names the file.
    bool SavePng(const QString& file);
    // Asks for the file to save to; tests replace it.
    std::function<QString()> askFile;

    QTabWidget* Tabs;
    QChartView* RiskView;
    QChartView* EvWealthView;
    QChartView* EvBankruptcyView;
    QChartView* EvBandsView;
    QChartView* SharesView;
    QChartView* HistoryView;
    QChartView* ReplayView;
    QPushButton* ButtonSavePng;

private:
    void SavePngClick();

    Session& s_;
    MessageBoxes& boxes_;
};

}  // namespace morv
