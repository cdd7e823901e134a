#pragma once
// Runs a script in a page and waits for its result, as text.

#include "tests/service/service_test_support.h"

#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace disk_test {

inline QString evalIn(QWebEnginePage* page, const QString& script) {
    QString out;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        out = v.toString();
        done = true;
    });
    EXPECT_TRUE(service_test::waitFor([&] { return done; }, 10000));
    return out;
}

}  // namespace disk_test
