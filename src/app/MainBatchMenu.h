#pragma once
#include <QStringList>

#include <functional>

class JobHost;
class QString;
class QWidget;
class frmMain;

// The Edit menu's jobs over chosen files: "Save image data from files...", "Merge image
// data into files..." and the "Batch Process" items "Remove Bad Pixels..." and "Process
// Batch Script File...".
void bindBatchMenu(frmMain* w);

// For tests: the file chooser (title, starting folder -> chosen paths; empty = cancelled)
// and the job host; nullptr / empty function restore the real ones.
using FileListChooser = std::function<QStringList(QWidget* parent, const QString& title, const QString& folder)>;
void setBatchMenuHooks(FileListChooser chooser, JobHost* host);
