#include "shell/instance_guard.h"

#include "service/doc_base64.h"
#include "tests/shell/shell_test_support.h"

#include <QDataStream>
#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using shell::InstanceGuard;

TEST(ForwardedRequest, OnlyOurOwnMessagesRead) {
    const QStringList request{"/a b.pdf", "vorlapod://x", "file:///c.pdf", "长"};
    EXPECT_EQ(shell::decodeForwardedRequest(shell::encodeForwardedRequest(request)), request);
    EXPECT_EQ(shell::decodeForwardedRequest(shell::encodeForwardedRequest({})), QStringList{});

    QByteArray other = shell::encodeForwardedRequest(request);
    other[4] ^= 1;  // another magic
    QByteArray version = shell::encodeForwardedRequest(request);
    version[9] ^= 1;  // another version
    QByteArray cut = shell::encodeForwardedRequest(request);
    cut.chop(3);
    QByteArray extra = shell::encodeForwardedRequest(request) + "x";
    const QByteArray huge = shell::encodeForwardedRequest({QString(40000, 'a')});
    // Ten bytes that claim 0x60000000 texts must not reserve room for them.
    const QByteArray claims = QByteArray::fromBase64("AAAACk5WWFIAAWAAAAA=");
    for (const QByteArray& m : {other, version, cut, extra, huge, claims, QByteArray(), QByteArray("abc")})
        EXPECT_FALSE(shell::decodeForwardedRequest(m)) << m.size();
}

TEST(ForwardedRequest, ArgumentsBecomeAbsoluteCleanPaths) {
    EXPECT_EQ(shell::requestArguments({"a.pdf", "../x/./b.pdf", "/abs//c.pdf", "vorlapod://AbC", "file:///d.pdf", ""}, "/home/u/docs"),
              (QStringList{"/home/u/docs/a.pdf", "/home/u/x/b.pdf", "/abs/c.pdf", "vorlapod://AbC", "file:///d.pdf"}));
}

TEST(InstanceGuard, ASecondStartHandsItsRequestToTheFirst) {
    test_support::TempDir run;
    const QString dir = QString::fromStdString(run.str());
    InstanceGuard first("reader-test", dir);
    ASSERT_EQ(first.acquire({}), InstanceGuard::Outcome::Primary);
    std::vector<QStringList> received;
    first.received = [&](const QStringList& r) { received.push_back(r); };

    // The second start blocks while it waits for the answer, so it runs on
    // its own thread here.
    std::optional<InstanceGuard::Outcome> outcome;
    std::thread second([&] {
        InstanceGuard guard("reader-test", dir);
        outcome = guard.acquire({"/x.pdf"});
    });
    ASSERT_TRUE(shell_test::waitFor([&] { return !received.empty(); }));
    second.join();
    EXPECT_EQ(outcome, InstanceGuard::Outcome::Forwarded);
    EXPECT_EQ(received[0], QStringList{"/x.pdf"});

    // A malformed message gets no answer and no request.
    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    QByteArray junk;
    QDataStream(&junk, QIODevice::WriteOnly) << quint32(3);
    socket.write(junk + "abc");
    socket.flush();
    shell_test::waitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 2000);
    EXPECT_EQ(socket.bytesAvailable(), 0);
    EXPECT_EQ(received.size(), 1u);
}

TEST(InstanceGuard, AStaleSocketIsReplaced) {
    test_support::TempDir run;
    const QString dir = QString::fromStdString(run.str());
    {
        std::ofstream(run.file("reader-test.socket")) << "";  // left by a reader that died
    }
    InstanceGuard guard("reader-test", dir);
    EXPECT_EQ(guard.acquire({}), InstanceGuard::Outcome::Primary);
    QLocalSocket socket;
    socket.connectToServer(guard.socketPath());
    EXPECT_TRUE(socket.waitForConnected(2000));
}

// The program itself, twice: the second start forwards and ends with 0.
TEST(ReaderProgram, ASecondStartForwardsAndExits) {
    test_support::TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.file("config")));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(home.file("cache")));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.file("run")));
    env.insert("READER_ADDRESS_SITE", "http://127.0.0.1:9");
    std::filesystem::create_directories(home.file("run"));
    std::filesystem::permissions(home.file("run"), std::filesystem::perms::owner_all);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(READER_BINARY, {QString::fromStdString(test_support::fixture("plain.pdf"))});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(shell_test::waitFor([&] { return std::filesystem::exists(home.file("run/com.nuvex.reader.socket")); }, 10000));

    for (const QString& argument :
         {QString::fromStdString(test_support::fixture("three-pages.pdf")),
          "vorlapod://" + service::DocBase64::base64StringFromText("/etc/passwd")}) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(READER_BINARY, {argument});
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(5000);
}

}  // namespace
