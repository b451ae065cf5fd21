/*
 * Shows the FTP connection settings in a form filled from the preferences, and on Upload writes
 * each edited field back into them before closing as accepted. The constructor builds the widgets
 * and calls reset() last, so the fields start from the stored settings; the Reset button runs the
 * same reload. The Require TLS box is never written to the preferences, so its state reaches the
 * upload only through requireTls(), read after the dialog closes.
 */
#include "ftp/ui/frmFTPConnect.h"

#include "settings/PasswordStore.h"
#include "settings/cPrefs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds one labelled text row; the dialog owns the edit once the form is in its layout, and the
// '&' in a label makes the next letter the row's Alt shortcut.
QLineEdit* field(QFormLayout* form, const char* name, const char* label, const char* tip)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setToolTip(tip);
    form->addRow(label, edit);
    return edit;
}

} // namespace

frmFTPConnect::frmFTPConnect(cPrefs& prefs, QWidget* parent) : QDialog(parent), prefs_(prefs)
{
    setObjectName("frmFTPConnect");
    setWindowTitle("FTP Transfer Settings");
    auto* layout = new QVBoxLayout(this);
    lblWarning_ = new QLabel;
    lblWarning_->setObjectName("lblWarning");
    lblWarning_->setWordWrap(true);
    layout->addWidget(lblWarning_);
    auto* form = new QFormLayout;
    txtServer_ = field(form, "txtServer", "&Server:", "Remote FTP server");
    txtPort_ = new QSpinBox;
    txtPort_->setObjectName("txtPort");
    // The range covers every valid TCP port, so a stored value outside it, such as 0, is shown
    // clamped to 1 and saved that way on Upload.
    txtPort_->setRange(1, 65535);
    txtPort_->setToolTip("Port of the FTP server: 21 unless the server's owner says otherwise "
                         "(a port typed after the server name, as host:2121, wins)");
    form->addRow("P&ort:", txtPort_);
    txtUserName_ = field(form, "txtUserName", "&User Name:", "Username");
    txtPassword_ = field(form, "txtPassword", "&Password:", "FTP login password");
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtFTPDir_ = field(form, "txtFTPDir", "&Directory:", "Remote directory on server where files should be stored");
    layout->addLayout(form);
    chkLogFTP_ = new QCheckBox("Write FTP Session to Log File");
    chkLogFTP_->setObjectName("chkLogFTP");
    chkLogFTP_->setToolTip("Writes the session to the log file ftplog.txt in the program's folder (password masked)");
    layout->addWidget(chkLogFTP_);
    chkRequireTLS_ = new QCheckBox("Require TLS (refuse an unencrypted server)");
    chkRequireTLS_->setObjectName("chkRequireTLS");
    chkRequireTLS_->setToolTip("TLS is always tried; with this ticked a server without it is refused");
    layout->addWidget(chkRequireTLS_);

    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton("Upload", QDialogButtonBox::AcceptRole);
    ok->setObjectName("cmdOK");
    ok->setToolTip("Start FTP transfer");
    ok->setDefault(true);
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cmdCancel");
    cancel->setToolTip("Exit without uploading files");
    auto* resetButton = buttons->addButton("Reset", QDialogButtonBox::ResetRole);
    resetButton->setObjectName("cmdReset");
    resetButton->setToolTip("Reset values on this screen to their initial values");
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &frmFTPConnect::upload);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(resetButton, &QPushButton::clicked, this, &frmFTPConnect::reset);
    // Must come after every widget exists, since reset() writes into all of them.
    reset();
}

bool frmFTPConnect::requireTls() const
{
    return chkRequireTLS_->isChecked();
}

// Reloads the fields from the preferences; the Require TLS box is not touched, so it keeps its
// current state.
void frmFTPConnect::reset()
{
    lblWarning_->setText("Glimmet uploads the files itself.  Note: Glimmet will overwrite any existing "
                         "files without prompting for confirmation, and will continue with the "
                         "transfer if any errors occur.");
    txtServer_->setText(QString::fromStdString(prefs_.serverName()));
    txtPort_->setValue(prefs_.ftpPort());
    txtUserName_->setText(QString::fromStdString(prefs_.username()));
    std::string password = prefs_.password();
    // An empty stored password falls back to the password store, keyed by the stored server and
    // user name; when that has none either, the field stays empty.
    if (password.empty())
        if (auto stored = PasswordStore().lookup(prefs_.serverName(), prefs_.username())) password = *stored;
    txtPassword_->setText(QString::fromStdString(password));
    txtFTPDir_->setText(QString::fromStdString(prefs_.ftpDir()));
    chkLogFTP_->setChecked(prefs_.logftp());
}

void frmFTPConnect::upload()
{
    prefs_.setserverName(txtServer_->text().toStdString());
    prefs_.setftpPort(txtPort_->value());
    prefs_.setusername(txtUserName_->text().toStdString());
    prefs_.setpassword(txtPassword_->text().toStdString());
    prefs_.setftpDir(txtFTPDir_->text().toStdString());
    prefs_.setlogftp(chkLogFTP_->isChecked());
    // Only this path clears the flag, which starts true, so Cancel, Esc or closing the window all
    // read as cancelled.
    cancelPressed_ = false;
    accept();
}
