#pragma once
#include "common/UserMessage.h"
#include "metadata/CameraDatabase.h"
#include "metadata/ImageInfo.h"
#include "metadata/InfoOptions.h"

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class cJPG;

// What identifies the content of a file without reading it.
struct FileStamp {
    int64_t size = -1;
    int64_t mtimeNs = -1;
    int64_t inode = -1;
    bool valid() const { return size >= 0; }
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// Everything that changes what a prepared picture looks like besides the file itself.
struct PrepareSettings {
    int loadMethod = 2;
    // The picture area the reduced decodes are chosen for.
    int areaWidth = 320;
    int areaHeight = 240;
    InfoOptions options;
    std::shared_ptr<const CameraDatabase> cameras;
    // Pictures with an embedded profile are converted to this one ("" or none: sRGB).
    bool colourManage = false;
    std::shared_ptr<const std::string> displayProfile;
    bool sameAs(const PrepareSettings& o) const;
    const std::string& targetProfile() const;
};

// Converts a decoded picture from its embedded profile `icc` to the settings' display
// profile, when colour management is on and the two differ.
void ManageColours(const cJPG& jpg, const std::string& icc, const PrepareSettings& settings);

// A file read and decoded ahead of being shown: its record, the messages reading it would
// show, and an image object holding the decoded picture (or nullptr when decoding failed).
struct PreparedImage {
    std::string path;
    FileStamp stamp;
    PrepareSettings settings;
    ImageInfo info;
    std::vector<UserMessage> messages;
    std::shared_ptr<cJPG> image;
};

// The whole preparation of one file, as the display does it: the information record and the
// decode by load method. Core code only, so it can run on any thread.
PreparedImage PrepareImage(const std::string& path, const PrepareSettings& settings);

// Decodes by load method into `jpg` (FileName already set): 0 the embedded preview when the
// file has one, 1 reduced as far as a picture area of areaWidth × areaHeight allows, 2 the
// whole picture.
bool LoadByMethod(cJPG& jpg, int loadMethod, bool hasThumbnail, int areaWidth, int areaHeight);

// Prepares the files next to the shown one on a worker thread. Results come back to the
// thread that owns this object through its event queue; take() never waits.
//
// Memory stays flat however fast the wanted files change (a key held down): finished
// pictures wait in a small outbox that each prepare() prunes of what is no longer wanted,
// and the worker starts nothing new while the outbox is full, so at most kMaxInFlight
// pictures besides the ready ones and the one being prepared exist at any time.
class ImagePrefetcher : public QObject {
    Q_OBJECT
public:
    // The neighbours the display asks for (next and previous).
    static constexpr size_t kMaxInFlight = 2;

    explicit ImagePrefetcher(QObject* parent = nullptr);
    ~ImagePrefetcher() override;

    // Replaces the wanted files; entries for other files are dropped.
    void prepare(const std::vector<std::string>& paths, const PrepareSettings& settings);
    // The prepared file, if it is ready, was made with the same settings and the file has not
    // changed since (size, time and inode). Removes it from the cache.
    std::optional<PreparedImage> take(const std::string& path, const PrepareSettings& settings);
    // Drops every prepared and pending file.
    void clear();

    int readyCount() const { return int(ready_.size()); }
    // Waits until the worker has nothing left to do, or nothing it may do before this
    // object's thread collects its results (tests and benchmarks only).
    void waitIdle();

signals:
    void prepared(const QString& path);

private:
    void run();
    void collect();
    bool wantedLocked(const std::string& path, const PrepareSettings& settings) const;

    std::map<std::string, PreparedImage> ready_;   // owned by this object's thread
    std::vector<std::string> wanted_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::string> queue_;
    std::vector<std::string> queuedWanted_;        // wanted_, for the worker
    PrepareSettings queuedSettings_;
    std::vector<PreparedImage> outbox_;            // finished, not yet collected
    bool collectPosted_ = false;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};
