/*
 * Copies each photo's EXIF or APP12 block out to its side file and back in again, through one cJPG
 * object that is pointed at each file in turn with setFileName. Saving first checks every
 * side-file name against the whole input list, then extracts each photo's block, asks before
 * replacing an existing side file and writes it. Merging reads the side file, validates it as a
 * single segment and inserts it. Both functions collect done and failed entries and end by showing
 * a summary built from their counts.
 */
#include "fileops/ImageDataFiles.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/SameFile.h"
#include "image/cJPG.h"
#include "metadata/ImageDataBlock.h"
#include "metadata/JpegSegments.h"

namespace {

std::string saveSummary(size_t saved, size_t failed)
{
    // When nothing was saved, only this short text is shown, however many files failed.
    if (saved == 0) return "Could not find any EXIF or APP12 image data";
    const std::string app = kProgramTitle;
    std::string s = app + " has saved the (EXIF or APP12) image data from " + std::to_string(saved) +
                    " files in " +
                    "the same directory as the image(s).  The data files are named as \"[FILENAME]Data.bin\".";
    // The failure note is added only when at least one file failed.
    if (failed > 0) s += "  (Failed to find valid data in " + std::to_string(failed) + " file(s).)";
    s += "\r\n\r\nThese data files can be "
         "re-merged with their original image files if the originals lose image information as a "
         "result of editing in another program.  \r\n\r\n"
         "For example, if you edit an image in another program and then save it as a JPEG file, the next "
         "time you open it in " +
         app + ", you will not be able to see the image data, or use the data in " +
         "any web pages you create.  However, you can merge the data file with the image file so that your edited image "
         "contains the same data as the original.\r\n\r\n"
         "Note: In order to merge a data file with an image file "
         "the two must have corresponding names and be located in the same directory.  "
         "For example, Image01.jpg can only be merged with Image01Data.bin.";
    return s;
}

std::string mergeSummary(size_t merged, size_t failed)
{
    // Example: 3 merged and 1 failed gives "Inserted image data into 3 files. " and then the
    // failure line after a blank line.
    std::string s = "Inserted image data into " + std::to_string(merged) + " files. ";
    if (failed > 0) s += "\r\n\r\nFailed to insert data for " + std::to_string(failed) + " files.";
    return s;
}

} // namespace

ImageDataRunResult saveImageData(JobHost& host, const std::vector<std::string>& files, FileTimes times)
{
    ImageDataRunResult r;
    // The check runs over every side-file name before any file is written; a single refusal ends
    // the run with every file listed as failed.
    const RunInputs inputs(files);
    for (const std::string& file : files)
        if (UserMessage refused = dataFileName(file).empty() ? UserMessage{} : inputs.refusal(dataFileName(file));
            !refused.empty()) {
            host.showMessage(refused, MsgIcon::Critical);
            // The reasons are empty because the message box has already explained the refusal.
            for (const std::string& f : files) r.failed.emplace_back(f, "");
            return r;
        }
    cJPG jpg;
    jpg.setMessageHost(host);
    for (const std::string& file : files) {
        jpg.setFileName(file);
        // The extracted block stays in jpg and is read back by ImageDataBlock() below.
        if (!jpg.ExtractImageDataBlock()) {
            r.failed.emplace_back(file, "no EXIF or APP12 data found");
            continue;
        }
        const std::string dataFile = dataFileName(file);
        // If the user declines, the existing side file is kept and the photo counts as failed.
        if (!confirmOverwrite(dataFile, host)) {
            r.failed.emplace_back(file, dataFile + " was kept");
            continue;
        }
        UserMessage msg;
        if (!WriteStringToFile(jpg.ImageDataBlock(), dataFile, times, &msg)) {
            // The write error is shown to the user, so the failed entry carries no reason of its
            // own.
            host.showMessage(msg, MsgIcon::Exclamation);
            r.failed.emplace_back(file, "");
            continue;
        }
        r.done.push_back(dataFile);
    }
    r.summary = saveSummary(r.done.size(), r.failed.size());
    // The exclamation icon is used only when nothing was saved, even if some files failed.
    host.showMessage({{}, r.summary}, r.done.empty() ? MsgIcon::Exclamation : MsgIcon::Information);
    return r;
}

ImageDataRunResult mergeImageData(JobHost& host, const std::vector<std::string>& files, FileTimes times)
{
    ImageDataRunResult r;
    cJPG jpg;
    jpg.setMessageHost(host);
    // Rewritten photos keep their times only when the Keep option is chosen.
    jpg.setKeepFileDate(times == FileTimes::Keep);
    jpg.setCommentBlocks({std::string()});   // only what the side files hold goes in
    for (const std::string& file : files) {
        jpg.setFileName(file);
        const std::string dataFile = dataFileName(file);
        // With no side-file name, the reason names the photo itself.
        if (dataFile.empty() || !fileExists(dataFile)) {
            r.failed.emplace_back(file, "no data file " + (dataFile.empty() ? file : dataFile));
            continue;
        }
        UserMessage msg;
        const std::string block = ReadFileToString(dataFile, &msg);
        // A side file that is empty is handled the same way as one that could not be read.
        if (block.empty()) {
            host.showMessage(msg, MsgIcon::Exclamation);
            r.failed.emplace_back(file, "");
            continue;
        }
        // Splicing arbitrary bytes after the start-of-image marker would corrupt the photo.
        if (const std::string why = checkImageDataBlock(block); !why.empty()) {
            host.showMessage({{}, dataFile + " " + why + ".  Cannot insert data into " + file + "!"},
                             MsgIcon::Exclamation);
            r.failed.emplace_back(file, "");
            continue;
        }
        // Each photo gets its own block, replacing the previous file's.
        jpg.setImageDataBlock(block);
        if (!jpg.InsertImageDataBlock()) {
            r.failed.emplace_back(file, "");
            continue;
        }
        r.done.push_back(file);
    }
    r.summary = mergeSummary(r.done.size(), r.failed.size());
    // Unlike saving, any failure at all switches the summary to the exclamation icon.
    host.showMessage({{}, r.summary}, r.failed.empty() ? MsgIcon::Information : MsgIcon::Exclamation);
    return r;
}
