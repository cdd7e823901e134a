// main() for test folders that need a QApplication (widgets, the main
// queue, the web engine). The platform plugin comes from ctest's
// environment (offscreen).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
