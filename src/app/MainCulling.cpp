/*
 * Adds culling, meaning star ratings and pick or reject flags on pictures, to the main window.
 * Rating keys, active only while mnuCullKeys is checked, and the Cull menu items both end in
 * apply(), which queues a change for the shown file. The queue's report of each write is posted
 * back to this object and handled in written(). The mark shown is the disk mark read in
 * pictureShown() plus what the queue still expects, and refresh() puts it into the title, the name
 * label and a full-screen overlay. Filtering, moving rejects, copying picks and marking rated
 * pictures each drain the queue first, because they read marks from the files.
 */
#include "app/MainCulling.h"

#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/GuiJobHost.h"
#include "app/frmMain.h"
#include "fileops/CullJobs.h"
#include "fileops/RenameJournal.h"
#include "fileops/Transfer.h"
#include "settings/ControlState.h"
#include "web/MarkedImages.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QInputDialog>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The change a key gives in culling mode, if any.
std::optional<CullChange> changeForKey(const QKeyEvent* k)
{
    // Any modifier except the keypad one leaves the key to others, so Ctrl+3 or Shift+P keep their
    // shortcuts while keypad digits still rate.
    if (k->modifiers() & ~Qt::KeypadModifier) return std::nullopt;
    const int key = k->key();
    // The digit keys are consecutive, so Key_3 minus Key_0 gives 3 stars; 6 to 9 fall through to
    // the switch and rate nothing.
    if (key >= Qt::Key_0 && key <= Qt::Key_5) return CullChange{CullChange::Stars, key - Qt::Key_0};
    switch (key) {
    case Qt::Key_P: return CullChange{CullChange::Pick};
    case Qt::Key_X: return CullChange{CullChange::Reject};
    case Qt::Key_U: return CullChange{CullChange::Clear};
    default: return std::nullopt;
    }
}

// A text box keeps the letters and digits typed into it.
bool typesText(const QWidget* w)
{
    // No focus widget means nothing takes text, so keys rate. A combo box counts only when
    // editable, since a fixed list does not keep letters.
    if (!w) return false;
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// The five places of the full-screen box: filled and empty stars, then the flag.
QString overlayText(const CullMark& m)
{
    // A reject is shown alone, without its stars.
    if (m.flag == CullFlag::Reject) return QStringLiteral("\u2716 Rejected");
    QString s;
    // Always five places: 3 stars gives three filled then two empty, and values above 5 fill all
    // five.
    for (int i = 0; i < 5; ++i) s += i < m.stars ? QChar(0x2605) : QChar(0x2606);
    if (m.flag == CullFlag::Pick) s += QStringLiteral("  Pick");
    return s;
}

struct MenuChange {
    const char* item;
    const char* key;   // shown beside the caption; not a shortcut, as the digits also zoom
    CullChange change;
};
// Each item is bound in the constructor, and its key text is appended after a tab so it shows in
// the shortcut column.
const MenuChange kMenuChanges[] = {
    {"mnuCullStars0", "0", {CullChange::Stars, 0}}, {"mnuCullStars1", "1", {CullChange::Stars, 1}},
    {"mnuCullStars2", "2", {CullChange::Stars, 2}}, {"mnuCullStars3", "3", {CullChange::Stars, 3}},
    {"mnuCullStars4", "4", {CullChange::Stars, 4}}, {"mnuCullStars5", "5", {CullChange::Stars, 5}},
    {"mnuCullPick", "P", {CullChange::Pick}},       {"mnuCullReject", "X", {CullChange::Reject}},
    {"mnuCullClear", "U", {CullChange::Clear}},
};

// Only 1 takes the singular: 0 gives "0 files", 1 gives "1 file".
QString plural(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

MainCulling::MainCulling(frmMain& w)
    : QObject(&w), w_(w), queue_([this](const std::string& path, const CullWriteResult& r) {
          const QString error = QString::fromStdString(r.error);
          QMetaObject::invokeMethod(this, [this, p = QString::fromStdString(path), error] { written(p, error); },
                                    Qt::QueuedConnection);
      })
{
    setObjectName("MainCulling");
    // Parented to the picture widget so it sits over the picture; move(16, 16) places it near the
    // top left corner.
    overlay_ = new QLabel(w.findChild<QWidget*>("picDisplay"));
    overlay_->setObjectName("lblCullOverlay");
    overlay_->setTextFormat(Qt::PlainText);
    overlay_->setStyleSheet("QLabel { background: rgba(0, 0, 0, 150); color: #ffd54a; "
                            "font-size: 20px; padding: 4px 10px; border-radius: 6px; }");
    overlay_->move(16, 16);
    overlay_->hide();

    MainActions& a = w.actions();
    for (const MenuChange& m : kMenuChanges) {
        QAction* item = a.bind(m.item, this, [this, c = m.change] { apply(c); });
        // The tab makes the menu show the key in the shortcut column without registering a
        // shortcut.
        item->setText(item->text() + '\t' + QLatin1String(m.key));
    }
    // triggered passes the new checked state, which setKeysOn uses to refresh the title and
    // overlay.
    a.bind("mnuCullKeys", this, [this](bool on) { setKeysOn(on); });
    // The keys go on working while the menu bar is hidden for the full-screen picture.
    w.addAction(a.action("mnuCullKeys"));
    // Queued: the item is checked before the window has gone full screen.
    if (QAction* full = a.action("mnuFullScreen"))
        connect(full, &QAction::toggled, this, [this] { refresh(); }, Qt::QueuedConnection);
    connect(&w, &frmMain::currentImageChanged, this, &MainCulling::pictureShown);
    // A file that could not be shown takes no rating, and the last picture's mark goes.
    connect(&w.display(), &cImageDisplay::pictureFailed, this, [this] {
        shown_.clear();
        refresh();
    });

    // A QActionGroup is exclusive by default, so checking one filter item unchecks the others.
    filters_ = new QActionGroup(this);
    for (const char* name : {"mnuCullShowAll", "mnuCullShowPicks", "mnuCullShowRated", "mnuCullShowNotRejected"})
        filters_->addAction(a.action(name));
    a.action("mnuCullShowAll")->setChecked(true);
    a.bind("mnuCullShowAll", this, [this] { setFilter({}, {}); });
    a.bind("mnuCullShowPicks", this, [this] {
        CullFilter f;
        f.picksOnly = true;
        setFilter(f, "picks");
    });
    a.bind("mnuCullShowRated", this, [this] {
        const std::optional<int> n = ask_.stars("Show Rated at Least");
        if (!n) {
            // Cancelled: the filter in force stays checked.
            if (filterText_.isEmpty()) w_.actions().action("mnuCullShowAll")->setChecked(true);
            return;
        }
        CullFilter f;
        f.minStars = *n;
        // With 4 the description reads four filled stars followed by " and up", which also shows
        // in the title.
        setFilter(f, QString(*n, QChar(0x2605)) + " and up");
    });
    a.bind("mnuCullShowNotRejected", this, [this] {
        CullFilter f;
        f.notRejected = true;
        setFilter(f, "not rejected");
    });
    a.bind("mnuCullMoveRejects", this, [this] { moveRejects(); });
    a.bind("mnuCullCopyPicks", this, [this] { copyPicks(); });
    a.bind("mnuCullMarkRated", this, [this] { markRated(); });
    // Replaceable dialogs; the star dialog offers 1 to 5, starting at 3, and gives no value when
    // cancelled.
    ask_.stars = [this](const QString& title) -> std::optional<int> {
        bool ok = false;
        const int n = QInputDialog::getInt(&w_, title, "Stars (1 to 5):", 3, 1, 5, 1, &ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    // An empty result means cancelled, and moveRejects then stops.
    ask_.rejectsFolder = [this](const QString& suggested) {
        bool ok = false;
        const QString folder = QInputDialog::getText(&w_, "Move Rejects to a Folder",
                                                     "Move the rejects and their raw files to:",
                                                     QLineEdit::Normal, suggested, &ok);
        return ok ? folder : QString();
    };
    ask_.picksFolder = [this] {
        return QFileDialog::getExistingDirectory(&w_, "Copy Picks to",
                                                 QString::fromStdString(w_.browser().folder()));
    };
    // Whatever ends the program, the ratings given are written first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { queue_.drain(); });
    // An application-wide filter sees each key before the widget does; the destructor removes it.
    qApp->installEventFilter(this);
}

// Drains so every queued rating is written before this object goes.
MainCulling::~MainCulling()
{
    qApp->removeEventFilter(this);
    queue_.drain();
}

bool MainCulling::keysOn() const
{
    const QAction* a = w_.actions().action("mnuCullKeys");
    return a && a->isChecked();
}

void MainCulling::setKeysOn(bool on)
{
    // setChecked is called only on a change; refresh runs either way so the title follows.
    if (QAction* a = w_.actions().action("mnuCullKeys"); a && a->isChecked() != on) a->setChecked(on);
    refresh();
}

CullMark MainCulling::shownMark() const
{
    // With nothing queued for the file, expected gives no value and the disk mark shows.
    return queue_.expected(shown_.toStdString(), onDisk_).value_or(onDisk_);
}

void MainCulling::apply(CullChange change)
{
    // With no picture shown, as after a failed load, a rating key does nothing.
    if (shown_.isEmpty()) return;
    CullOptions options;
    // Read on each change, so the current Keep File Date setting applies to every write.
    options.keepFileDate = Controls().mnuKeepFileDate;
    queue_.setOptions(options);
    queue_.add(shown_.toStdString(), change);
    refresh();
}

void MainCulling::pictureShown(const QString& path)
{
    shown_ = path;
    // A change still waiting for this file is counted on top by shownMark().
    onDisk_ = readCullMark(path.toStdString()).mark;
    // Saved so refresh() can rebuild the title and name label from these bases and never stack one
    // suffix on another.
    baseTitle_ = w_.windowTitle();
    if (const auto* name = w_.findChild<QLabel*>("lblCurrentName")) baseName_ = name->text();
    refresh();
}

void MainCulling::refresh()
{
    if (shown_.isEmpty()) {
        overlay_->hide();
        return;
    }
    const CullMark mark = shownMark();
    const QString text = QString::fromStdString(cullMarkText(mark));
    // With keys on and the picks filter, the title becomes the saved title, then " - " and the
    // mark text if any, then " [culling] [showing picks]".
    QString mode = keysOn() ? QStringLiteral(" [culling]") : QString();
    if (!filterText_.isEmpty()) mode += " [showing " + filterText_ + "]";
    w_.setWindowTitle(baseTitle_ + (text.isEmpty() ? QString() : " - " + text) + mode);
    if (auto* name = w_.findChild<QLabel*>("lblCurrentName"))
        name->setText(text.isEmpty() ? baseName_ : baseName_ + "   " + text);
    // The overlay shows only on a full-screen picture, and then when keys are on or the picture
    // has any mark.
    const bool show = w_.pictureFullScreen() && (keysOn() || mark != CullMark{});
    if (show) {
        overlay_->setText(overlayText(mark));
        overlay_->adjustSize();
        overlay_->raise();
    }
    overlay_->setVisible(show);
}

void MainCulling::written(const QString& path, const QString& error)
{
    if (!error.isEmpty()) {
        // What is on disk is what shows from now on.
        if (path == shown_) onDisk_ = readCullMark(path.toStdString()).mark;
        refresh();
        w_.showMessage("Rating", error, QMessageBox::Warning);
        return;
    }
    // A success is taken from disk only once nothing more is queued for the shown file; writes for
    // other files change nothing on screen.
    if (path == shown_ && !queue_.pending(path.toStdString())) {
        onDisk_ = readCullMark(path.toStdString()).mark;
        refresh();
    }
}

bool MainCulling::eventFilter(QObject* watched, QEvent* e)
{
    // Accepting ShortcutOverride makes Qt send the key as a KeyPress instead of firing a shortcut;
    // the change is applied only on that KeyPress, so each key rates once.
    const bool override = e->type() == QEvent::ShortcutOverride;
    if ((override || e->type() == QEvent::KeyPress) && keysOn()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* k = static_cast<QKeyEvent*>(e);
        // The digits would also zoom: taking the shortcut's turn keeps them for rating.
        if (widget && widget->window() == &w_ && !typesText(QApplication::focusWidget())) {
            if (const std::optional<CullChange> c = changeForKey(k)) {
                e->accept();
                if (!override) apply(*c);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, e);
}

void MainCulling::setFilter(const CullFilter& filter, const QString& description)
{
    // The filter reads the marks from the files: what is still queued must be there.
    queue_.drain();
    filterText_ = description;
    FolderBrowser& b = w_.browser();
    if (description.isEmpty()) {
        // An empty keep function lists every picture again.
        b.setKeep({});
    } else {
        // The filter is copied into the lambda; a file whose mark cannot be read is left out.
        b.setKeep([filter](const std::string& path) {
            const CullRead r = readCullMark(path);
            return r.ok() && filter.matches(r.mark);
        });
    }
    if (description.isEmpty()) w_.actions().action("mnuCullShowAll")->setChecked(true);
    UserMessage why;
    if (!b.ensureList(&why)) {
        w_.showMessage(QString::fromStdString(why.title), QString::fromStdString(why.text), QMessageBox::Warning);
    } else if (b.empty()) {
        w_.showMessage("Cull", "No picture in " + QString::fromStdString(b.folder()) + " is " + description + ".",
                       QMessageBox::Information);
    } else if (!b.currentIndex()) {
        w_.ShowFirst();
    }
    refresh();
}

void MainCulling::moveRejects()
{
    queue_.drain();
    const QString folder = QString::fromStdString(w_.browser().folder());
    if (folder.isEmpty()) return;
    // Suggests a rejects folder inside the current one.
    QString target = ask_.rejectsFolder(folder + "/rejects");
    if (target.isEmpty()) return;
    // Only a leading slash counts as absolute: "old" becomes the current folder plus "/old".
    if (!target.startsWith('/')) target = folder + "/" + target;
    const MoveRejectsResult r =
        ::moveRejects(folder.toStdString(), target.toStdString(), defaultRenameJournalPath());
    QString text = r.photos == 0 && r.failed.empty()
                       ? "No picture in " + folder + " is rejected."
                       : plural(r.photos, "reject", "rejects") + " (" + plural(r.files, "file", "files") +
                             ") moved to " + QString::fromStdString(r.target) +
                             ". File > Rename > Undo Last Rename puts them back.";
    for (const std::string& f : r.failed) text += "\n" + QString::fromStdString(f);
    // The browser drops its list so the next use rebuilds it without the moved files.
    w_.browser().forgetList();
    // If the picture on screen was moved, the first remaining one is shown.
    if (r.files > 0 && !QFileInfo::exists(shown_)) w_.ShowFirst();
    w_.showMessage("Move Rejects", text, r.failed.empty() ? QMessageBox::Information : QMessageBox::Warning);
}

void MainCulling::copyPicks()
{
    queue_.drain();
    const std::string folder = w_.browser().folder();
    if (folder.empty()) return;
    CullFilter picks;
    picks.picksOnly = true;
    const CullSelection s = selectByMark(folder, picks);
    if (s.paths.empty()) {
        w_.showMessage("Copy Picks", "No picture in " + QString::fromStdString(folder) + " is a pick.",
                       QMessageBox::Information);
        return;
    }
    const QString target = ask_.picksFolder();
    if (target.isEmpty()) return;
    TransferOptions o;
    // Copies JPG, raw and video files, limited to the picks and what keepPhotosAndPartners adds
    // for them.
    o.extensions = transferExtensions("JPG|RAW|VIDEO");
    o.include = keepPhotosAndPartners(s.paths);
    GuiJobHost host(&w_);
    const TransferReport r = transferImages(host, folder, target.toStdString(), o);
    // An ended transfer returns with no summary.
    if (r.ended) return;   // the job has said why
    QString text = plural(int(s.paths.size()), "pick", "picks") + ": " +
                   plural(r.transferred, "file", "files") + " copied to " + target + ".";
    for (const std::string& p : r.problems) text += "\n" + QString::fromStdString(p);
    w_.showMessage("Copy Picks", text, r.problems.empty() ? QMessageBox::Information : QMessageBox::Warning);
}

void MainCulling::markRated()
{
    queue_.drain();
    const std::string folder = w_.browser().folder();
    if (folder.empty()) return;
    const std::optional<int> n = ask_.stars("Mark Rated at Least");
    if (!n) return;
    CullFilter f;
    f.minStars = *n;
    const CullSelection s = selectByMark(folder, f);
    std::vector<std::string> names;
    // addToMarked takes names within the folder, not full paths.
    for (const std::string& p : s.paths) names.push_back(fileNamePart(p));
    GuiJobHost host(&w_);
    if (names.empty()) {
        w_.showMessage("Mark Rated", "No picture in " + QString::fromStdString(folder) + " has " +
                                         plural(*n, "star", "stars") + " or more.",
                       QMessageBox::Information);
        return;
    }
    // A false result returns without a summary.
    if (!addToMarked(host, ProgramMarkedImages(), folder, names)) return;
    if (!shown_.isEmpty()) w_.subDisplayImage(shown_);   // its check mark
    w_.showMessage("Mark Rated", plural(int(names.size()), "picture", "pictures") + " with " +
                                     plural(*n, "star", "stars") + " or more marked.",
                   QMessageBox::Information);
}

// The window is the QObject parent, so the object is deleted with it; the returned pointer is not
// an owner.
MainCulling* bindCulling(frmMain& w)
{
    return new MainCulling(w);
}
