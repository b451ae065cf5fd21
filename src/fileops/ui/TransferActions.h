#pragma once

class frmMain;
class JobHost;

// Binds the Transfer tab: the source and destination choosers, "Transfer Now" (which stops
// a running transfer), the auto-transfer and merge options.
void bindTransferActions(frmMain& window);

// startTransfer: what "Transfer Now" and the start-up auto transfer run.
void startTransfer(frmMain& window);

// Tests answer the job's questions from a script; nullptr gives the real windows back.
void setTransferJobHostForTesting(JobHost* host);
