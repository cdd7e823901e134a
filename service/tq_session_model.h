#pragma once
// The downloader's record of one registered download. The manager changes
// its fields under its lock; callers get copies of it from getSessionModel.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace service {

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
};

}  // namespace service
