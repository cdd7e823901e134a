#include "service/codec.h"
#include "service/doc_base64.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using service::DocBase64;

// Standard base64 with every character carried over to the service's
// alphabet: what the codec must equal.
QString oracle(const QByteArray& bytes) {
    static const QByteArray standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray text = bytes.toBase64();
    for (char& c : text) {
        const int at = standard.indexOf(c);
        if (at >= 0)
            c = service::codec::kAlphabet[at];
    }
    return QString::fromLatin1(text);
}

TEST(DocBase64, EncodesAsStandardBase64OverTheServiceAlphabet) {
    QRandomGenerator random(20261231);
    for (int length = 0; length <= 100; ++length) {
        QByteArray bytes(length, '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        const QString encoded = DocBase64::base64EncodedStringFrom(bytes);
        ASSERT_EQ(encoded, oracle(bytes)) << "length " << length;
        const auto decoded = DocBase64::dataWithBase64EncodedString(encoded);
        ASSERT_TRUE(decoded) << "length " << length;
        EXPECT_EQ(*decoded, bytes);
    }
}

TEST(DocBase64, AlphabetIsTheServiceOwnAndSafeInAddresses) {
    const std::string_view a = service::codec::kAlphabet;
    ASSERT_EQ(a.size(), 64u);
    EXPECT_NE(a, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    for (char c : a)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a.find(a[i]), i) << "repeated " << a[i];
}

TEST(DocBase64, PaddingByLengthOfTheLastGroup) {
    struct Case {
        QByteArray bytes;
        int length;
        int padding;
    } cases[] = {{"", 0, 0}, {"a", 4, 2}, {"ab", 4, 1}, {"abc", 4, 0}, {"abcd", 8, 2}};
    for (const Case& c : cases) {
        const QString text = DocBase64::base64EncodedStringFrom(c.bytes);
        EXPECT_EQ(text.size(), c.length) << c.bytes.constData();
        EXPECT_EQ(text.count('='), c.padding) << c.bytes.constData();
        if (c.padding)
            EXPECT_TRUE(text.endsWith(QString(c.padding, '=')));
    }
}

TEST(DocBase64, DecodingSkipsBlanksAndPaddingAndRefusesTheRest) {
    const QString whole = DocBase64::base64EncodedStringFrom("hello, world");  // 16 characters, no padding
    struct Case {
        const char* name;
        QString text;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"plain", whole, QByteArray("hello, world")},
        {"blanks", whole.left(3) + " \t\n\v\f\r" + whole.mid(3, 5) + "\r\n" + whole.mid(8), QByteArray("hello, world")},
        {"padding inside", whole.left(4) + "==" + whole.mid(4), QByteArray("hello, world")},
        {"only blanks", " \n=", QByteArray()},
        {"empty", "", QByteArray()},
        {"one value left over", whole + whole.left(1), std::nullopt},
        {"five values", whole.left(5), std::nullopt},
        {"standard '+'", whole.left(3) + "+", std::nullopt},
        {"standard '/'", whole.left(3) + "/", std::nullopt},
        {"non-ASCII", whole.left(3) + QChar(0xE9), std::nullopt},
        {"outside Latin-1", whole.left(3) + QChar(0x0141), std::nullopt},
        {"NUL", whole.left(3) + QChar(0), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocBase64::dataWithBase64EncodedString(c.text), c.expected) << c.name;
    // Decoding and encoding again a text of full groups gives it back.
    EXPECT_EQ(DocBase64::base64EncodedStringFrom(*DocBase64::dataWithBase64EncodedString(whole)), whole);
}

TEST(DocBase64, TextsAreUtf8AndRefuseMalformedBytes) {
    const QString text = QString::fromUtf8("文档 – ok");
    EXPECT_EQ(DocBase64::textFromBase64String(DocBase64::base64StringFromText(text)), text);
    EXPECT_EQ(DocBase64::base64StringFromText(QString()), QString());
    EXPECT_EQ(DocBase64::textFromBase64String(QString()), QString());
    for (const QByteArray& bad : {QByteArray("\xC3"), QByteArray("a\xFF" "b"), QByteArray("\xED\xA0\x80")})
        EXPECT_FALSE(DocBase64::textFromBase64String(DocBase64::base64EncodedStringFrom(bad))) << bad.toHex().constData();
    EXPECT_FALSE(DocBase64::textFromBase64String("a"));
}

TEST(DocBase64, RequestTextsEscapeOnlyWhatWouldSplitThem) {
    const service::RequestPairs pairs = {{"act", "list"}, {"folder", "a&b=c+d%e#f"}, {"name", "x y/?文"}};
    EXPECT_EQ(DocBase64::requestText(pairs), QString::fromUtf8("act=list&folder=a%26b%3Dc%2Bd%25e%23f&name=x y/?文"));
    EXPECT_EQ(DocBase64::textFromBase64String(DocBase64::base64StringFormDictionary(pairs)), DocBase64::requestText(pairs));
    EXPECT_EQ(DocBase64::base64StringFormDictionary({{"k", "v"}}), DocBase64::base64StringFromText("k=v"));
    EXPECT_EQ(DocBase64::base64StringFormDictionary({}), QString());
}

TEST(DocBase64, JsonGivesObjectsAndArraysOnly) {
    const auto object = DocBase64::dictionaryWithJsonString(R"({"a": 1, "b": [true]})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->toMap().value("a").toInt(), 1);
    const auto array = DocBase64::dictionaryWithJsonString("[1, 2]");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->toList().size(), 2);
    for (const char* bad : {"", "{\"a\": 1", "3", "\"text\"", "null", "true", "{} trailing"})
        EXPECT_FALSE(DocBase64::dictionaryWithJsonString(bad)) << bad;
}

}  // namespace
