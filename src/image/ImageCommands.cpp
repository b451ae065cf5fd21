#include "image/ImageCommands.h"

#include "common/FileFunctions.h"
#include "common/FileLock.h"
#include "common/JobHost.h"
#include "image/cJPG.h"

bool saveImage(cJPG& jpg, const SaveOptions& options, JobHost& host)
{
    if (!confirmOverwrite(jpg.FileName(), host)) return false;
    // The data carried over is the data of the file replaced, whatever another program does.
    const FileLock lock(jpg.FileName());
    if (!lock.locked()) {
        host.showMessage({"Save", lock.message()}, MsgIcon::Exclamation);
        return false;
    }
    jpg.setQuality(options.quality);
    jpg.setKeepFileDate(options.keepFileDate);
    const bool keep = options.keepImageData;
    if (keep) jpg.ExtractImageDataBlock();   // from the file before it is replaced
    // No delete first: Save replaces the file, kept segments included, in one write.
    return jpg.Save(keep);
}

std::string saveImageAs(cJPG& jpg, const std::string& chosenFile, const SaveOptions& options,
                        JobHost& host)
{
    jpg.setQuality(options.quality);
    jpg.setKeepFileDate(options.keepFileDate);
    if (chosenFile.empty()) return {};
    const bool keep = options.keepImageData;
    if (keep) jpg.ExtractImageDataBlock();
    jpg.setFileName(ensureJpgExtension(chosenFile));
    if (!confirmOverwrite(jpg.FileName(), host)) return {};
    if (!jpg.Save(keep)) return {};
    return jpg.FileName();
}

void undoImage(cJPG& jpg)
{
    jpg.Undo();
    jpg.Show();
}
