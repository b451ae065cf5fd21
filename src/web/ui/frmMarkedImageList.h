#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class JobHost;
class MarkedImages;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The marked image browser: the files of a folder on the left, the marked pictures on the
// right, "Add -->" and "<-- Remove" between them. It shows a copy of the list taken when it
// was opened or last refreshed; marks made meanwhile in the main window appear after
// "Refresh List".
class frmMarkedImageList : public QDialog {
    Q_OBJECT
public:
    // What the window asks of the program around it.
    struct Hooks {
        std::function<std::string()> currentDirectory;             // the browsed folder
        std::function<void(const std::string&)> setCurrentDirectory;
        std::function<void(const std::string&)> showInViewer;      // a double click, when wanted
        std::function<bool()> doubleClickOpensInViewer;            // cPrefs.DoubleClickOpensInViewer
        std::function<void()> marksChanged;                        // the main window's check mark
    };
    frmMarkedImageList(MarkedImages& marks, JobHost& host, Hooks hooks, QWidget* parent = nullptr);

    std::vector<std::string> theList;   // element 0 the folder, 1..m the names
    void Populate();
    // theList = a copy of the marks, then Populate.
    void refresh();

    // The folder the file and directory lists show (ends without "/").
    QString shownDirectory() const { return shownDir_; }
    void showDirectory(const QString& dir);

private:
    void addSelected();
    void removeSelected();
    void fillDirectoryList();
    void fillFileList();
    void fillDriveList();

    MarkedImages& marks_;
    JobHost& host_;
    Hooks hooks_;
    QString shownDir_;
    QLabel* lblCurrentDir_ = nullptr;
    QListWidget* filFileSelect_ = nullptr;
    QListWidget* dirDirSelect_ = nullptr;
    QComboBox* drvDriveSelect_ = nullptr;
    QListWidget* lstMarkedImages_ = nullptr;
};
