/*
 * Connects six comment commands to the comment jobs, each reachable from a tab button and a menu
 * item: three act on the picture now displayed and three on files picked in a chooser. The text in
 * the comment box goes to AddComment or MultipleCommentAdd as UTF-8 bytes with CRLF line ends. The
 * keep-file-date control travels as the options. The chooser is a replaceable function held in a
 * static: when none is installed, a Qt file dialog opened in the browser's folder is used, and
 * tests install one through setCommentFileChooser.
 */
#include "fileops/ui/CommentActions.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "app/frmGeekInfo.h"
#include "app/frmMain.h"
#include "fileops/CommentJobs.h"
#include "settings/ControlState.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A function-local static, so the chooser is created on first use and lasts for the program's
// life; an empty std::function means the real dialog is wanted.
CommentFileChooser& chooser()
{
    static CommentFileChooser c;
    return c;
}

QStringList chooseFiles(frmMain* parent, const QString& title)
{
    // An installed chooser takes over entirely; the dialog below is built only while none is set.
    if (chooser()) return chooser()(parent, title);
    QFileDialog dlg(parent, title);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    dlg.setNameFilters({"jpg files (*.jpg *.JPG *.jpeg *.JPEG)", "All files(*)"});
    dlg.setDirectory(QString::fromStdString(parent->browser().folder()));
    // A cancelled dialog gives an empty list, which multipleFiles treats as nothing to do.
    return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles() : QStringList();
}

QPlainTextEdit* commentBox(frmMain* w)
{
    // Gives null when the window has no widget of that name, so every caller checks before use.
    return w->findChild<QPlainTextEdit*>("txtComments");
}

std::string boxBytes(frmMain* w)
{
    // Line breaks go into the file as the program has always written them.
    QString text = commentBox(w) ? commentBox(w)->toPlainText() : QString();
    // For example, "a\nb" becomes "a\r\nb" before the UTF-8 encoding.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text.toUtf8().toStdString();
}

CommentOptions options()
{
    return {Controls().mnuKeepFileDate};
}

void currentImage(frmMain* w, CommentMode mode)
{
    const QString path = App().CurrentImageName;
    if (path.isEmpty()) return;   // nothing displayed: the items do nothing
    GuiJobHost host(w);
    // Remove ignores the box; Add and Append both send the box bytes and differ only in the append
    // flag.
    const CommentResult r = mode == CommentMode::Remove
                                ? RemoveComment(host, path.toStdString(), false, options())
                                : AddComment(host, path.toStdString(), boxBytes(w), false,
                                             mode == CommentMode::Append, options());
    // When the job hands back text for the box, the box shows it as formatted by metadataText;
    // otherwise the box keeps what was typed.
    if (r.boxText && commentBox(w)) commentBox(w)->setPlainText(metadataText(*r.boxText));
}

void multipleFiles(frmMain* w, CommentMode mode)
{
    const QStringList files = chooseFiles(w, QString::fromStdString(MultipleCommentTitle(mode)));
    if (files.isEmpty()) return;
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    GuiJobHost host(w);
    MultipleCommentAdd(host, paths, mode, boxBytes(w), options());
}

} // namespace

void setCommentFileChooser(CommentFileChooser c)
{
    chooser() = std::move(c);
}

void bindCommentActions(frmMain* w)
{
    struct Binding {
        const char* button;
        const char* item;
        CommentMode mode;
        bool many;
    };
    // Each row pairs a tab button with a menu item, so both run the same lambda.
    for (const Binding& b : {Binding{"cmdAddComment", "mnuAddCommentCurrent", CommentMode::Add, false},
                             Binding{"cmdAppendComment", "mnuAppendCommentCurrent", CommentMode::Append, false},
                             Binding{"cmdRemoveComment", "mnuRemoveCommentCurrent", CommentMode::Remove, false},
                             Binding{"cmdMultipleCommentAdd", "mnuAddCommentMultiple", CommentMode::Add, true},
                             Binding{"cmdMultipleCommentAppend", "mnuAppendCommentMultiple", CommentMode::Append, true},
                             Binding{"cmdMultipleCommentRemove", "mnuRemoveCommentMultiple", CommentMode::Remove, true}}) {
        // Mode and many are copied into the lambda because b is an element of a temporary list
        // that is gone once the loop ends.
        auto run = [w, mode = b.mode, many = b.many] {
            if (many) multipleFiles(w, mode);
            else currentImage(w, mode);
        };
        w->actions().bind(b.item, w, run);
        // A button missing from the window is skipped, while its menu item is still bound; a found
        // button is enabled only once it is connected.
        if (auto* button = w->findChild<QPushButton*>(b.button)) {
            QObject::connect(button, &QPushButton::clicked, w, run);
            button->setEnabled(true);
        }
    }
}
