// main() for test folders that need a QApplication (widgets, the main
// queue, the web engine). The platform plugin comes from ctest's
// environment (offscreen), or is set to offscreen here when missing.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Listing tests (ctest's discovery) and runs by hand need no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's renderer sandbox cannot run as root in CI containers,
    // and there is no GPU; both are read when the first page is made.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Tests pump events without an event loop, so an object whose deletion
    // was put off (a replaced web view) may still be waiting; it goes now,
    // before the application and the web engine's profile it holds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
