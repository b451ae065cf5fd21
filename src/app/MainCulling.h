#pragma once
#include "fileops/CullQueue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QActionGroup;
class QLabel;
class frmMain;

// Culling a shoot from the main window and the full-screen picture: the Cull menu's items
// rate, pick or reject the picture on screen, filter what browsing shows and act on the
// result (move the rejects aside, copy the picks, mark the best for the marked-image jobs), and while "Culling Keys" is on the keys 0-5,
// P, X and U do the same. Each change is written by a CullQueue (in order, on its own
// thread), so stepping on is never held up; the picture's mark shows at once in the
// caption, beside its name and, in full screen, in a small box over the picture. Pending
// changes are written before the program ends.
//
// The keys work only in that mode because the plain digits also zoom the picture; with the
// mode on they rate, and zooming stays on its other keys.
class MainCulling : public QObject {
    Q_OBJECT
public:
    explicit MainCulling(frmMain& w);
    ~MainCulling() override;   // waits for pending changes

    // Rates the picture on screen (nothing without one).
    void apply(CullChange change);
    CullMark shownMark() const;
    bool keysOn() const;
    void setKeysOn(bool on);
    // Waits until every change given so far is on disk.
    void drain() { queue_.drain(); }
    CullQueue& queue() { return queue_; }

    // Browsing shows only the pictures whose mark passes (all when `description` is empty);
    // the caption names the filter.
    void setFilter(const CullFilter& filter, const QString& description);
    // The Cull menu's jobs on the browsed folder.
    void moveRejects();
    void copyPicks();
    void markRated();

    // Where those commands ask; tests answer instead of the dialogs.
    struct Questions {
        std::function<std::optional<int>(const QString& title)> stars;   // 1..5, or cancelled
        std::function<QString(const QString& suggested)> rejectsFolder;  // "" cancels
        std::function<QString()> picksFolder;                            // "" cancels
    };
    void setQuestions(Questions q) { ask_ = std::move(q); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pictureShown(const QString& path);
    void refresh();
    void written(const QString& path, const QString& error);

    frmMain& w_;
    CullQueue queue_;
    QString shown_;
    CullMark onDisk_;
    QString baseTitle_;
    QString baseName_;
    QLabel* overlay_ = nullptr;
    QActionGroup* filters_ = nullptr;
    QString filterText_;
    Questions ask_;
};

// Creates the window's culling commands (a child object of the window).
MainCulling* bindCulling(frmMain& w);
