/*
 * Builds the modal channel selector: one radio button per choice, whose index is the stored active
 * channel (0 all, 1 blue, 2 green, 3 red). It checks the stored choice when built, stores the
 * checked index on OK and leaves it unchanged on Cancel.
 */
#include "editor/ui/frmChannel.h"

#include "editor/ui/EditorDialogBase.h"
#include "settings/cPrefs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmChannel::frmChannel(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmChannel");
    setWindowTitle("Channel Selector");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* help = new QLabel("Select a color channel to work with, or select \"all\" to work with the complete image.", this);
    help->setObjectName("lblHelp");
    help->setWordWrap(true);
    help->setMinimumWidth(260);
    v->addWidget(help);

    auto* frame = new QGroupBox("Channel", this);
    frame->setObjectName("FraChannel");
    auto* fl = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(this);
    const char* const captions[] = {"All", "Blue", "Green", "Red"};
    for (int i = 0; i < 4; ++i) {
        optChannel_[i] = new QRadioButton(captions[i], frame);
        optChannel_[i]->setObjectName(QString("optChannel(%1)").arg(i));
        group->addButton(optChannel_[i], i);
        fl->addWidget(optChannel_[i]);
    }
    // ActiveChannel must lie in 0 to 3, because it indexes the four buttons.
    optChannel_[Prefs().ActiveChannel()]->setChecked(true);
    v->addWidget(frame);

    const auto buttons = addButtonRow(v, this, {{"cmdOK", "OK"}, {"cmdCancel", "Cancel"}});
    auto* ok = buttons[0];
    auto* cancel = buttons[1];
    // OK is the default button, so Enter stores the choice.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmChannel::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmChannel::cmdOK_Click()
{
    // The button group is exclusive, so at most one index is checked and stored.
    for (int i = 0; i < 4; ++i)
        if (optChannel_[i]->isChecked()) {
            Prefs().setActiveChannel(i);
            break;
        }
    // Accepting ends the modal run; the caller then refreshes its channel label.
    accept();
}
