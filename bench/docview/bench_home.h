#pragma once
// The benchmarks' private home: records, thumbnails and settings of the
// document view go to a temporary folder, not the user's, on the offscreen
// platform unless one is chosen. Made before the application object, kept
// for as long as it lives.

#include <QTemporaryDir>
#include <QtGlobal>

class BenchHome {
public:
    BenchHome() {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CACHE_HOME", home_.filePath("cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    }

private:
    QTemporaryDir home_;
};
