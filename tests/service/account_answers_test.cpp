#include "service/account_answers.h"

#include "service/doc_base64.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace service;

QByteArray codec(const QByteArray& plain) {
    return DocBase64::base64EncodedStringFrom(plain).toLatin1();
}

TEST(AccountAnswers, ResultIsAnIntegerNumberOrDecimalTextAndNothingElse) {
    struct Case {
        const char* json;
        std::optional<qint64> expected;
    } cases[] = {
        {R"({"r": 0})", 0},     {R"({"r": "0"})", 0},    {R"({"r": 30})", 30},   {R"({"r": "30"})", 30},
        {R"({"r": -1})", -1},   {R"({"r": "-5"})", -5},  {R"({"r": 2.0})", 2},   {R"({"r": 1.5})", std::nullopt},
        {R"({"r": "ok"})", std::nullopt},  {R"({"r": ""})", std::nullopt},    {R"({"r": " 0"})", std::nullopt},
        {R"({"r": "-"})", std::nullopt},   {R"({"r": null})", std::nullopt},  {R"({"r": true})", std::nullopt},
        {R"({"r": [0]})", std::nullopt},   {R"({})", std::nullopt},           {R"({"r": 1e300})", std::nullopt},
        {R"({"r": "99999999999999999999"})", std::nullopt},
    };
    for (const Case& c : cases) {
        const QVariantMap map = QJsonDocument::fromJson(c.json).object().toVariantMap();
        EXPECT_EQ(readResult(map.value("r")), c.expected) << c.json;
    }
}

TEST(AccountAnswers, MembersCountOnlyAsTexts) {
    const QVariantMap map = QJsonDocument::fromJson(R"({"t": "x", "e": "", "n": 5, "z": null})").object().toVariantMap();
    EXPECT_EQ(memberText(map, "t"), "x");
    EXPECT_EQ(memberText(map, "e"), "");
    EXPECT_FALSE(memberText(map, "n"));
    EXPECT_FALSE(memberText(map, "z"));
    EXPECT_FALSE(memberText(map, "missing"));
}

TEST(AccountAnswers, UnreadableAnswersGiveNothing) {
    struct Case {
        const char* name;
        QByteArray body;
        bool start5, heartbeat, update;
    } cases[] = {
        {"codec JSON", codec(R"({"result": 0, "Latest": "2"})"), true, true, true},
        {"plain JSON", R"({"result": 0})", false, false, false},
        {"codec of non-JSON", codec("result=0"), false, false, false},
        {"codec of an array", codec("[0]"), false, false, false},
        {"no result", codec(R"({"token": "t"})"), false, false, true},
        {"empty", "", false, false, false},
        {"not UTF-8", "\xff\xfe", false, false, false},
        {"codec of bad UTF-8", codec("{\"result\": \"\xff\"}"), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseStart5Answer(c.body).has_value(), c.start5) << c.name;
        EXPECT_EQ(parseHeartbeatAnswer(c.body).has_value(), c.heartbeat) << c.name;
        EXPECT_EQ(parseUpdateFileAnswer(c.body).has_value(), c.update) << c.name;
    }
    EXPECT_EQ(parseUpdateFileAnswer(codec(R"({"Latest": 3})"))->latest, "");
}

TEST(AccountAnswers, ConfigurationIsPlainJsonWithItsMembersInTheCodec) {
    const QByteArray config = codec(R"({"iflogin": "1"})");
    struct Case {
        const char* name;
        QByteArray body;
        std::optional<qint64> result;
        bool hasConfig;
    } cases[] = {
        {"stored", R"({"result": 0, "config_json": ")" + config + R"("})", 0, true},
        {"result as text", R"({"result": "0", "config_json": ")" + config + R"("})", 0, true},
        {"no config", R"({"result": 0})", 0, false},
        {"config not in the codec", R"({"result": 0, "config_json": "{}"})", 0, false},
        {"config not an object", R"({"result": 0, "config_json": ")" + codec("[1]") + R"("})", 0, false},
        {"refused", R"({"result": 1, "config_json": ")" + config + R"("})", 1, false},
        {"not JSON", "<html>busy</html>", std::nullopt, false},
        {"codec form", codec(R"({"result": 0})"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto answer = parseConfigAnswer(c.body);
        ASSERT_EQ(answer.has_value(), c.result.has_value()) << c.name;
        if (!answer)
            continue;
        EXPECT_EQ(answer->result, *c.result) << c.name;
        EXPECT_EQ(answer->config.has_value(), c.hasConfig) << c.name;
    }
}

}  // namespace
