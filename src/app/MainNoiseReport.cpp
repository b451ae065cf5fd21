/*
 * Connects the noise analysis report to two entry points. The first is the editor's NoiseReport
 * dialog slot: it reports on the image in its context and opens the Image Properties window as
 * report type 2. The second is the display's noise-report callback, which reportFor answers for
 * each newly shown path. Both take shutter and ISO from the display's current image info. Both
 * read the hot-pixel count and threshold from the preferences at the time of the call.
 */
#include "app/MainNoiseReport.h"

#include "app/DisplayImage.h"
#include "app/frmGeekInfo.h"
#include "common/JobHost.h"
#include "editor/EditRules.h"
#include "editor/NoiseReport.h"
#include "editor/ui/EditorDialogs.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"

namespace {

HotPixelOptions hotPixelOptions() { return {Prefs().hotPixelCount(), Prefs().hotPixelThreshold()}; }

// The report of a newly displayed photo. Its messages become part of the text: browsing
// with the report open should not stop at a message box for every photo.
QString reportFor(cImageDisplay& display, const QString& path)
{
    const ImageInfo& info = display.CurrentImageInfo();
    cJPG& shown = display.image();
    ReportResult r;
    // The decoded picture is reused only when it is the same file, has pixels and checkFullSized
    // reports nothing. Otherwise the file is decoded again into a local cJPG, so the report is not
    // measured on a reduced picture.
    if (shown.FileName() == path.toStdString() && !shown.Picture().empty() && checkFullSized(shown).empty()) {
        r = noiseAnalysisReport(shown.Picture(), shown.FileName(), info.shutter, info.iso, hotPixelOptions());
    } else {
        cJPG full;
        std::vector<UserMessage> messages;
        if (loadForReport(full, path.toStdString(), messages))
            r = noiseAnalysisReport(full.Picture(), full.FileName(), info.shutter, info.iso, hotPixelOptions());
        // Load messages are appended even when loading failed, so a report without analysis still
        // says why.
        for (const UserMessage& m : messages) r.text += "\r\n" + m.title + ": " + m.text;
    }
    if (!r.error.empty()) r.text += "\r\n" + r.error.title + ": " + r.error.text;
    return metadataText(r.text);
}

} // namespace

void installNoiseReport(cImageDisplay& display, std::function<JobHost&()> host)
{
    // The lambda keeps a reference to display, so display must outlive the registered dialog. host
    // is called each time a message is needed rather than held as a JobHost.
    setEditorDialog(EditorDialog::NoiseReport, [&display, host](const EditorDialogContext& ctx) {
        if (display.CurrentImageName().isEmpty() || !ctx.image) {
            host().showMessage({"Error", "Load an image, and try this again!"}, MsgIcon::Exclamation);
            return;
        }
        const ImageInfo& info = display.CurrentImageInfo();
        const ReportResult r = noiseAnalysisReport(ctx.image->Picture(), ctx.image->FileName(), info.shutter,
                                                   info.iso, hotPixelOptions());
        if (!r.error.empty()) host().showMessage(r.error, MsgIcon::Exclamation);
        // With no report text only the message box is shown; the Image Properties window is not
        // opened.
        if (r.text.empty()) return;
        frmGeekInfo* w = display.openGeekInfo();
        w->subShowGeekInfo(metadataText(r.text));
        w->setReportType(2);
    });
    display.setNoiseReport([&display](const QString& path) { return reportFor(display, path); });
}
