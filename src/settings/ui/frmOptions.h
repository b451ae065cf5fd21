#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "settings/ControlState.h"

class JobHost;
class QTabWidget;
class QColor;
class QPushButton;

// "Options": edits the settings the main window's tabs do not show. Modeless, one at a time;
// every opening reads Prefs() afresh and "OK" writes back only when its checks pass. While
// it is open its controls are mirrored in Controls().optionsDialog, where the page writers
// and the settings file read them.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    enum Tab { General = 0, Image = 1, WebPage = 2, Batch = 3, Directories = 4, ImageData = 5 };

    // Shows the window on `tab` (loading it first if it is not open) and brings it forward.
    static frmOptions* showOptions(QWidget* mainWindow, int tab);
    static frmOptions* current();   // the open window, or nullptr

    // What the window asks of the desktop, replaceable by tests: message boxes, the colour
    // chooser (nullopt: cancelled), the JPEG quality dialog (it stores JPEGQuality itself)
    // and the file and folder choosers ("" : cancelled).
    struct Choosers {
        std::function<std::optional<QColor>(const QColor& initial)> color;
        std::function<void(QWidget* parent)> jpegQuality;
        std::function<QString(const QString& title, const QString& start)> file;
        std::function<QString(const QString& instruction, const QString& start)> folder;
    };
    static void setChoosers(Choosers c);
    static const Choosers& currentChoosers();   // the ones in use
    static void setJobHost(JobHost* host);   // nullptr: the real message boxes

    void cmdOK_Click();
    void cmdCancel_Click();
    OptionsDialogState gather() const;   // the controls as they stand
    ~frmOptions() override;

signals:
    // "OK" stored the values the main window shows at once (always on top, the transfer
    // tab's sub-folder caption).
    void mainWindowSettingsChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit frmOptions(QWidget* mainWindow);
    void buildGeneral(QWidget* tab);
    void buildImage(QWidget* tab);
    void buildWebPage(QWidget* tab);
    void buildBatch(QWidget* tab);
    void buildDirectories(QWidget* tab);
    void buildImageData(QWidget* tab);
    void bindSelect(QPushButton* b, const char* boxName, const QString& title, bool folder);
    void fill(const OptionsDialogState& d);
    void updateEnabled();
    void chooseColor(int index);
    void sync();
    void unload();

    QWidget* mainWindow_;
    QTabWidget* tabs_ = nullptr;
    int rememberedQuality_ = 0;
    bool filling_ = false;
};
