// "FTP Transfer Settings": the port box shows the saved port, "Upload" keeps what was typed,
// and the settings file gives it back on the next start.
#include "ftp/ui/frmFTPConnect.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

class TestFtpConnect : public QObject {
    Q_OBJECT
private slots:
    void portBoxRoundTrips()
    {
        setDefaults();
        {
            frmFTPConnect dialog(Prefs());
            auto* port = dialog.findChild<QSpinBox*>("txtPort");
            QVERIFY(port);
            QCOMPARE(port->value(), 21);
            port->setValue(2121);
            dialog.findChild<QPushButton*>("cmdCancel")->click();
            QCOMPARE(Prefs().ftpPort(), 21);   // Cancel keeps the settings as they were
        }
        {
            frmFTPConnect dialog(Prefs());
            auto* port = dialog.findChild<QSpinBox*>("txtPort");
            port->setValue(2121);
            dialog.findChild<QPushButton*>("cmdReset")->click();
            QCOMPARE(port->value(), 21);
            port->setValue(2121);
            dialog.findChild<QLineEdit*>("txtServer")->setText("ftp.photos.test");
            dialog.findChild<QPushButton*>("cmdOK")->click();
            QVERIFY(!dialog.cancelPressed());
        }
        QCOMPARE(Prefs().ftpPort(), 2121);

        QCOMPARE(saveSettings("/"), 0);
        setDefaults();
        QCOMPARE(Prefs().ftpPort(), 21);
        restoreSettings();
        QCOMPARE(Prefs().ftpPort(), 2121);
        QCOMPARE(Prefs().serverName(), std::string("ftp.photos.test"));
        frmFTPConnect again(Prefs());
        QCOMPARE(again.findChild<QSpinBox*>("txtPort")->value(), 2121);
    }
};

GLIMMET_QTEST_MAIN(TestFtpConnect)
#include "tst_frmFTPConnect.moc"
