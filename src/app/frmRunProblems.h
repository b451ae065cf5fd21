#pragma once
#include <QDialog>

#include "common/JobHost.h"

class QPlainTextEdit;
class QLabel;

// The one window a run over many files shows at its end when files failed or were skipped:
// every file with its reason, as text the user can scroll, select and copy ("Copy"). Not
// modal, so the main window stays usable while the list is read.
class frmRunProblems : public QDialog {
    Q_OBJECT
public:
    frmRunProblems(const QString& title, const std::vector<FileProblem>& list,
                   QWidget* parent = nullptr);

    QString text() const;
    // Shows the list in a new window that deletes itself when closed.
    static frmRunProblems* showList(const QString& title, const std::vector<FileProblem>& list,
                                    QWidget* parent);

private:
    QLabel* lblCount_;
    QPlainTextEdit* txtList_;
};
