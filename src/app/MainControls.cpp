// Two-way binding between the tab controls of the main window and the control-state struct:
// a user's change goes straight into Controls(); refreshControlsFromState() puts the struct
// back into the widgets after defaults or a restore.
#include "app/MainControls.h"

#include "app/frmMain.h"
#include "settings/ControlState.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <functional>

namespace {

using IntRef = std::function<int&(ControlState&)>;
using TextRef = std::function<std::string&(ControlState&)>;
using BoolRef = std::function<bool&(ControlState&)>;

// How an int field is read from and written to its widget: Check is a QCheckBox, Options a
// QButtonGroup keyed by button id, Combo a QComboBox index, Scroll a QScrollBar value.
enum class IntKind { Check, Options, Combo, Scroll };
// One row of the int table: the widget's objectName, its kind and an accessor that returns a
// reference into a ControlState.
struct IntBinding {
    const char* name;
    IntKind kind;
    IntRef ref;
};
// The text table has no kind; the widget class is found at bind time, trying QLineEdit first and
// then QPlainTextEdit.
struct TextBinding {
    const char* name;
    TextRef ref;
};

// Each lambda returns a reference to the named field, so one accessor serves both reading
// (refresh) and writing (signal handlers). Array entries such as chkCustom[0] work the same way.
#define INT_FIELD(f) [](ControlState& c) -> int& { return c.f; }
#define TEXT_FIELD(f) [](ControlState& c) -> std::string& { return c.f; }

// Built once on first call and shared by bindControlState and refreshControlsFromState, so a row
// added here is both connected and refilled.
const std::vector<IntBinding>& intBindings()
{
    using K = IntKind;
    static const std::vector<IntBinding> b = {
        {"chkUseDirName", K::Check, INT_FIELD(chkUseDirName)},
        {"cmbPicsPerRow", K::Combo, INT_FIELD(cmbPicsPerRow)},
        {"chkNoBorder", K::Check, INT_FIELD(chkNoBorder)},
        {"optPageType", K::Options, INT_FIELD(optPageType)},
        {"chkUseJavascript", K::Check, INT_FIELD(chkUseJavascript)},
        {"chkIncludeInfo", K::Check, INT_FIELD(chkIncludeInfo)},
        {"chkImageName", K::Check, INT_FIELD(chkImageName)},
        {"chkDate", K::Check, INT_FIELD(chkDate)},
        {"chkTime", K::Check, INT_FIELD(chkTime)},
        {"chkMacro", K::Check, INT_FIELD(chkMacro)},
        {"chkFlash", K::Check, INT_FIELD(chkFlash)},
        {"chkResolution", K::Check, INT_FIELD(chkResolution)},
        {"chkShutter", K::Check, INT_FIELD(chkShutter)},
        {"chkEVBias", K::Check, INT_FIELD(chkEVBias)},
        {"chkPicNo", K::Check, INT_FIELD(chkPicNo)},
        {"chkFileSize", K::Check, INT_FIELD(chkFileSize)},
        {"chkQF", K::Check, INT_FIELD(chkQF)},
        {"chkZoom", K::Check, INT_FIELD(chkZoom)},
        {"chkImageSize", K::Check, INT_FIELD(chkImageSize)},
        {"chkFNumber", K::Check, INT_FIELD(chkFNumber)},
        {"chkLightSource", K::Check, INT_FIELD(chkLightSource)},
        {"chkFocalLength", K::Check, INT_FIELD(chkFocalLength)},
        {"chkFieldOfView", K::Check, INT_FIELD(chkFieldOfView)},
        {"chkExposureProgram", K::Check, INT_FIELD(chkExposureProgram)},
        {"chkComments", K::Check, INT_FIELD(chkComments)},
        {"chkExposureEV", K::Check, INT_FIELD(chkExposureEV)},
        {"chkBrightnessEV", K::Check, INT_FIELD(chkBrightnessEV)},
        {"chkMetering", K::Check, INT_FIELD(chkMetering)},
        {"chkISOSpeed", K::Check, INT_FIELD(chkISOSpeed)},
        {"chkMakeModel", K::Check, INT_FIELD(chkMakeModel)},
        {"chkSoftware", K::Check, INT_FIELD(chkSoftware)},
        {"chkCustom_0", K::Check, INT_FIELD(chkCustom[0])},
        {"chkCustom_1", K::Check, INT_FIELD(chkCustom[1])},
        {"chkCustom_2", K::Check, INT_FIELD(chkCustom[2])},
        {"chkCustom_3", K::Check, INT_FIELD(chkCustom[3])},
        {"optReportStyle", K::Options, INT_FIELD(optReportStyle)},
        {"chkRenameCounter", K::Check, INT_FIELD(chkRenameCounter)},
        {"chkRenameDay", K::Check, INT_FIELD(chkRenameDay)},
        {"chkRenameMonth", K::Check, INT_FIELD(chkRenameMonth)},
        {"chkRenameDate", K::Check, INT_FIELD(chkRenameDate)},
        {"chkRenameYear", K::Check, INT_FIELD(chkRenameYear)},
        {"chkRenameHour", K::Check, INT_FIELD(chkRenameHour)},
        {"chkRenameMinute", K::Check, INT_FIELD(chkRenameMinute)},
        {"chkRenameSecond", K::Check, INT_FIELD(chkRenameSecond)},
        {"chkRenameAMPM", K::Check, INT_FIELD(chkRenameAMPM)},
        {"chkRenameShutter", K::Check, INT_FIELD(chkRenameShutter)},
        {"chkRenameZoom", K::Check, INT_FIELD(chkRenameZoom)},
        {"chkRenameAperture", K::Check, INT_FIELD(chkRenameAperture)},
        {"chkRenameOriginal", K::Check, INT_FIELD(chkRenameOriginal)},
        {"chkRenameFlash", K::Check, INT_FIELD(chkRenameFlash)},
        {"chkRenameQuality", K::Check, INT_FIELD(chkRenameQuality)},
        {"optDayFormat", K::Options, INT_FIELD(optDayFormat)},
        {"optTimeFormat", K::Options, INT_FIELD(optTimeFormat)},
        {"optYearFormat", K::Options, INT_FIELD(optYearFormat)},
        {"optMonthFormat", K::Options, INT_FIELD(optMonthFormat)},
        {"chkDateAsSubDir", K::Check, INT_FIELD(chkDateAsSubDir)},
        {"optTransferMode", K::Options, INT_FIELD(optTransferMode)},
        {"chkTransferOption_0", K::Check, INT_FIELD(chkTransferOption[0])},
        {"chkTransferOption_1", K::Check, INT_FIELD(chkTransferOption[1])},
        {"chkTransferOption_2", K::Check, INT_FIELD(chkTransferOption[2])},
        {"cmbTypesToTransfer", K::Combo, INT_FIELD(cmbTypesToTransfer)},
        {"chkSkipTransferred", K::Check, INT_FIELD(chkSkipTransferred)},
        {"optThumbMethod", K::Options, INT_FIELD(optThumbMethod)},
        {"optThumbResizeMethod", K::Options, INT_FIELD(optThumbResizeMethod)},
        {"hsbThumbQuality", K::Scroll, INT_FIELD(hsbThumbQuality)},
        {"chkResizeOriginal", K::Check, INT_FIELD(chkResizeOriginal)},
        {"chkLinkToOriginal", K::Check, INT_FIELD(chkLinkToOriginal)},
        {"optImageResizeMethod", K::Options, INT_FIELD(optImageResizeMethod)},
        {"hsbResizeQuality", K::Scroll, INT_FIELD(hsbResizeQuality)},
    };
    return b;
}

// Same sharing as intBindings: one row here gives a text field both directions.
const std::vector<TextBinding>& textBindings()
{
    static const std::vector<TextBinding> b = {
        {"txtFileName", TEXT_FIELD(txtFileName)},
        {"txtPageTitle", TEXT_FIELD(txtPageTitle)},
        {"txtCustomTag", TEXT_FIELD(txtCustomTag)},
        {"txtComments", TEXT_FIELD(txtComments)},
        {"txtCounterStartNumber", TEXT_FIELD(txtCounterStartNumber)},
        {"txtFileMask", TEXT_FIELD(txtFileMask)},
        {"txtSource", TEXT_FIELD(txtSource)},
        {"txtDestination", TEXT_FIELD(txtDestination)},
        {"txtThumbWidthConstraint", TEXT_FIELD(txtThumbWidthConstraint)},
        {"txtThumbHeightConstraint", TEXT_FIELD(txtThumbHeightConstraint)},
        {"txtThumbResizePercent", TEXT_FIELD(txtThumbResizePercent)},
        {"txtResizeWidth", TEXT_FIELD(txtResizeWidth)},
        {"txtResizeHeight", TEXT_FIELD(txtResizeHeight)},
        {"txtResizePercent", TEXT_FIELD(txtResizePercent)},
    };
    return b;
}

// The menu checks are kept apart from the tab controls because they live in MainActions rather
// than as children found by name, and get and set go through Controls() instead of a field
// reference.
struct MenuCheck {
    const char* name;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// Built once; every row needs a matching action in MainActions, because both loops below use the
// action without a null check.
const std::vector<MenuCheck>& menuChecks()
{
    static const std::vector<MenuCheck> m = {
        {"mnuKeepFileDate", [] { return Controls().mnuKeepFileDate; },
         [](bool v) { Controls().mnuKeepFileDate = v; }},
        {"mnuShowConfirmDialog", [] { return Controls().mnuShowConfirmDialog; },
         [](bool v) { Controls().mnuShowConfirmDialog = v; }},
        {"mnuResetOrientation", [] { return Controls().mnuResetOrientation; },
         [](bool v) { Controls().mnuResetOrientation = v; }},
        {"mnuShowConfirmHTMLRebuild", [] { return Controls().mnuShowConfirmHTMLRebuild; },
         [](bool v) { Controls().mnuShowConfirmHTMLRebuild = v; }},
    };
    return m;
}

std::string fromQt(const QString& s) { return s.toStdString(); }

} // namespace

// Call once per window: each call adds another set of connections. The last step fills the widgets
// from Controls().
void bindControlState(frmMain* w)
{
    for (const IntBinding& b : intBindings()) {
        // Copied out of the table row so each lambda holds its own accessor.
        IntRef ref = b.ref;
        switch (b.kind) {
        case IntKind::Check:
            // Stores 1 for checked, 2 for partially checked and 0 for unchecked;
            // refreshControlsFromState maps these back the same way.
            if (auto* c = w->findChild<QCheckBox*>(b.name))
                QObject::connect(c, &QCheckBox::stateChanged, w,
                                 [ref](int s) { ref(Controls()) = s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0; });
            break;
        case IntKind::Options:
            // idToggled fires for the button turned off as well as the one turned on; only the on
            // event writes, so the field ends up as the new id.
            if (auto* g = w->findChild<QButtonGroup*>(b.name))
                QObject::connect(g, &QButtonGroup::idToggled, w, [ref](int id, bool on) {
                    if (on) ref(Controls()) = id;
                });
            break;
        case IntKind::Combo:
            // QComboBox reports -1 when it has no current item, and that -1 is stored as is.
            if (auto* c = w->findChild<QComboBox*>(b.name))
                QObject::connect(c, &QComboBox::currentIndexChanged, w,
                                 [ref](int i) { ref(Controls()) = i; });
            break;
        case IntKind::Scroll:
            if (auto* s = w->findChild<QScrollBar*>(b.name))
                QObject::connect(s, &QScrollBar::valueChanged, w, [ref](int v) { ref(Controls()) = v; });
            break;
        }
        // Only checks that some object has this name, not its class: a widget of the wrong class
        // passes, yet gets no connection. Release builds skip the check.
        Q_ASSERT_X(w->findChild<QObject*>(b.name), "bindControlState", b.name);
    }
    for (const TextBinding& b : textBindings()) {
        TextRef ref = b.ref;
        // QPlainTextEdit::textChanged carries no text, so its lambda keeps the widget pointer and
        // reads the whole text each time.
        if (auto* e = w->findChild<QLineEdit*>(b.name))
            QObject::connect(e, &QLineEdit::textChanged, w,
                             [ref](const QString& t) { ref(Controls()) = fromQt(t); });
        else if (auto* p = w->findChild<QPlainTextEdit*>(b.name))
            QObject::connect(p, &QPlainTextEdit::textChanged, w,
                             [ref, p] { ref(Controls()) = fromQt(p->toPlainText()); });
        else
            Q_ASSERT_X(false, "bindControlState", b.name);
    }
    for (const MenuCheck& m : menuChecks()) {
        // These actions are not bound through MainActions::bind, which connects triggered; toggled
        // is connected here instead, so the item has to be enabled by hand.
        QAction* a = w->actions().action(m.name);
        auto set = m.set;
        QObject::connect(a, &QAction::toggled, w, [set](bool on) { set(on); });
        a->setEnabled(true);
    }
    // Runs after the connections exist, so filling the widgets fires their change signals, which
    // write back into Controls() the values just read from it.
    refreshControlsFromState(w);
}

void refreshControlsFromState(frmMain* w)
{
    // A live reference: widget signals fired while the loops set values write into this same
    // struct, each handler only to its own field.
    ControlState& st = Controls();
    for (const IntBinding& b : intBindings()) {
        // Read before the widget is set, so a signal that writes back cannot change the value used
        // for this row.
        const int v = b.ref(st);
        switch (b.kind) {
        case IntKind::Check:
            if (auto* c = w->findChild<QCheckBox*>(b.name))
                c->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            break;
        case IntKind::Options:
            if (auto* g = w->findChild<QButtonGroup*>(b.name))
                if (QAbstractButton* r = g->button(v)) r->setChecked(true);
            break;
        case IntKind::Combo:
            if (auto* c = w->findChild<QComboBox*>(b.name)) c->setCurrentIndex(v);
            break;
        case IntKind::Scroll:
            // QScrollBar clamps to its range, and valueChanged then stores the clamped value: 150
            // on a 0 to 100 bar leaves 100 in Controls().
            if (auto* s = w->findChild<QScrollBar*>(b.name)) s->setValue(v);
            break;
        }
    }
    for (const TextBinding& b : textBindings()) {
        const QString text = QString::fromStdString(b.ref(st));
        if (auto* e = w->findChild<QLineEdit*>(b.name)) {
            // Setting only on a difference avoids a textChanged signal and a cursor jump when
            // nothing changed; moving the cursor to 0 shows the start of long text.
            if (e->text() != text) {
                e->setText(text);
                e->setCursorPosition(0);
            }
        } else if (auto* p = w->findChild<QPlainTextEdit*>(b.name)) {
            if (p->toPlainText() != text) p->setPlainText(text);
        }
    }
    for (const MenuCheck& m : menuChecks()) w->actions().action(m.name)->setChecked(m.get());
    // These enabled flags have no signal binding; this refresh is the only place that applies
    // them.
    if (auto* e = w->findChild<QLineEdit*>("txtCounterStartNumber"))
        e->setEnabled(st.txtCounterStartNumberEnabled);
    if (auto* c = w->findChild<QCheckBox*>("chkLinkToOriginal")) c->setEnabled(st.chkLinkToOriginalEnabled);
    w->applyWindowSettings();
    // An empty name keeps the check box's present caption; the four indices match chkCustom_0 to
    // chkCustom_3 in the int table.
    for (int i = 0; i < 4; ++i)
        if (!st.txtCustName[i].empty())
            if (auto* c = w->findChild<QCheckBox*>(QStringLiteral("chkCustom_%1").arg(i)))
                c->setText(QString::fromStdString(st.txtCustName[i]));
}
