/*
 * Links the enabled state of web page tab controls to the checkboxes and button group that govern
 * them, finding every widget by object name in the main window. Each binder builds one apply
 * lambda, connects it to the governing signals and runs it once, so the first state matches the
 * loaded settings. A missing governing widget makes that binder bind nothing.
 */
#include "app/MainTabControls.h"

#include "app/frmMain.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

namespace {

// The boxes "Include Image Information in Web Page" governs.
constexpr const char* kInfoBoxes[] = {
    "chkImageName", "chkFileSize", "chkImageSize", "chkDate", "chkTime", "chkMakeModel",
    "chkSoftware", "chkZoom", "chkShutter", "chkFNumber", "chkEVBias", "chkExposureProgram",
    "chkExposureEV", "chkBrightnessEV", "chkISOSpeed", "chkMetering", "chkLightSource",
    "chkFocalLength", "chkFieldOfView", "chkResolution", "chkMacro", "chkFlash", "chkPicNo",
    "chkQF", "chkComments", "chkCustom_0", "chkCustom_1", "chkCustom_2", "chkCustom_3"};

void setEnabled(frmMain* w, const char* name, bool on)
{
    // A name without a widget is skipped quietly, so the lists may name controls a form does not
    // have.
    if (auto* c = w->findChild<QWidget*>(name)) c->setEnabled(on);
}

void bindIncludeInfo(frmMain* w)
{
    auto* include = w->findChild<QCheckBox*>("chkIncludeInfo");
    if (!include) return;
    auto apply = [w, include] {
        for (const char* name : kInfoBoxes) setEnabled(w, name, include->isChecked());
    };
    QObject::connect(include, &QCheckBox::toggled, w, apply);
    apply();
}

void bindResizedOriginals(frmMain* w)
{
    auto* resize = w->findChild<QCheckBox*>("chkResizeOriginal");
    auto* method = w->findChild<QButtonGroup*>("optImageResizeMethod");
    auto* percent = w->findChild<QLineEdit*>("txtResizePercent");
    if (!resize || !method || !percent) return;
    auto apply = [w, resize, method] {
        const bool on = resize->isChecked();
        // Only id 1 means percent; any other id, including -1 when no button is checked, is
        // treated as pixels.
        const bool byPercent = method->checkedId() == 1;
        for (const char* name : {"optImageResizeMethod_0", "optImageResizeMethod_1", "hsbResizeQuality",
                                 "lblResizeQuality", "chkLinkToOriginal"})
            setEnabled(w, name, on);
        for (const char* name : {"txtResizeWidth", "lblResizeX", "txtResizeHeight"})
            setEnabled(w, name, on && !byPercent);
        setEnabled(w, "txtResizePercent", on && byPercent);
        // Mirrored into the control state so that code reading Controls() sees the same enablement
        // as the widget.
        Controls().chkLinkToOriginalEnabled = on;
    };
    QObject::connect(resize, &QCheckBox::toggled, w, apply);
    QObject::connect(method, &QButtonGroup::idToggled, w, [apply](int id, bool checked) {
        // Only the newly checked button's id is saved; the unchecked button's signal that comes
        // with it only reapplies.
        if (checked) Prefs().setImageMethod(id);
        apply();
    });
    // Leaving the box: what the copies cannot be made with becomes the usual half size.
    QObject::connect(percent, &QLineEdit::editingFinished, w, [percent] {
        bool number = false;
        const double p = percent->text().trimmed().toDouble(&number);
        // Examples: "150" and "2" stay; "1.5", "250", "abc" and an empty box all become "50".
        if (!number || p < 2 || p > 200) percent->setText("50");
    });
    apply();
}

} // namespace

void bindTabControls(frmMain* w)
{
    bindIncludeInfo(w);
    bindResizedOriginals(w);
}
