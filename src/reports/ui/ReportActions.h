#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class frmMain;
class QWidget;

// Binds the report buttons of the "Data" tab and the "&Reports" menu to the report jobs.
void bindReportActions(frmMain* window);

// Where the report jobs get their files and folders; tests replace them. An empty result
// means the chooser was cancelled.
struct ReportChoosers {
    std::function<QStringList(QWidget* parent, const QString& title)> files;
    std::function<QString(QWidget* parent, const QString& instruction)> directory;
};
void setReportChoosers(ReportChoosers choosers);

// The directory chooser: a folder dialog with the job's instruction above the list.
QString chooseDirectoryWithInstruction(QWidget* parent, const QString& instruction);
