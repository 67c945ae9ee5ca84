#pragma once
// The charts window: one tab per chart of the session's results, "Save PNG..." that stores
// all of them in one picture, and "Export CSV..." that stores the numbers of the chart on show.
// The Shell refreshes it when it opens and when a calculation ends.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;

namespace morv {

struct CaseResults;
struct MarketData;
class MessageBoxes;
class ProfileState;

class ChartsWindow : public QWidget {
public:
    ChartsWindow(const MarketData& market, const ProfileState& profile, const CaseResults& results, MessageBoxes& boxes);

    // Rebuilds every chart from the session; call it only while no calculation runs.
    void Refresh();
    // Stores every chart in one PNG file; false after the message that names the file.
    bool SavePng(const QString& file);
    // Asks for the file to save to; tests replace it.
    std::function<QString()> askFile;
    // Stores the numbers of the chart on show as CSV; false after the message that names the
    // file, or that there is nothing to export yet.
    bool ExportCsv(const QString& file);
    // Asks for the CSV file, offering a name after the tab on show; tests replace it.
    std::function<QString(const QString& suggested)> askCsvFile;
    // "Explain today's share": starts the calculation of the "Today's share" tab; the Shell sets it.
    std::function<void()> explainShare;

    QTabWidget* Tabs;
    QChartView* RiskView;
    QChartView* EvWealthView;
    QChartView* EvBankruptcyView;
    QChartView* EvBandsView;
    QChartView* SharesView;
    QChartView* HistoryView;
    QChartView* ReplayView;
    // Below the wealth by year: the newest plan with the capitals recorded since.
    QChartView* PlanStatusView;
    QChartView* CrisesDrawdownView;
    QChartView* CrisesWealthView;
    QChartView* ShareView;
    QLabel* ShareSentence;
    QPushButton* ButtonExplainShare;
    QPushButton* ButtonSavePng;
    QPushButton* ButtonExportCsv;

private:
    // The file name the export offers and the CSV text of the tab on show; without a text, the
    // message that says why.
    struct ShownCsv {
        const char* name;
        std::string text;
        std::string missing;
    };
    ShownCsv CsvOfShownTab() const;
    void SavePngClick();
    void ExportCsvClick();

    const MarketData& market_;
    const ProfileState& profile_;
    const CaseResults& results_;
    MessageBoxes& boxes_;
};

}  // namespace morv
