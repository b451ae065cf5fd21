#pragma once
#include <QDialog>

#include <string>
#include <vector>

class cPrefs;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;

// "Tools": edits the user's tool list (name, command, arguments, initial folder). The
// list lives in the settings for this run only; "OK" stores it, "Cancel" forgets the
// changes. Nothing here runs a tool.
class frmTools : public QDialog {
    Q_OBJECT
public:
    explicit frmTools(cPrefs& prefs, QWidget* parent = nullptr);

    bool readSettingsFromPrefs();
    void writeSettingsToPrefs();

private:
    void loadAllTools();
    void select(int row);
    void add();
    void modify();
    void remove();
    void fields(std::string& name, std::string& command, std::string& args, std::string& dir) const;

    cPrefs& prefs_;
    std::vector<std::string> tools_, commands_, args_, dirs_;
    bool checkForArgs_ = false;
    QListWidget* lbToolList_;
    QLineEdit* txtFields_[4];
    QCheckBox* chkPromptForArgs_;
    QMenu* mnuVariable_;
    int variableField_ = 0;
};

class frmMain;
// The hidden "Tools" menu: "Add/Remove Tools..." and one item per named tool (item i + 1
// for tool i); choosing one opens the console, writes "dir" to it and closes it again.
void bindToolsMenu(frmMain* w);
void buildToolsMenu(frmMain* w);
