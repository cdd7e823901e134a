#pragma once
// For test programs without the QApplication main: an application object a
// test makes and destroys itself, to check what happens when one ends.

#include <QCoreApplication>

#include <memory>

namespace test_support {

inline std::unique_ptr<QCoreApplication> makeApplication() {
    static int argc = 1;
    static char name[] = "reader_test";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace test_support
