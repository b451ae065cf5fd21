#pragma once
#include <QStringList>
#include <functional>

class frmMain;
class QWidget;

// Binds the "Comments" tab's buttons and the "&Comments" menu to the comment jobs.
void bindCommentActions(frmMain* window);

// Where the multiple-file commands get their files (title, parent); tests replace it.
// An empty list means the chooser was cancelled.
using CommentFileChooser = std::function<QStringList(QWidget* parent, const QString& title)>;
void setCommentFileChooser(CommentFileChooser chooser);
