// The six job tabs of the main window. The controls only hold the user's choices here; the
// jobs read those choices from the control-state struct of the settings.
#include "app/frmMain.h"
#include "app/MainControls.h"
#include "fileops/Transfer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Each button starts disabled and is enabled elsewhere; the object name is how other code finds it
// with findChild. *toolTip tests for an empty string, so the pointer must not be null.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const char* toolTip)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    if (*toolTip) b->setToolTip(QString::fromUtf8(toolTip));
    b->setEnabled(false);
    return b;
}

// Follows the same naming and tooltip rule as makeButton, but check boxes stay enabled and start
// unchecked.
QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption, const char* toolTip)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(name);
    if (*toolTip) c->setToolTip(QString::fromUtf8(toolTip));
    return c;
}

QLineEdit* makeText(QWidget* parent, const char* name, const char* text)
{
    auto* t = new QLineEdit(QString::fromUtf8(text), parent);
    t->setObjectName(name);
    return t;
}

// Builds a titled group of radio buttons. The box is named fra_<base>, the QButtonGroup <base>,
// and each radio <base>_<i> with id i. For example, base optReportStyle with two captions gives
// optReportStyle_0 with id 0 and optReportStyle_1 with id 1. No radio is checked here.
QGroupBox* makeOptions(QWidget* parent, const char* base, const char* title,
                       const QStringList& captions, QButtonGroup** group)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QStringLiteral("fra_%1").arg(base));
    auto* lay = new QVBoxLayout(box);
    lay->setSpacing(1);
    // The group is a child of the box, so it is deleted with it.
    auto* g = new QButtonGroup(box);
    g->setObjectName(base);
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], box);
        r->setObjectName(QStringLiteral("%1_%2").arg(base).arg(i));
        g->addButton(r, i);
        lay->addWidget(r);
    }
    // group may be null when the caller needs no handle, since the group can still be found by its
    // name.
    if (group) *group = g;
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    // An empty name leaves the label unnamed, for labels no code looks up.
    if (*name) l->setObjectName(name);
    return l;
}

namespace {

// Web page choices. The page name defaults to thumbs.htm, and like every makeButton button, the
// three page buttons start disabled.
QWidget* webPageTab(QWidget* parent)
{
    auto* tab = new QWidget(parent);
    auto* col = new QVBoxLayout(tab);
    auto* form = new QFormLayout;
    form->addRow("Page Name:", makeText(tab, "txtFileName", "thumbs.htm"));
    form->addRow("Page Title:", makeText(tab, "txtPageTitle"));
    form->addRow("", makeCheck(tab, "chkUseDirName", "Use directory name for page title"));
    form->addRow("End of Page Text:", makeText(tab, "txtCustomTag"));
    auto* perRow = new QComboBox(tab);
    perRow->setObjectName("cmbPicsPerRow");
    // Items 1 to 20 sit at indices 0 to 19 and ALL at index 20, so index 3 selects 4 pictures per
    // row.
    for (int i = 1; i <= 20; ++i) perRow->addItem(QString::number(i));
    perRow->addItem("ALL");
    perRow->setCurrentIndex(3);
    form->addRow("Pictures Per Row:", perRow);
    form->addRow("", makeCheck(tab, "chkNoBorder", "Hide Border"));
    col->addLayout(form);

    auto* style = new QHBoxLayout;
    // Page style radios are optPageType_0 to _2 in caption order; none is checked here.
    style->addWidget(makeOptions(tab, "optPageType", "Page Style:",
                                 {"Single Page", "Vertical Frame Page", "Horizontal Frame Page"}));
    auto* right = new QVBoxLayout;
    right->addWidget(makeCheck(tab, "chkUseJavascript", "Use Javascript"));
    right->addWidget(makeButton(tab, "cmdMoreWebOptions", "More Web Settings..."));
    right->addStretch();
    style->addLayout(right);
    col->addLayout(style);

    auto* create = new QGroupBox("Create Thumbnail Web Page", tab);
    auto* cl = new QVBoxLayout(create);
    cl->addWidget(makeButton(create, "cmdCreateWebPage", "Select Images and Create..."));
    cl->addWidget(makeButton(create, "cmdProcessMarkedImages", "Create Using Marked Images"));
    cl->addWidget(makeButton(create, "cmdImageListBrowser", "Show Marked Image Browser"));
    col->addWidget(create);
    col->addStretch();
    return tab;
}

// Check boxes choosing which image fields go into web pages and info reports, plus the report
// style and the report buttons.
QWidget* dataTab(QWidget* parent)
{
    struct Box { const char* name; const char* caption; const char* tip; };
    // There are 29 boxes. The name is the key other code uses; the caption and tooltip are only
    // shown.
    static const Box boxes[] = {
        {"chkImageName", "Name", "Name of image file"},
        {"chkFileSize", "File Size", "File size in KB"},
        {"chkImageSize", "Image Size", "Image dimensions in pixels"},
        {"chkDate", "Date", "Date of image capture"},
        {"chkTime", "Time", "Time of image capture"},
        {"chkMakeModel", "Make/Model", "Make and model of camera"},
        {"chkSoftware", "Software", "Camera's internal software (firmware) version"},
        {"chkZoom", "Zoom", "Zoom length"},
        {"chkShutter", "Shutter", "Shutter speed"},
        {"chkFNumber", "Aperture", "Aperture"},
        {"chkEVBias", "EV Bias", "Exposure compensation"},
        {"chkExposureProgram", "Program Mode",
         "Program mode (e.g. shutter priority, aperture priority, etc.)"},
        {"chkExposureEV", "Exposure",
         "Exspoure value calculated from aperture and shutter speed, measured in EVs"},
        {"chkBrightnessEV", "Brightness",
         "Scene brightness (measured at ISO 100).  Estimated from aperture, shutter speed, exposure "
         "comp, and camera's ISO equivalent speed.  Measured in EVs"},
        {"chkISOSpeed", "ISO speed",
         "ISO speed value for the camera.  Note: If not explicitly specified by the camera, this "
         "value is assumed to be 100"},
        {"chkMetering", "Metering", "Metering method used to determine exposure value"},
        {"chkLightSource", "Whitebalance", "Whitebalance settings"},
        {"chkFocalLength", "Focal Length", "Focal Length (Actual or 35mm Equivalent -- see options)"},
        {"chkFieldOfView", "Field of View",
         "Horizontal and vertical fields of view in degrees (derived from focal length)"},
        {"chkResolution", "Res. Mode",
         "Camera's quality mode (either expressed as SQ, HQ, etc., or in bits per pixel)"},
        {"chkMacro", "Macro", "Macro mode: On or off"},
        {"chkFlash", "Flash", "Flash mode: On or off"},
        {"chkPicNo", "Picture #", "Some cameras have an internal picture counter"},
        {"chkQF", "JPG Quality", "JPEG compression factor"},
        {"chkComments", "Comments", "Embedded comments"},
        {"chkCustom_0", "Custom 1", "User-defined custom search string"},
        {"chkCustom_1", "Custom 2", "User-defined custom search string"},
        {"chkCustom_2", "Custom 3", "User-defined custom search string"},
        {"chkCustom_3", "Custom 4", "User-defined custom search string"},
    };
    auto* tab = new QWidget(parent);
    auto* col = new QVBoxLayout(tab);
    col->addWidget(makeCheck(tab, "chkIncludeInfo", "Include Image Information in Web Page",
                             "Check here to have information included in any web pages created by "
                             "Glimmet.  If unchecked, web pages will be created without "
                             "information."));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    // The grid fills column by column, ten to a column: index i goes to row i % 10, column i / 10.
    // The 29 boxes therefore make three columns of 10, 10 and 9, and chkExposureEV, at index 12,
    // lands at row 2, column 1. Reordering the table moves boxes between columns.
    const int rows = 10;
    int i = 0;
    for (const Box& b : boxes) {
        grid->addWidget(makeCheck(tab, b.name, b.caption, b.tip), i % rows, i / rows);
        ++i;
    }
    col->addLayout(grid);
    // installDisplay binds this button by its object name to the same custom-search handler as the
    // menu item.
    col->addWidget(makeButton(tab, "cmdSetCustomOptions", "Modify Custom Search Fields...",
                              "Click here to specify custom text strings to search for in your "
                              "image files"));
    auto* reports = new QHBoxLayout;
    reports->addWidget(makeOptions(tab, "optReportStyle", "Report Style:", {"Tab delimited", "Text"}));
    auto* forBox = new QGroupBox("Create Image Info Report(s) For:", tab);
    auto* fl = new QVBoxLayout(forBox);
    fl->addWidget(makeButton(forBox, "cmdImageInfoReport", "Single/Multiple Files..."));
    fl->addWidget(makeButton(forBox, "cmdMultipleDirectoryImageInfo", "Multiple Directories..."));
    reports->addWidget(forBox);
    col->addLayout(reports);
    col->addStretch();
    return tab;
}

// A comment editor with buttons for the current image and for multiple files, and a warning label
// filled at startup.
QWidget* commentsTab(QWidget* parent)
{
    auto* tab = new QWidget(parent);
    auto* col = new QVBoxLayout(tab);
    col->addWidget(makeLabel(tab, "lblComments", "Picture Comments:"));
    auto* text = new QPlainTextEdit(tab);
    // installDisplay looks this editor up by the name txtComments to hand it to the display, so
    // the name must stay.
    text->setObjectName("txtComments");
    text->setToolTip("Add or read comments that are embedded within the JPG file.  These comments "
                     "do not alter how the picture displays.");
    // Stretch factor 1 gives the editor all the tab's spare height.
    col->addWidget(text, 1);
    auto* frames = new QHBoxLayout;
    auto* one = new QGroupBox("Modify Comment in Current Image:", tab);
    auto* ol = new QHBoxLayout(one);
    ol->addWidget(makeButton(one, "cmdAddComment", "Add"));
    ol->addWidget(makeButton(one, "cmdAppendComment", "Append"));
    ol->addWidget(makeButton(one, "cmdRemoveComment", "Remove "));
    frames->addWidget(one);
    auto* many = new QGroupBox("Modify Comments in Multiple Files:", tab);
    auto* ml = new QHBoxLayout(many);
    ml->addWidget(makeButton(many, "cmdMultipleCommentAdd", "Add..."));
    ml->addWidget(makeButton(many, "cmdMultipleCommentAppend", "Append..."));
    ml->addWidget(makeButton(many, "cmdMultipleCommentRemove", "Remove..."));
    frames->addWidget(many);
    col->addLayout(frames);
    // Left empty here; setStartupLabels fills it with text that includes the program title.
    QLabel* warn = makeLabel(tab, "lblCommentWarning", "");
    warn->setWordWrap(true);
    col->addWidget(warn);
    return tab;
}

// The mask editor with its preview label, check boxes that build a mask from codes, the date and
// time formats, and the rename buttons.
QWidget* renameTab(QWidget* parent)
{
    auto* tab = new QWidget(parent);
    auto* col = new QVBoxLayout(tab);
    auto* manual = new QGroupBox("Manual File Mask Creation:", tab);
    auto* ml = new QVBoxLayout(manual);
    ml->addWidget(makeText(manual, "txtFileMask", "Image%C.jpg"));
    // clearEverything and the display's failure handler reset this label by its name. Plain text
    // keeps a file name with angle brackets from being read as markup.
    QLabel* sample = makeLabel(manual, "lblRenameSample", "New Name: ");
    sample->setStyleSheet("color: red");
    sample->setTextFormat(Qt::PlainText);
    ml->addWidget(sample);
    col->addWidget(manual);

    auto* automatic = new QGroupBox("Automatic File Mask Creation:", tab);
    auto* al = new QGridLayout(automatic);
    al->setVerticalSpacing(1);
    struct Box { const char* name; const char* caption; };
    static const Box boxes[] = {
        {"chkRenameYear", "Year (%Y)"},       {"chkRenameMonth", "Month (%M)"},
        {"chkRenameDay", "Day (%W)"},         {"chkRenameDate", "Date (%D)"},
        {"chkRenameHour", "Hour (%H)"},       {"chkRenameMinute", "Minute (%N)"},
        {"chkRenameSecond", "Second (%S)"},   {"chkRenameAMPM", "AM/PM (%P)"},
        {"chkRenameShutter", "Shutter (%U)"}, {"chkRenameFlash", "Flash (%F)"},
        {"chkRenameAperture", "Aperture (%A)"}, {"chkRenameZoom", "Zoom (%Z)"},
        {"chkRenameQuality", "Quality (%Q)"}, {"chkRenameOriginal", "Original Name (%O)"},
        {"chkRenameCounter", "Counter (%C)"},
    };
    // The grid fills row by row, three per row: index i goes to row i / 3, column i % 3. The 15
    // boxes fill rows 0 to 4, and Counter, at index 14, ends at row 4, column 2.
    int i = 0;
    for (const Box& b : boxes) {
        al->addWidget(makeCheck(automatic, b.name, b.caption), i / 3, i % 3);
        ++i;
    }
    auto* start = new QHBoxLayout;
    start->addWidget(new QLabel("Start:", automatic));
    QLineEdit* counter = makeText(automatic, "txtCounterStartNumber", "001");
    counter->setMaximumWidth(60);
    start->addWidget(counter);
    start->addStretch();
    // Rows 5, 6 and 7 follow the last check box row, and each spans all three columns.
    al->addLayout(start, 5, 0, 1, 3);
    auto* formats = new QHBoxLayout;
    formats->addWidget(makeOptions(automatic, "optYearFormat", "Year Format:",
                                   {"4 Digit (1999)", "2 Digit (99)"}));
    formats->addWidget(makeOptions(automatic, "optMonthFormat", "Month Format:",
                                   {"Full (March)", "Short (Mar)", "Numeric (3)"}));
    formats->addWidget(makeOptions(automatic, "optDayFormat", "Day Format:",
                                   {"Full (Friday)", "Short (Fri)"}));
    formats->addWidget(makeOptions(automatic, "optTimeFormat", "Clock Format:",
                                   {"24 Hour", "12 Hour"}));
    al->addLayout(formats, 6, 0, 1, 3);
    // The ampersand gives the button the Alt+U mnemonic.
    al->addWidget(makeButton(automatic, "cmdCreateMask", "&Update/Preview File Mask"), 7, 0, 1, 3);
    col->addWidget(automatic);

    auto* bottom = new QHBoxLayout;
    auto* rename = new QGroupBox("Rename", tab);
    auto* rl = new QHBoxLayout(rename);
    rl->addWidget(makeButton(rename, "cmdRenameCurrent", "Current File"));
    rl->addWidget(makeButton(rename, "cmdRenameDir", "Multiple Files"));
    rl->addWidget(makeButton(rename, "cmdRenameBatch", "  Multiple Directories"));
    rl->addWidget(makeButton(rename, "cmdRenamePreview", "Preview",
                             "List the new names of this folder's pictures; nothing is renamed"));
    bottom->addWidget(rename);
    // Bottom alignment lines this button up with the buttons inside the Rename box beside it.
    bottom->addWidget(makeButton(tab, "cmdFixDate", "Fix Time Stamp"), 0, Qt::AlignBottom);
    col->addLayout(bottom);
    col->addStretch();
    return tab;
}

// Source and destination fields with their select buttons, copy or move mode, transfer options,
// file types and a status panel.
QWidget* transferTab(QWidget* parent)
{
    auto* tab = new QWidget(parent);
    auto* col = new QVBoxLayout(tab);
    auto* grid = new QGridLayout;
    grid->addWidget(makeText(tab, "txtSource", "Source Undefined"), 0, 0);
    grid->addWidget(makeButton(tab, "cmdSelectSource", "Select Source"), 0, 1);
    grid->addWidget(makeText(tab, "txtDestination", "Destination Undefined"), 1, 0);
    grid->addWidget(makeButton(tab, "cmdSelectDestination", "Select Destination"), 1, 1);
    col->addLayout(grid);
    // refreshTransferSubDirCaption replaces this caption with one naming today's dated folder.
    col->addWidget(makeCheck(tab, "chkDateAsSubDir", "Use date as sub-directory?"));
    auto* mid = new QHBoxLayout;
    mid->addWidget(makeOptions(tab, "optTransferMode", "Transfer Mode:", {"Copy", "Move"}));
    auto* opts = new QVBoxLayout;
    opts->addWidget(makeCheck(tab, "chkTransferOption_0", "Overwrite without prompting"));
    opts->addWidget(makeCheck(tab, "chkTransferOption_1", "Auto-transfer on startup"));
    opts->addWidget(makeCheck(tab, "chkTransferOption_2", "Merge identically named text files"));
    opts->addWidget(makeCheck(tab, "chkSkipTransferred", "Skip pictures already transferred"));
    mid->addLayout(opts);
    col->addLayout(mid);
    auto* types = new QHBoxLayout;
    types->addWidget(new QLabel("File Types to Transfer:", tab));
    auto* cmb = new QComboBox(tab);
    cmb->setObjectName("cmbTypesToTransfer");
    // The entries come from kTransferTypes, in its order.
    for (const char* entry : kTransferTypes) cmb->addItem(entry);
    types->addWidget(cmb, 1);
    col->addLayout(types);
    col->addWidget(makeButton(tab, "cmdTransferGo", "Transfer Now"));
    // setStartupLabels writes the introduction here. The frame and minimum height keep the panel
    // visible while it is empty.
    QLabel* status = makeLabel(tab, "lblTransferStatus", "");
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->setWordWrap(true);
    status->setMinimumHeight(80);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    col->addWidget(status);
    col->addStretch();
    return tab;
}

// A JPEG quality bar with its "Quality: XX" read-out.
QWidget* qualityBar(QWidget* parent, const char* barName, const char* labelName)
{
    // Zero margins let the bar line up with the widgets around the host.
    auto* host = new QWidget(parent);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QScrollBar(Qt::Horizontal, host);
    bar->setObjectName(barName);
    // The value runs from 1 to 99, and a click in the trough moves it by 10.
    bar->setRange(1, 99);
    bar->setPageStep(10);
    QLabel* label = makeLabel(host, labelName, "Quality: 80");
    // Connected before setValue(80), so the read-out follows every change from then on. The lambda
    // is tied to the label, so the connection ends with it.
    QObject::connect(bar, &QScrollBar::valueChanged, label,
                     [label](int v) { label->setText(QStringLiteral("Quality: %1").arg(v)); });
    // At 80 the read-out reads "Quality: 80", the same text it was created with.
    bar->setValue(80);
    row->addWidget(bar, 1);
    row->addWidget(label);
    return host;
}

// Thumbnail settings and settings for resized originals, each with a method choice, sizes in
// pixels or percent, and its own quality bar.
QWidget* imagesTab(QWidget* parent)
{
    auto* tab = new QWidget(parent);
    auto* col = new QVBoxLayout(tab);
    auto* thumbs = new QGroupBox("Thumbnails", tab);
    auto* tl = new QVBoxLayout(thumbs);
    // An empty title gives the option group no heading; the enclosing Thumbnails box names it.
    tl->addWidget(makeOptions(thumbs, "optThumbMethod", "",
                              {"Extract thumbnail if one exists, otherwise ignore image",
                               "Extract thumbnail if one exists, otherwise create one",
                               "Always create a thumbnail, even if image already contains one"}));
    auto* size = new QHBoxLayout;
    size->addWidget(makeOptions(thumbs, "optThumbResizeMethod", "",
                                {"Width x Height (Pixels)", "Scale (Percent of original)"}));
    auto* dims = new QFormLayout;
    auto* wh = new QHBoxLayout;
    wh->addWidget(makeText(thumbs, "txtThumbWidthConstraint", "80"));
    wh->addWidget(new QLabel("x", thumbs));
    wh->addWidget(makeText(thumbs, "txtThumbHeightConstraint", "60"));
    dims->addRow("Size:", wh);
    dims->addRow("Percent:", makeText(thumbs, "txtThumbResizePercent", "50"));
    size->addLayout(dims);
    tl->addLayout(size);
    // Each quality bar gets its own bar and label names, so thumbnail and resize quality are found
    // separately.
    tl->addWidget(qualityBar(thumbs, "hsbThumbQuality", "lblThumbnailQuality"));
    col->addWidget(thumbs);

    auto* resized = new QGroupBox("Resized Originals", tab);
    auto* rl = new QVBoxLayout(resized);
    rl->addWidget(makeCheck(resized, "chkResizeOriginal",
                            "Create resized versions of originals (when making web page)"));
    auto* rsize = new QHBoxLayout;
    rsize->addWidget(makeOptions(resized, "optImageResizeMethod", "",
                                 {"Width x Height (Pixels)", "Scale (Percent of original)"}));
    auto* rdims = new QFormLayout;
    auto* rwh = new QHBoxLayout;
    rwh->addWidget(makeText(resized, "txtResizeWidth", "800"));
    rwh->addWidget(makeLabel(resized, "lblResizeX", "x"));
    rwh->addWidget(makeText(resized, "txtResizeHeight", "600"));
    rdims->addRow("Size:", rwh);
    rdims->addRow("Percent:", makeText(resized, "txtResizePercent", "50"));
    rsize->addLayout(rdims);
    rl->addLayout(rsize);
    rl->addWidget(qualityBar(resized, "hsbResizeQuality", "lblResizeQuality"));
    rl->addWidget(makeCheck(resized, "chkLinkToOriginal",
                            "Add link to original if creating resized version"));
    col->addWidget(resized);
    col->addStretch();
    return tab;
}

} // namespace

// Tabs are added in a fixed order, so Web Page has index 0 and Images index 5; each page is
// parented to the tab widget.
void frmMain::buildTabs(QTabWidget* tabs)
{
    tabs->addTab(webPageTab(tabs), "Web Page");
    tabs->addTab(dataTab(tabs), "Data");
    tabs->addTab(commentsTab(tabs), "Comments");
    tabs->addTab(renameTab(tabs), "Rename");
    tabs->addTab(transferTab(tabs), "Transfer");
    tabs->addTab(imagesTab(tabs), "Images");
}
