#include "service/md5_util.h"

#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using service::KLVMD5Util;

void writeFile(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(Md5, FilesTextsAndData) {
    test_support::TempDir dir;
    QByteArray big(3 * 8192 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    writeFile(dir.file("empty"), {});
    writeFile(dir.file("abc"), "abc");
    writeFile(dir.file("big"), big);
    EXPECT_EQ(KLVMD5Util::getFileMD5WithPath(QString::fromStdString(dir.file("empty"))), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(KLVMD5Util::getFileMD5WithPath(QString::fromStdString(dir.file("abc"))), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(KLVMD5Util::getFileMD5WithPath(QString::fromStdString(dir.file("big"))),
              QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(KLVMD5Util::getmd5WithString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(KLVMD5Util::getMD5WithData({}), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, NothingForWhatIsNoReadableFile) {
    test_support::TempDir dir;
    for (const std::string& path : {dir.file("missing"), dir.str(), std::string()})
        EXPECT_FALSE(KLVMD5Util::getFileMD5WithPath(QString::fromStdString(path))) << path;
}

}  // namespace
