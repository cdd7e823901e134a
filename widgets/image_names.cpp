/*
 * Keeps a process-wide table of images in front of the Qt resources, with one mutex around each
 * access to it.
 */
#include "widgets/image_names.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace widgets {
namespace {

QMutex& registryMutex() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, QImage>& registry() {
    static QHash<QString, QImage> images;
    return images;
}

}  // namespace

QImage imageNamed(const QString& name) {
    if (name.isEmpty())
        return {};
    {
        // The image is copied out under the lock, as another thread may change the table; the
        // block ends the lock before the resource is loaded.
        QMutexLocker lock(&registryMutex());
        const auto it = registry().constFind(name);
        if (it != registry().cend())
            return *it;
    }
    return QImage(QStringLiteral(":/images/") + name);
}

void registerImage(const QString& name, const QImage& image) {
    QMutexLocker lock(&registryMutex());
    if (image.isNull())
        registry().remove(name);
    else
        registry().insert(name, image);
}

}  // namespace widgets
