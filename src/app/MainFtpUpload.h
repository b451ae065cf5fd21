#pragma once

class frmMain;

// "Upload via FTP...": choose JPEG files, check the connection settings, send them.
void bindFtpUpload(frmMain* w);
