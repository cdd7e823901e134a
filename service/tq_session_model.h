#pragma once
// The downloader's record of one registered download. The manager changes
// its fields under its lock; callers get copies of it from getSessionModel.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace service {

// What the end of a download does when a file stands at its destination by
// then (someone made it while the bytes arrived).
struct DownloadPlacement {
    // True: the downloaded file replaces it (a path the user chose to save
    // to). False: it is never replaced; the file goes to the first free
    // `alternative(1)`, `alternative(2)`, … (free: nothing at the path, no
    // "<path>.part", no other registered download's destination). Without
    // `alternative`, or when no name is free, the download fails and keeps
    // its part.
    bool replaceExisting = true;
    std::function<QString(int n)> alternative;
    // Runs right before the completed state, on the same thread, with the
    // path the file now has (the destination or an alternative).
    std::function<void(const QString& path)> placed;
};

struct TQSessionModel {
    // (speed text, total length, fraction done)
    using ProgressBlock = std::function<void(const QString& speed, qint64 totalLength, double fraction)>;
    // (download status code: 0 started or resumed, 1 suspended, 2 completed, 3 failed)
    using StateBlock = std::function<void(qint64 state)>;

    QString urlPath;
    QString filePath;
    // The partial file beside the destination ("<destination>.part"); it is
    // renamed over the destination only when the whole file has arrived, so
    // an earlier file at the destination is never appended to.
    QString fileCachePath;
    QString taskId;
    QString speed;
    qint64 totalLength = 0;
    std::chrono::steady_clock::time_point senddata;
    ProgressBlock progressBlock;
    StateBlock stateBlock;
    DownloadPlacement placement;
};

}  // namespace service
