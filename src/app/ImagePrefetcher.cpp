/*
 * Reads and decodes pictures on one worker thread ahead of display and hands the results back to
 * the owning thread. prepare() sets the wanted paths and settings, rebuilds the queue under the
 * mutex and wakes the worker. run() takes one path at a time, calls PrepareImage outside the lock,
 * and puts results that are still wanted in the outbox, posting at most one queued collect().
 * collect() moves those results into ready_, and take() removes one after checking its settings
 * and the file's stamp. ready_ and wanted_ belong to the owning thread and are unlocked; all other
 * state is shared under mutex_.
 */
#include "app/ImagePrefetcher.h"

#include "common/MappedFile.h"
#include "image/ColourProfile.h"
#include "image/cJPG.h"
#include "metadata/GGInfo.h"

#include <QMetaObject>
#include <algorithm>
#include <sys/stat.h>

FileStamp StampOf(const std::string& path)
{
    struct stat st {};
    // A failed stat, or anything that is not a regular file, gives the default stamp, whose size
    // of -1 makes it invalid.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // The modification time is kept in nanoseconds, so 5 s and 250 ns give 5000000250, and an edit
    // within the same second still changes the stamp.
    return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            int64_t(st.st_ino)};
}

bool PrepareSettings::sameAs(const PrepareSettings& o) const
{
    const InfoOptions &a = options, &b = o.options;
    // Only the InfoOptions fields listed here are compared. The camera database is compared by
    // pointer, so a new database object counts as different even if its contents are equal. The
    // target profile is compared by content.
    return loadMethod == o.loadMethod && cameras == o.cameras && areaWidth == o.areaWidth &&
           areaHeight == o.areaHeight &&
           a.TimeZoneCorrection == b.TimeZoneCorrection && a.TimeZoneDST == b.TimeZoneDST &&
           a.Time24Hour == b.Time24Hour && a.APEXSmartDecode == b.APEXSmartDecode &&
           a.ConvertFocalLengths == b.ConvertFocalLengths && a.customNames == b.customNames &&
           a.AutoOrientation == b.AutoOrientation && colourManage == o.colourManage &&
           targetProfile() == o.targetProfile();
}

const std::string& PrepareSettings::targetProfile() const
{
    // This static lives for the whole program, so the returned reference stays valid when no
    // display profile is set.
    static const std::string srgb;
    return displayProfile ? *displayProfile : srgb;
}

void ManageColours(const cJPG& jpg, const std::string& icc, const PrepareSettings& settings)
{
    // Nothing is done when colour management is off, the file carries no profile, or decoding
    // produced no picture.
    if (!settings.colourManage || icc.empty() || jpg.Picture().empty()) return;
    if (NeedsColourConversion(icc, settings.targetProfile()))
        ConvertColours(jpg.Picture(), icc, settings.targetProfile());
}

bool LoadByMethod(cJPG& jpg, int loadMethod, bool hasThumbnail, int areaWidth, int areaHeight)
{
    switch (loadMethod) {
    // Method 0 uses the embedded preview when the file has one and otherwise falls back to method
    // 1's reduced decode; any other value, negative ones included, reads the whole picture.
    case 0:
        if (hasThumbnail) return jpg.LoadThumbnail();
        return jpg.Load(jpg.SuggestSize(areaWidth, areaHeight));
    case 1:
        return jpg.Load(jpg.SuggestSize(areaWidth, areaHeight));
    default:
        return jpg.Load(cJPG::kReadWhole);
    }
}

PreparedImage PrepareImage(const std::string& path, const PrepareSettings& settings)
{
    PreparedImage p;
    p.path = path;
    p.settings = settings;
    p.stamp = StampOf(path);
    std::string icc;
    {
        MappedFile file(path);
        // Returning here leaves image null and info at its default, but the stamp is already set.
        if (!file.ok() || !settings.cameras) return p;   // the display reads it itself
        p.info = GGInfoFromBytes(file.bytes(), settings.options, *settings.cameras, &p.messages);
        // The profile bytes are copied into a string while the mapping is open, since the mapping
        // ends with this block.
        if (settings.colourManage) icc = IccProfileBytes(file.bytes(), p.info.iccProfile);
    }
    auto jpg = std::make_shared<cJPG>();
    jpg->setFileName(path);
    jpg->setstretchMode(4);
    jpg->setStretchToFit(true);
    jpg->setAutoOrientation(settings.options.AutoOrientation);
    if (LoadByMethod(*jpg, settings.loadMethod, p.info.hasThumbnail, settings.areaWidth,
                     settings.areaHeight)) {
        jpg->FreeImage();
        // On this thread, so that showing the picture costs nothing more.
        ManageColours(*jpg, icc, settings);
        p.image = std::move(jpg);
    }
    // A file that changed while it was read is not trusted.
    if (!(StampOf(path) == p.stamp)) p.stamp = {};
    // The result is returned even when image is null or the stamp was cleared; take() refuses a
    // cleared stamp, so such a file is prepared again.
    return p;
}

ImagePrefetcher::ImagePrefetcher(QObject* parent) : QObject(parent)
{
    // The worker runs from construction until the destructor joins it, waiting on wake_ whenever
    // it has no work.
    worker_ = std::thread([this] { run(); });
}

ImagePrefetcher::~ImagePrefetcher()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Clearing the queue under the lock makes the worker see stop_ and return when it next
        // waits; a file already being prepared is finished first, so join may wait for that
        // decode.
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

bool ImagePrefetcher::wantedLocked(const std::string& path, const PrepareSettings& settings) const
{
    // mutex_ must be held, because this reads the worker-side copies of the wanted list and the
    // settings.
    return std::find(queuedWanted_.begin(), queuedWanted_.end(), path) != queuedWanted_.end() &&
           settings.sameAs(queuedSettings_);
}

void ImagePrefetcher::prepare(const std::vector<std::string>& paths,
                              const PrepareSettings& settings)
{
    wanted_ = paths;
    // ready_ is pruned to the new paths with matching settings; this map belongs to the calling
    // thread, so no lock is taken.
    for (auto it = ready_.begin(); it != ready_.end();) {
        const bool keep = std::find(paths.begin(), paths.end(), it->first) != paths.end() &&
                          it->second.settings.sameAs(settings);
        it = keep ? std::next(it) : ready_.erase(it);
    }
    std::vector<PreparedImage> dropped;   // freed after the lock is given back
    {
        std::lock_guard lock(mutex_);
        queuedWanted_ = paths;
        queuedSettings_ = settings;
        for (auto it = outbox_.begin(); it != outbox_.end();) {
            if (wantedLocked(it->path, it->settings)) {
                ++it;
            } else {
                dropped.push_back(std::move(*it));
                it = outbox_.erase(it);
            }
        }
        // The queue is rebuilt in the given order, skipping paths already finished in ready_ or
        // the outbox, so repeating a call with the same paths does not prepare them twice.
        queue_.clear();
        for (const std::string& p : paths) {
            const bool finished =
                ready_.count(p) || std::any_of(outbox_.begin(), outbox_.end(),
                                               [&](const PreparedImage& i) { return i.path == p; });
            if (!finished) queue_.push_back(p);
        }
    }
    // The worker is woken because it may now have queue entries or room in the outbox.
    wake_.notify_all();
}

std::optional<PreparedImage> ImagePrefetcher::take(const std::string& path,
                                                   const PrepareSettings& settings)
{
    auto it = ready_.find(path);
    if (it == ready_.end()) return std::nullopt;
    PreparedImage p = std::move(it->second);
    // The entry is erased before the checks, so a stale or changed result is discarded rather than
    // kept for a later call.
    ready_.erase(it);
    // The file is stat'ed again; for example, a save since preparation changes its size or time,
    // and the call returns nothing so the file is read afresh.
    if (!p.settings.sameAs(settings) || !p.stamp.valid() || !(StampOf(path) == p.stamp))
        return std::nullopt;
    return p;
}

void ImagePrefetcher::clear()
{
    ready_.clear();
    wanted_.clear();
    std::vector<PreparedImage> dropped;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        queuedWanted_.clear();
        // The outbox moves into a local so its pictures are freed after the lock is released;
        // stop_ stays false, so the worker keeps running.
        dropped = std::move(outbox_);
        outbox_.clear();
    }
    wake_.notify_all();
}

void ImagePrefetcher::waitIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] {
        // Idle means the worker is not in the middle of a file, and either has no queued work or
        // is blocked by a full outbox that only collect() can drain.
        return (queue_.empty() || outbox_.size() >= kMaxInFlight) && !busy_;
    });
}

void ImagePrefetcher::collect()
{
    std::vector<PreparedImage> done;
    {
        std::lock_guard lock(mutex_);
        // The flag is reset under the lock, so a result pushed after this point posts a new
        // collect().
        collectPosted_ = false;
        done = std::move(outbox_);
        outbox_.clear();
    }
    wake_.notify_all();   // room in the outbox again
    // Only what is still wanted, with the settings still in force, is kept: the display may
    // have moved on meanwhile (prepare() pruned the outbox, but it may run after this).
    for (PreparedImage& img : done) {
        if (std::find(wanted_.begin(), wanted_.end(), img.path) == wanted_.end()) continue;
        const QString path = QString::fromStdString(img.path);
        // A later result for the same path replaces the earlier one.
        ready_[img.path] = std::move(img);
        // The signal is emitted once for each kept file after it is in ready_, so a handler can
        // take() it at once.
        emit prepared(path);
    }
}

void ImagePrefetcher::run()
{
    for (;;) {
        std::string path;
        PrepareSettings settings;
        {
            std::unique_lock lock(mutex_);
            // Each pass marks the worker idle before waiting, which is the state waitIdle waits
            // for.
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, [this] {
                // A full outbox blocks new work until collect() drains it, which caps the number
                // of decoded pictures held.
                return stop_ || (!queue_.empty() && outbox_.size() < kMaxInFlight);
            });
            if (stop_) return;
            path = queue_.front();
            // Paths are taken from the front, so files are worked on in the order prepare() gave.
            queue_.erase(queue_.begin());
            // The settings are copied under the lock; prepare() may replace them during the
            // decode, and the wantedLocked check afterwards catches that.
            settings = queuedSettings_;
            busy_ = true;
        }
        PreparedImage img = PrepareImage(path, settings);
        bool post = false;
        {
            std::lock_guard lock(mutex_);
            // A picture the display no longer wants is freed here, not queued to the window.
            if (!stop_ && wantedLocked(img.path, img.settings)) {
                outbox_.push_back(std::move(img));
                // Only the first result since the last collect() posts an event; later ones are
                // picked up by the event already queued.
                post = !collectPosted_;
                collectPosted_ = true;
            }
        }
        if (post)
            QMetaObject::invokeMethod(this, [this] { collect(); }, Qt::QueuedConnection);
    }
}
