#pragma once

class frmMain;
class JobHost;

// Binds the Rename tab (mask builder, preview label, counter start box, the three rename
// buttons and "Preview") and the Rename menu (the three jobs and "Undo Last Rename").
void bindRenameActions(frmMain& window);

// Tests answer the jobs' questions and pick files from a script; nullptr gives the real
// windows back.
void setRenameJobHostForTesting(JobHost* host);
