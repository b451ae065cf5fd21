#pragma once
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;
class frmMain;

// Small factories for the controls of the main window's tabs: each sets the objectName the
// rest of the program looks the control up by. Buttons start disabled; whoever gives one its
// job enables it.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption,
                        const char* toolTip = "");
QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption,
                     const char* toolTip = "");
QLineEdit* makeText(QWidget* parent, const char* name, const char* text = "");
// An indexed option group: radio buttons base_0, base_1, ... in a frame titled `title`.
QGroupBox* makeOptions(QWidget* parent, const char* base, const char* title,
                       const QStringList& captions, QButtonGroup** group = nullptr);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text);

// Connects the tab controls to the control-state struct of the settings and fills them from it.
void bindControlState(frmMain* w);
// Copies the struct into the controls again (after defaults or a restore).
void refreshControlsFromState(frmMain* w);
