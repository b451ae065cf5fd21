/*
 * Decides whether the image object's picture may be edited, processed or saved over its own file
 * from the main window, and returns the message to show when it may not. An empty message means
 * yes. All three share one test: a picture loaded as a thumbnail or at a reduced scale counts as
 * reduced.
 */
#include "editor/EditRules.h"

#include "common/JobHost.h"
#include "image/cJPG.h"

namespace {

// A thumbnail and a scaled decode both hold fewer pixels than the photo, so every check treats
// them alike.
bool reduced(const cJPG& jpg) { return jpg.LoadedAsThumbnail() || jpg.LoadedScaled(); }

} // namespace

UserMessage checkEditable(cJPG& jpg)
{
    // The checks run from the most basic up: no file name first, then a zero width or height, then
    // a reduced picture.
    if (jpg.FileName().empty()) return {"", "You must load an image before it can be edited"};
    if (jpg.Width() == 0 || jpg.Height() == 0)
        return {"", "Oops.  I seem to have lost track of the image. Please reload!"};
    if (reduced(jpg))
        return {"", std::string("In order to edit an image, it must be loaded in full-size mode.  ") +
                        " Go to the options menu and select the Load Full-sized option."};
    return {};
}

UserMessage checkFullSized(const cJPG& jpg)
{
    if (!reduced(jpg)) return {};
    const std::string app = kProgramTitle;
    return {"", "Sorry!  An image can only be processed in " + app + "'s main window if it was loaded in " +
                    "full-sized mode.  If you want to to edit this image you have 2 options:" + "\r\n\r\n" +
                    "1. Open the image in Glimmet's editor (choose the \"Open in Editor\" menu item)." +
                    "\r\n\r\n" + "2. Go to Options|More Options and select the \"Load Regular\" option.  " +
                    "This will make " + app + " load images in full-size mode, where " +
                    "they can be edited directly in " + app + "'s main window."};
}

UserMessage checkSaveOverOriginal(const cJPG& jpg)
{
    // Only a reduced picture is refused, because writing it would replace the full photo with its
    // smaller pixels.
    if (!reduced(jpg)) return {};
    return {"Save",
            "The picture shown is a reduced preview of " + jpg.FileName() +
                ", not the whole photo.  Saving it would replace the photo with the preview, so it "
                "was not saved.\r\n\r\n"
                "To change the photo itself, open it in the editor (\"Open In Editor\"), or choose "
                "\"Load Regular\" under Options|More Options and show it again."};
}
