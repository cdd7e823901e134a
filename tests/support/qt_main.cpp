// main() for test folders that need a QApplication (widgets, the main
// queue, the web engine). The platform plugin comes from ctest's
// environment (offscreen), or is set to offscreen here when missing.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Listing tests (ctest's discovery) and runs by hand need no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
