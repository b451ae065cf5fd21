/*
 * Builds and runs the modeless options window. One instance is kept in a guarded static pointer,
 * its six tabs are assembled from named widgets, and each control is later found again by its
 * object name. On construction the shared state Controls().optionsDialog is loaded from Prefs()
 * and copied into the controls by fill. After that, each edit calls sync, which copies all the
 * controls back through gather into that shared state. OK hands a fresh gather() result to
 * applyOptionsDialog and closes only if that result says so; Cancel, Esc and closing all clear the
 * instance, so the next opening rebuilds from Prefs().
 */
#include "settings/ui/frmOptions.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "common/FileFunctions.h"
#include "settings/OptionsDialog.h"
#include "settings/cPrefs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Holds the single open window. A QPointer turns null by itself once the dialog is deleted, and
// unload and closeEvent also clear it at once, so showOptions never reuses a window that is on its
// way out.
QPointer<frmOptions>& instance()
{
    static QPointer<frmOptions> w;
    return w;
}

// Default desktop choosers, built on first use and replaced wholesale by setChoosers. Every
// chooser call in this file goes through this object, so a test that swaps it avoids real dialogs.
frmOptions::Choosers& choosers()
{
    static frmOptions::Choosers c{
        [](const QColor& initial) -> std::optional<QColor> {
            const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
            // An invalid colour from the dialog is reported as nullopt, which chooseColor treats
            // as a cancel and leaves the swatch unchanged.
            if (!c.isValid()) return std::nullopt;
            return c;
        },
        [](QWidget* parent) {
            bool ok = false;
            const int q = QInputDialog::getInt(parent, "JPEG Quality",
                                               "JPEG Save Quality (1=Low, 100=High):",
                                               Prefs().JPEGQuality(), 0, 100, 1, &ok);
            // Only an accepted dialog stores the value, and it goes straight into Prefs() rather
            // than into any control, which is why Cancel has to put back rememberedQuality_.
            if (ok) Prefs().setJPEGQuality(q);
        },
        [](const QString& title, const QString& start) {
            // An empty result means the chooser was cancelled; bindSelect relies on that to leave
            // the box alone.
            return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start,
                                                "Text files (*.txt);;All files (*)");
        },
        [](const QString& instruction, const QString& start) {
            return QFileDialog::getExistingDirectory(QApplication::activeWindow(), instruction,
                                                     start);
        }};
    return c;
}

// When set, cmdOK_Click sends its messages through this host instead of a GuiJobHost on the
// dialog; the pointer is only borrowed here.
JobHost*& hostOverride()
{
    static JobHost* h = nullptr;
    return h;
}

// The swatches show a stored colour value (red in the low byte) as their background and
// keep the value itself as their text, hidden behind the colour.
QColor colorOf(const std::string& value)
{
    // Parses the decimal value and keeps only its low 24 bits. Example: "65280" gives green 255
    // with red and blue 0, while "16777216" masks to 0 and shows black.
    const unsigned v = static_cast<unsigned>(std::stoul(value.empty() ? "0" : value)) & 0xFFFFFF;
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

std::string valueOf(const QColor& c)
{
    // Inverse of colorOf. Red 16, green 32 and blue 64 give 16 + 32*256 + 64*65536 = 4202512,
    // which colorOf reads back as the same three channels.
    return std::to_string(c.red() + c.green() * 256 + c.blue() * 65536);
}

// Object names of the five colour swatches. The position in this array is the colour index used by
// buildWebPage, fill, gather and chooseColor: 0 page, 1 link, 2 visited link, 3 font, 4 comment.
const char* const kSwatches[5] = {"lblBGColor", "lblLinkColor", "lblVlinkColor", "lblFontColor",
                                  "lblCommentColor"};

// Every control gets an object name because fill, gather and updateEnabled find it again with
// findChild. Names must therefore be unique within the dialog and match those lookups exactly.
template <class T>
T* named(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption,
                 const QString& tip = {})
{
    auto* c = named<QCheckBox>(parent, name);
    c->setText(caption);
    if (!tip.isEmpty()) c->setToolTip(tip);
    return c;
}

QLineEdit* box(QWidget* parent, const QString& name, int min = 0, int max = -1)
{
    auto* e = named<QLineEdit>(parent, name);
    // A range is set only when max is not below min. The defaults (0, -1) leave the box
    // unvalidated, for free text such as paths, masks and date formats.
    if (max >= min) e->setValidator(new QIntValidator(min, max, e));
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = named<QPushButton>(parent, name);
    b->setText(caption);
    return b;
}

QRadioButton* option(QWidget* parent, QButtonGroup* group, const QString& base, int index,
                     const QString& caption)
{
    // Buttons are named base_index and get index as their group id, so the checkedId read in
    // gather and the name built in fill refer to the same option.
    auto* o = named<QRadioButton>(parent, base + "_" + QString::number(index));
    o->setText(caption);
    group->addButton(o, index);
    return o;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = named<QGroupBox>(parent, name);
    f->setTitle(caption);
    return f;
}

} // namespace

frmOptions* frmOptions::current() { return instance(); }

void frmOptions::setChoosers(Choosers c) { choosers() = std::move(c); }

const frmOptions::Choosers& frmOptions::currentChoosers() { return choosers(); }

void frmOptions::setJobHost(JobHost* host) { hostOverride() = host; }

frmOptions* frmOptions::showOptions(QWidget* mainWindow, int tab)
{
    // A window already open is reused with whatever edits it holds; only a newly built one reloads
    // from Prefs().
    if (!instance()) instance() = new frmOptions(mainWindow);
    frmOptions* w = instance();
    // tab is a plain index into the pages, whose order matches the Tab enum values 0 to 5.
    w->tabs_->setCurrentIndex(tab);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// CustomizeWindowHint with only WindowTitleHint turns off the default title-bar buttons. Order
// matters below: the pages must be built before the change signals are wired, and the wiring comes
// before fill, which is why fill sets filling_.
frmOptions::frmOptions(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mainWindow_(mainWindow)
{
    setObjectName("frmOptions");
    setWindowTitle("Options");
    setModal(false);
    // Closing through the window system deletes the dialog. unload only hides the window, so it
    // schedules the deletion itself.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    tabs_ = named<QTabWidget>(this, "SSTabOptions");
    layout->addWidget(tabs_);
    const char* captions[] = {"General", "Image", "Web Page", "Batch", "Directories", "Image Data"};
    QWidget* pages[6];
    // Page i becomes tab index i and is handed to the matching build step below.
    for (int i = 0; i < 6; ++i) {
        pages[i] = new QWidget(tabs_);
        tabs_->addTab(pages[i], captions[i]);
    }
    buildGeneral(pages[0]);
    buildImage(pages[1]);
    buildWebPage(pages[2]);
    buildBatch(pages[3]);
    buildDirectories(pages[4]);
    buildImageData(pages[5]);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = button(this, "cmdOK", "OK");
    auto* cancel = button(this, "cmdCancel", "Cancel");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

    // Every change is mirrored at once, for the parts that read the controls.
    for (auto* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, [this] { sync(); });
    // findChildren sees only the controls built above, so a control added after this point is not
    // mirrored unless it is connected here. Swatch colours change no control signal, so
    // chooseColor calls sync itself.
    for (auto* c : findChildren<QCheckBox*>())
        connect(c, &QCheckBox::toggled, this, [this] { sync(); });
    for (auto* r : findChildren<QRadioButton*>())
        connect(r, &QRadioButton::toggled, this, [this] { sync(); });
    for (auto* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, this, [this] { sync(); });

    // Loads the shared state from Prefs() first and shows it through fill, so the controls and
    // Controls().optionsDialog start out equal.
    OptionsDialogState& d = Controls().optionsDialog;
    loadOptionsDialog(d, Prefs());
    fill(d);
    // Kept so that Cancel can undo a quality the Change... dialog already wrote to Prefs(). The
    // button's tag property is given the same number.
    rememberedQuality_ = Prefs().JPEGQuality();
    findChild<QPushButton*>("cmdChangeJPGQuality")->setProperty("tag", rememberedQuality_);
}

frmOptions::~frmOptions() = default;

// A "Select..." button fills its box from the file chooser, or from the folder chooser with
// a trailing "/"; cancelling leaves the box alone.
void frmOptions::bindSelect(QPushButton* b, const char* boxName, const QString& title,
                            bool folder)
{
    // boxName is captured as a raw pointer, so it must outlive the connection; every caller passes
    // a string literal. The chooser starts from the box's current text.
    connect(b, &QPushButton::clicked, this, [this, boxName, title, folder] {
        auto* e = findChild<QLineEdit*>(boxName);
        const QString chosen = folder ? choosers().folder(title, e->text())
                                      : choosers().file(title, e->text());
        if (chosen.isEmpty()) return;
        e->setText(folder ? QString::fromStdString(addBackslash(chosen.toStdString())) : chosen);
    });
}

void frmOptions::buildGeneral(QWidget* tab)
{
    auto* g = new QGridLayout(tab);
    auto* log = check(tab, "chkKeepLogFile", "Record Log File",
                      "Writes a log file in the same directory as Glimmet");
    g->addWidget(log, 0, 0);
    // Accepts a signed 16-bit range. The box is shown only while log recording is checked (see
    // updateEnabled).
    auto* code = box(tab, "txtLogCode", -32768, 32767);
    code->setToolTip("Enter a log code here for additional logging information.  Leave blank "
                     "unless instructed by author.");
    code->setMaximumWidth(80);
    g->addWidget(code, 0, 1, Qt::AlignLeft);
    connect(log, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    g->addWidget(check(tab, "chkDblClickAction",
                       "Double-Clicking in Image List Browser views files (unchecked = add/remove "
                       "files)"),
                 1, 0, 1, 2);
    g->addWidget(check(tab, "chkDisplay24HourTime", "Display times using 24 hour clock"), 2, 0,
                 1, 2);
    g->addWidget(check(tab, "chkAlwaysOnTop", "Keep Glimmet on top of other windows"), 3, 0, 1, 2);
    g->addWidget(check(tab, "chkBeginnerWarnings", "Show Warnings for Beginners"), 4, 0, 1, 2);

    auto* date = frame(tab, "fraDateFormat", "Sub-directory Date Format");
    auto* dl = new QHBoxLayout(date);
    auto* fmt = box(date, "txtDateFormat");
    fmt->setToolTip("Determines the format used to name subdirectories when transferring images");
    dl->addWidget(fmt);
    dl->addWidget(new QLabel("See help for details", date));
    g->addWidget(date, 5, 0, 1, 2);

    auto* files = frame(tab, "fraConfigurationFiles", "Configuration Files");
    auto* fl = new QHBoxLayout(files);
    fl->addWidget(new QLabel("Pixel Mapping File:", files));
    fl->addWidget(box(files, "txtBadPixelMappingFile"), 1);
    auto* select = button(files, "cmdSelectPixelMapFile", "Select...");
    fl->addWidget(select);
    bindSelect(select, "txtBadPixelMappingFile", "Select Bad Pixel Mapping File", false);
    g->addWidget(files, 6, 0, 1, 2);

    auto* noise = frame(tab, "fraNoiseReport", "Noise Analysis Report");
    auto* nl = new QHBoxLayout(noise);
    nl->addWidget(new QLabel("Hot Pixel Threshold (1-254):", noise));
    // The ranges 1 to 254 and 0 to 999 are kept only by the validators while typing. gather copies
    // the text as it stands, an empty box included.
    auto* threshold = box(noise, "txtHotPixelThreshold", 1, 254);
    threshold->setMaximumWidth(60);
    nl->addWidget(threshold);
    nl->addWidget(new QLabel("Number to Find:", noise));
    auto* count = box(noise, "txtHotPixelToFindCount", 0, 999);
    count->setMaximumWidth(60);
    nl->addWidget(count);
    nl->addStretch(1);
    g->addWidget(noise, 7, 0, 1, 2);
    // Row 8 takes the spare height, so the rows above stay packed at the top.
    g->setRowStretch(8, 1);
}

void frmOptions::buildImage(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* load = frame(tab, "fraLoadOptions", "Load options");
    auto* ll = new QVBoxLayout(load);
    // The group is parented to the dialog so that gather can find it by object name. Its ids 0 to
    // 2 are what is stored as optLoadStyle.
    auto* loadGroup = new QButtonGroup(this);
    loadGroup->setObjectName("optLoadStyle");
    const char* loads[] = {
        "Load thumbnail (fastest, loads internal thumbnail, if available, in viewer)",
        "Load fast (fast load, but slows loading in editor)",
        "Load regular (slowest, speeds loading in editor)"};
    for (int i = 0; i < 3; ++i) ll->addWidget(option(load, loadGroup, "optLoadStyle", i, loads[i]));
    auto* explain = named<QLabel>(load, "lblLoadOptions");
    explain->setText("How pictures are read for the viewer: a fast load shows a reduced picture "
                     "at once, which the editor must then read again in full.");
    explain->setWordWrap(true);
    ll->addWidget(explain);
    auto* colour = check(load, "chkColourManagement", "Colour-manage pictures");
    colour->setToolTip("Pictures with an embedded colour profile (Adobe RGB, for example) are "
                       "shown in the screen's colours");
    ll->addWidget(colour);
    v->addWidget(load);
    v->addWidget(check(tab, "chkAutoOrientation", "Show pictures upright (EXIF orientation)"));

    auto* resample = frame(tab, "fraResampleMethod", "Resample method");
    auto* rl = new QVBoxLayout(resample);
    auto* resampleGroup = new QButtonGroup(this);
    resampleGroup->setObjectName("optResampleMethod");
    const char* methods[] = {"Simple (Fastest)", "Box", "Triangle (Slowest)"};
    for (int i = 0; i < 3; ++i)
        rl->addWidget(option(resample, resampleGroup, "optResampleMethod", i, methods[i]));
    v->addWidget(resample);
    v->addStretch(1);
}

void frmOptions::buildWebPage(QWidget* tab)
{
    auto* g = new QGridLayout(tab);
    // Creates one colour button and its swatch label. index picks the swatch name from kSwatches
    // and is the value chooseColor receives.
    auto swatch = [this](QWidget* parent, int index) {
        auto* l = named<QLabel>(parent, kSwatches[index]);
        l->setFixedSize(40, 20);
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Box);
        auto* b = button(parent, "cmdWebItemColor_" + QString::number(index), "");
        connect(b, &QPushButton::clicked, this, [this, index] { chooseColor(index); });
        return std::pair{b, l};
    };

    auto* font = frame(tab, "fraFont", "Font:");
    auto* fl = new QGridLayout(font);
    fl->addWidget(new QLabel("Size:", font), 0, 0);
    auto* size = named<QComboBox>(font, "cmbFontSize");
    // The items are "1" to "7", but the stored value is the combo index, so size 1 is stored as 0
    // and size 7 as 6.
    for (int i = 1; i <= 7; ++i) size->addItem(QString::number(i));
    fl->addWidget(size, 0, 1);
    fl->addWidget(new QLabel("Face:", font), 1, 0);
    auto* face = named<QComboBox>(font, "cmbFontFace");
    // With no font names known, the list holds only "Default". The face is stored by index, so its
    // meaning depends on the order of App().FontNames.
    face->addItems(App().FontNames.isEmpty() ? QStringList{"Default"} : App().FontNames);
    fl->addWidget(face, 1, 1);
    // Index 3 (font colour) lives in the font frame; the colour frame below takes the other four.
    auto [fontButton, fontSwatch] = swatch(font, 3);
    fontButton->setText("Color");
    fl->addWidget(fontButton, 2, 0);
    fl->addWidget(fontSwatch, 2, 1, Qt::AlignLeft);
    g->addWidget(font, 0, 0);

    auto* colors = frame(tab, "fraColors", "Colors:");
    auto* cl = new QGridLayout(colors);
    const std::pair<int, const char*> items[] = {
        {0, "Page"}, {1, "Links"}, {2, "Visited links"}, {4, "Comments"}};
    int row = 0;
    for (auto [index, caption] : items) {
        auto [b, l] = swatch(colors, index);
        b->setText(caption);
        cl->addWidget(b, row, 0);
        cl->addWidget(l, row++, 1);
    }
    g->addWidget(colors, 0, 1);

    auto* cells = frame(tab, "fraCells", "Cell Border, Padding, Spacing:");
    auto* ce = new QHBoxLayout(cells);
    for (auto [name, label] : {std::pair{"txtBorder", "Border:"}, {"txtCellPadding", "Padding:"},
                               {"txtCellSpacing", "Spacing:"}}) {
        ce->addWidget(new QLabel(label, cells));
        auto* e = box(cells, name, 0, 32767);
        e->setMaximumWidth(50);
        ce->addWidget(e);
    }
    g->addWidget(cells, 1, 0);

    auto* other = frame(tab, "fraOtherOptions", "Other Options");
    auto* ol = new QVBoxLayout(other);
    ol->addWidget(check(other, "chkLaunchInBrowser", "Launch in web browser"));
    g->addWidget(other, 1, 1);

    auto* frames = frame(tab, "fraFrameOptions", "HTML Frame Options");
    auto* frl = new QGridLayout(frames);
    auto* frameGroup = new QButtonGroup(this);
    frameGroup->setObjectName("optLeftFrame");
    frl->addWidget(option(frames, frameGroup, "optLeftFrame", 0, "Frame size (pixels):"), 0, 0);
    auto* width = box(frames, "txtLeftFrameWidth", 0, 32767);
    width->setMaximumWidth(60);
    frl->addWidget(width, 0, 1);
    frl->addWidget(option(frames, frameGroup, "optLeftFrame", 1, "Auto Width"), 1, 0);
    // Switching between fixed and auto width re-runs the enabling rules, which turn the width box
    // on or off.
    connect(frameGroup, &QButtonGroup::idToggled, this, [this] { updateEnabled(); });
    g->addWidget(frames, 2, 0);

    auto* single = frame(tab, "fraSinglePageOptions", "Single Page Options");
    auto* sl = new QVBoxLayout(single);
    sl->addWidget(check(single, "chkLaunchInNewWindow", "Links open new window"));
    g->addWidget(single, 2, 1);
    g->setRowStretch(3, 1);
}

void frmOptions::buildBatch(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* out = frame(tab, "fraBatchOutput", "Output Directory and Filename");
    auto* ol = new QGridLayout(out);
    ol->addWidget(new QLabel("Output Directory:", out), 0, 0);
    ol->addWidget(box(out, "txtOutputDirectory"), 0, 1);
    auto* selectDir = button(out, "cmdSelectOutputDirectory", "Select...");
    ol->addWidget(selectDir, 0, 2);
    bindSelect(selectDir, "txtOutputDirectory",
               "Select output directory where processed files will be saved.", true);
    ol->addWidget(new QLabel("Output Filename Mask:", out), 1, 0);
    ol->addWidget(box(out, "txtOutputFilenameMask"), 1, 1);
    ol->addWidget(new QLabel("(See Help)", out), 1, 2);
    v->addWidget(out);

    auto* script = frame(tab, "fraBatchScript", "Batch Script File (optional -- see help)");
    auto* sl = new QHBoxLayout(script);
    sl->addWidget(new QLabel("Script File:", script));
    sl->addWidget(box(script, "txtBatchScriptFile"), 1);
    auto* selectScript = button(script, "cmdSelectBatchScriptFile", "Select...");
    sl->addWidget(selectScript);
    bindSelect(selectScript, "txtBatchScriptFile", "Select batch script file", false);
    v->addWidget(script);

    auto* jpeg = frame(tab, "fraJPEGOptions", "JPEG Options");
    auto* jl = new QHBoxLayout(jpeg);
    // The label's text is set by fill and after each Change... click, always from Prefs() rather
    // than from the shared state.
    jl->addWidget(named<QLabel>(jpeg, "lblJPGQuality"));
    auto* change = button(jpeg, "cmdChangeJPGQuality", "Change...");
    jl->addWidget(change);
    jl->addStretch(1);
    connect(change, &QPushButton::clicked, this, [this] {
        // The label is refreshed afterwards whether or not the quality dialog was accepted.
        choosers().jpegQuality(this);
        findChild<QLabel*>("lblJPGQuality")
            ->setText(QString("JPEG Quality: %1").arg(Prefs().JPEGQuality()));
    });
    v->addWidget(jpeg);
    v->addStretch(1);
}

void frmOptions::buildDirectories(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* dirs =
        frame(tab, "fraDirectories", "Output directories used when creating web pages/thumbnails:");
    auto* g = new QGridLayout(dirs);
    auto* same = check(dirs, "chkWebPageOutputSameAsImages",
                       "Create web page in same directory as images");
    connect(same, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    g->addWidget(same, 0, 0, 1, 3);
    const char* labels[] = {"Web Page:", "Thumbnails:", "Resized Images:"};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(labels[i], dirs), i + 1, 0);
        // The three boxes are named txtWebOutputDirectory_0 to _2 and map to the same indices of
        // the state's array. Only index 0, the web page folder, gets a chooser.
        g->addWidget(box(dirs, "txtWebOutputDirectory_" + QString::number(i)), i + 1, 1);
        if (i > 0) g->addWidget(new QLabel("(relative to web page output directory)", dirs), i + 1, 2);
    }
    auto* select = button(dirs, "cmdWebPageOutputSelect", "Select...");
    // The chooser shares row 1 with box 0, in the column where rows 2 and 3 show their
    // relative-path note.
    g->addWidget(select, 1, 2);
    bindSelect(select, "txtWebOutputDirectory_0",
               "Select output directory where web page will be saved.", true);
    v->addWidget(dirs);
    v->addStretch(1);
}

void frmOptions::buildImageData(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    v->addWidget(check(tab, "chkKeepImageData", "Retain image data in edited and resized images"));
    v->addWidget(check(tab, "chkConvertFocalLengthValues",
                       "Convert reported focal lengths to \"35mm equivalent\""));
    v->addWidget(check(tab, "chkSmartAPEX",
                       "Use \"Smart\" (i.e. non-formulaic) decoding for EXIF values stored in "
                       "APEX format"));
    auto* zone = frame(tab, "fraTimeZone", "Time Zone Settings");
    auto* zl = new QGridLayout(zone);
    auto* list = named<QComboBox>(zone, "cmbTimeZonecorr");
    // Adds 24 entries for the offsets -11 to +12: index 0 is "-11", index 11 is "0" and index 23
    // is "+12". The index, not the offset, is what gets stored.
    for (int h = -11; h <= 12; ++h) list->addItem(h > 0 ? "+" + QString::number(h) : QString::number(h));
    zl->addWidget(list, 0, 0);
    zl->addWidget(check(zone, "chkDSTcorr", "DST"), 0, 1);
    auto* note = new QLabel("Set your time zone relative to GMT only if Glimmet reports "
                            "inaccurate time information",
                            zone);
    note->setWordWrap(true);
    zl->addWidget(note, 1, 0, 1, 2);
    v->addWidget(zone);
    v->addStretch(1);
}

void frmOptions::fill(const OptionsDialogState& d)
{
    // Setting a control fires its change signal. With filling_ set, sync ignores those signals, so
    // half-filled controls are never gathered back into the shared state.
    filling_ = true;
    auto text = [this](const char* name, const std::string& v) {
        findChild<QLineEdit*>(name)->setText(QString::fromStdString(v));
    };
    // Only exactly 1 checks a box; 0 or any other value leaves it unchecked.
    auto checked = [this](const char* name, int v) { findChild<QCheckBox*>(name)->setChecked(v == 1); };
    auto choose = [this](const QString& base, int index) {
        // An index with no matching button checks nothing and leaves the group as it was.
        if (auto* o = findChild<QRadioButton*>(base + "_" + QString::number(index))) o->setChecked(true);
    };
    auto list = [this](const char* name, int index) { findChild<QComboBox*>(name)->setCurrentIndex(index); };

    checked("chkKeepLogFile", d.chkKeepLogFile);
    text("txtLogCode", d.txtLogCode);
    checked("chkDblClickAction", d.chkDblClickAction);
    checked("chkDisplay24HourTime", d.chkDisplay24HourTime);
    checked("chkAlwaysOnTop", d.chkAlwaysOnTop);
    checked("chkBeginnerWarnings", d.chkBeginnerWarnings);
    text("txtDateFormat", d.txtDateFormat);
    text("txtBadPixelMappingFile", d.txtBadPixelMappingFile);
    text("txtHotPixelThreshold", d.txtHotPixelThreshold);
    text("txtHotPixelToFindCount", d.txtHotPixelToFindCount);
    choose("optLoadStyle", d.optLoadStyle);
    checked("chkColourManagement", d.chkColourManagement);
    choose("optResampleMethod", d.optResampleMethod);
    checked("chkAutoOrientation", d.chkAutoOrientation);
    list("cmbFontSize", d.cmbFontSize);
    list("cmbFontFace", d.cmbFontFace);
    const std::string* colors[5] = {&d.lblBGColor, &d.lblLinkColor, &d.lblVlinkColor,
                                    &d.lblFontColor, &d.lblCommentColor};
    for (int i = 0; i < 5; ++i) {
        auto* l = findChild<QLabel*>(kSwatches[i]);
        // The raw value is kept as the label's colorValue property, which gather and chooseColor
        // read; the palette only displays it.
        l->setProperty("colorValue", QString::fromStdString(*colors[i]));
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colorOf(*colors[i]));
        l->setPalette(pal);
    }
    text("txtBorder", d.txtBorder);
    text("txtCellPadding", d.txtCellPadding);
    text("txtCellSpacing", d.txtCellSpacing);
    checked("chkLaunchInBrowser", d.chkLaunchInBrowser);
    // Any non-zero stored value selects Auto Width; only 0 selects the fixed size.
    choose("optLeftFrame", d.optLeftFrame == 0 ? 0 : 1);
    text("txtLeftFrameWidth", d.txtLeftFrameWidth);
    checked("chkLaunchInNewWindow", d.chkLaunchInNewWindow);
    text("txtOutputDirectory", d.txtOutputDirectory);
    text("txtOutputFilenameMask", d.txtOutputFilenameMask);
    text("txtBatchScriptFile", d.txtBatchScriptFile);
    // The quality shown here comes from Prefs(), not from d.
    findChild<QLabel*>("lblJPGQuality")->setText(QString("JPEG Quality: %1").arg(Prefs().JPEGQuality()));
    checked("chkWebPageOutputSameAsImages", d.chkWebPageOutputSameAsImages);
    for (int i = 0; i < 3; ++i)
        findChild<QLineEdit*>("txtWebOutputDirectory_" + QString::number(i))
            ->setText(QString::fromStdString(d.txtWebOutputDirectory[size_t(i)]));
    checked("chkKeepImageData", d.chkKeepImageData);
    checked("chkConvertFocalLengthValues", d.chkConvertFocalLengthValues);
    checked("chkSmartAPEX", d.chkSmartAPEX);
    list("cmbTimeZonecorr", d.cmbTimeZonecorr);
    checked("chkDSTcorr", d.chkDSTcorr);
    filling_ = false;
    // Runs once with every control loaded, so the enabled states do not depend on the order in
    // which the fields were filled.
    updateEnabled();
}

OptionsDialogState frmOptions::gather() const
{
    OptionsDialogState d;
    d.loaded = true;
    auto text = [this](const QString& name) { return findChild<QLineEdit*>(name)->text().toStdString(); };
    auto checked = [this](const char* name) { return findChild<QCheckBox*>(name)->isChecked() ? 1 : 0; };
    auto chosen = [this](const char* group) {
        for (auto* g : findChildren<QButtonGroup*>())
            if (g->objectName() == group) return std::max(0, g->checkedId());
        return 0;
    };
    // A combo with no current item (-1) is stored as 0.
    auto list = [this](const char* name) { return std::max(0, findChild<QComboBox*>(name)->currentIndex()); };
    auto color = [this](int i) {
        // Colours come back as the stored decimal text, unchanged unless chooseColor replaced it.
        return findChild<QLabel*>(kSwatches[i])->property("colorValue").toString().toStdString();
    };
    d.chkKeepLogFile = checked("chkKeepLogFile");
    d.txtLogCode = text("txtLogCode");
    d.chkDblClickAction = checked("chkDblClickAction");
    d.chkDisplay24HourTime = checked("chkDisplay24HourTime");
    d.chkAlwaysOnTop = checked("chkAlwaysOnTop");
    d.chkBeginnerWarnings = checked("chkBeginnerWarnings");
    d.txtDateFormat = text("txtDateFormat");
    d.txtBadPixelMappingFile = text("txtBadPixelMappingFile");
    d.txtHotPixelThreshold = text("txtHotPixelThreshold");
    d.txtHotPixelToFindCount = text("txtHotPixelToFindCount");
    d.optLoadStyle = chosen("optLoadStyle");
    d.chkColourManagement = checked("chkColourManagement");
    d.optResampleMethod = chosen("optResampleMethod");
    d.chkAutoOrientation = checked("chkAutoOrientation");
    d.cmbFontSize = list("cmbFontSize");
    d.cmbFontFace = list("cmbFontFace");
    d.lblBGColor = color(0);
    d.lblLinkColor = color(1);
    d.lblVlinkColor = color(2);
    d.lblFontColor = color(3);
    d.lblCommentColor = color(4);
    d.txtBorder = text("txtBorder");
    d.txtCellPadding = text("txtCellPadding");
    d.txtCellSpacing = text("txtCellSpacing");
    d.chkLaunchInBrowser = checked("chkLaunchInBrowser");
    d.optLeftFrame = chosen("optLeftFrame");
    d.txtLeftFrameWidth = text("txtLeftFrameWidth");
    d.chkLaunchInNewWindow = checked("chkLaunchInNewWindow");
    d.txtOutputDirectory = text("txtOutputDirectory");
    d.txtOutputFilenameMask = text("txtOutputFilenameMask");
    d.txtBatchScriptFile = text("txtBatchScriptFile");
    d.chkWebPageOutputSameAsImages = checked("chkWebPageOutputSameAsImages");
    for (int i = 0; i < 3; ++i)
        d.txtWebOutputDirectory[size_t(i)] = text("txtWebOutputDirectory_" + QString::number(i));
    d.chkKeepImageData = checked("chkKeepImageData");
    d.chkConvertFocalLengthValues = checked("chkConvertFocalLengthValues");
    d.chkSmartAPEX = checked("chkSmartAPEX");
    d.cmbTimeZonecorr = list("cmbTimeZonecorr");
    d.chkDSTcorr = checked("chkDSTcorr");
    return d;
}

void frmOptions::sync()
{
    // Ignored while fill is loading the controls.
    if (filling_) return;
    // The whole state is replaced on each change, not just the field that was edited.
    Controls().optionsDialog = gather();
    updateEnabled();
}

void frmOptions::updateEnabled()
{
    // Whether the page is framed is read from Prefs(), not from any control here. The frame and
    // single-page groups follow the stored page type, and exactly one of them is enabled.
    const bool framed = Prefs().PageType() != 0;
    findChild<QGroupBox*>("fraFrameOptions")->setEnabled(framed);
    findChild<QGroupBox*>("fraSinglePageOptions")->setEnabled(!framed);
    // The width box is usable only while the fixed-size option is selected.
    findChild<QLineEdit*>("txtLeftFrameWidth")
        ->setEnabled(findChild<QRadioButton*>("optLeftFrame_0")->isChecked());
    const bool same = findChild<QCheckBox*>("chkWebPageOutputSameAsImages")->isChecked();
    findChild<QLineEdit*>("txtWebOutputDirectory_0")->setEnabled(!same);
    findChild<QPushButton*>("cmdWebPageOutputSelect")->setEnabled(!same);
    // The log code box is hidden, not just disabled, while logging is off; its text is still
    // gathered.
    findChild<QLineEdit*>("txtLogCode")->setVisible(findChild<QCheckBox*>("chkKeepLogFile")->isChecked());
}

void frmOptions::chooseColor(int index)
{
    auto* l = findChild<QLabel*>(kSwatches[index]);
    // The chooser starts from the colour decoded from the swatch's current stored value.
    const auto c = choosers().color(colorOf(l->property("colorValue").toString().toStdString()));
    // Cancelling, or an invalid colour from a replaced chooser, leaves both the value and the
    // swatch as they were.
    if (!c || !c->isValid()) return;
    l->setProperty("colorValue", QString::fromStdString(valueOf(*c)));
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, *c);
    l->setPalette(pal);
    // A property change fires none of the signals wired in the constructor, so the shared state is
    // updated here.
    sync();
}

void frmOptions::cmdOK_Click()
{
    // The GuiJobHost lives only for this call. When a host was set through setJobHost, this one is
    // built but not used.
    GuiJobHost gui(this);
    JobHost& host = hostOverride() ? *hostOverride() : static_cast<JobHost&>(gui);
    // applyOptionsDialog receives a fresh snapshot of the controls, not the mirrored
    // Controls().optionsDialog.
    const OptionsOkResult r = applyOptionsDialog(gather(), Prefs(), host);
    // Emitted whenever storedThrough is 6 or more, whether or not the window then closes.
    if (r.storedThrough >= 6) emit mainWindowSettingsChanged();
    // If the result says not to close, the window stays open with the user's edits intact.
    if (r.close()) unload();
}

void frmOptions::cmdCancel_Click()
{
    // The Change... dialog writes Prefs() directly, so its effect is undone here. In this file,
    // other edits reach Prefs() only through OK's applyOptionsDialog.
    Prefs().setJPEGQuality(rememberedQuality_);
    unload();
}

void frmOptions::unload()
{
    // Order: Controls().unloadOptions() runs first, then the window is hidden and its deletion
    // deferred to the event loop. The instance is cleared at once, so a following showOptions
    // builds a new window instead of reusing this one.
    Controls().unloadOptions();
    hide();
    deleteLater();
    instance() = nullptr;
}

void frmOptions::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Esc leaves without storing anything, the quality included as it stands.
        unload();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmOptions::closeEvent(QCloseEvent* e)
{
    // Same steps as unload, except that deletion comes from WA_DeleteOnClose. The JPEG quality is
    // not restored on this path either.
    Controls().unloadOptions();
    instance() = nullptr;
    QDialog::closeEvent(e);
}
