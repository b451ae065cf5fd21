#include "image/ImageCommands.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "image/cJPG.h"

bool saveImage(cJPG& jpg, const SaveOptions& options, JobHost& host)
{
    if (!confirmOverwrite(jpg.FileName(), host)) return false;
    jpg.setQuality(options.quality);
    jpg.setKeepFileDate(options.keepFileDate);
    const bool keep = options.keepImageData;
    if (keep) jpg.ExtractImageDataBlock();   // from the file before it is replaced
    // No delete first: Save replaces the file in one step once the new one is complete.
    const bool saved = jpg.Save();
    if (saved && keep) jpg.InsertImageDataBlock();
    return saved;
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
    if (!jpg.Save()) return {};
    if (keep) jpg.InsertImageDataBlock();
    return jpg.FileName();
}

void undoImage(cJPG& jpg)
{
    jpg.Undo();
    jpg.Show();
}
