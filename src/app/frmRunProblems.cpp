/*
 * Builds a non-modal report of the files that failed or were skipped: a count line, then the
 * problemListText of the list in a read-only, unwrapped box. The Copy button puts that same text
 * on the clipboard. showList is the usual entry point: it allocates the window, marks it to delete
 * itself when closed, and brings it to the front.
 */
#include "app/frmRunProblems.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmRunProblems::frmRunProblems(const QString& title, const std::vector<FileProblem>& list,
                               QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmRunProblems");
    setWindowTitle(title);
    setModal(false);
    auto* col = new QVBoxLayout(this);
    lblCount_ = new QLabel(this);
    lblCount_->setObjectName("lblCount");
    lblCount_->setTextFormat(Qt::PlainText);
    // The count is the number of list entries, so 3 gives "3 files failed or were skipped:";
    // exactly one entry uses the singular wording.
    lblCount_->setText(list.size() == 1 ? QString("1 file failed or was skipped:")
                                        : QString("%1 files failed or were skipped:").arg(list.size()));
    col->addWidget(lblCount_);
    txtList_ = new QPlainTextEdit(this);
    txtList_->setObjectName("txtList");
    txtList_->setReadOnly(true);
    // Read-only but selectable by mouse and keyboard, so a reader can copy just part of the list.
    txtList_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // No wrapping keeps each problem on its own line; long lines scroll sideways instead.
    txtList_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtList_->setPlainText(QString::fromStdString(problemListText(list)));
    txtList_->setMinimumSize(560, 220);
    col->addWidget(txtList_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("cmdCopy");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("cmdClose");
    close->setDefault(true);
    col->addWidget(buttons);
    // Copy takes text(), which is the box's contents, so it copies exactly what is shown.
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

QString frmRunProblems::text() const
{
    return txtList_->toPlainText();
}

frmRunProblems* frmRunProblems::showList(const QString& title, const std::vector<FileProblem>& list,
                                         QWidget* parent)
{
    auto* w = new frmRunProblems(title, list, parent);
    // Once the user closes the window, the pointer returned below no longer refers to a live
    // object.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
