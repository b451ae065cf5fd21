#pragma once
#include <QDialog>

class cPrefs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "FTP Transfer Settings": checks and changes the connection settings before an upload.
// "Upload" stores them into the settings (the password into the keyring store, never the
// settings file); "Cancel" and Esc leave them as they were.
class frmFTPConnect : public QDialog {
    Q_OBJECT
public:
    frmFTPConnect(cPrefs& prefs, QWidget* parent = nullptr);
    bool cancelPressed() const { return cancelPressed_; }
    bool requireTls() const;

private:
    void reset();
    void upload();

    cPrefs& prefs_;
    bool cancelPressed_ = true;
    QLabel* lblWarning_;
    QLineEdit *txtServer_, *txtUserName_, *txtPassword_, *txtFTPDir_;
    QSpinBox* txtPort_;
    QCheckBox *chkLogFTP_, *chkRequireTLS_;
};
