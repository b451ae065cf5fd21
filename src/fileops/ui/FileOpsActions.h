#pragma once

class frmMain;
class JobHost;

// Binds the main window's time-stamp items (mnuFixFileDate, mnuFixFileDateMultiple,
// mnuFixFileDateMultipleDir, cmdFixDate) and transform items (mnuRotate90 ... mnuGrayscale,
// cmd90, cmd270) to the file-operation jobs.
void bindFileOpsActions(frmMain& window);

// Tests answer the jobs' questions from a script; nullptr gives the real windows back.
void setFileOpsJobHostForTesting(JobHost* host);
