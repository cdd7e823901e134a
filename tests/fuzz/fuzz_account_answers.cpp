// Account answers from any bytes, as they come and wrapped in the codec (so
// the JSON readers behind the codec are reached too): no crash, and a
// readable start-up answer always carries an integer result; the launch's
// reading of the start-up answer (notice, config_json, stored texts) never
// keeps a notice of a refusal.
#include "service/account_answers.h"
#include "shell/startup_answer.h"
#include "service/codec.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void readAll(const QByteArray& body) {
    service::parseStart5Answer(body);
    service::parseConfigAnswer(body);
    service::parseHeartbeatAnswer(body);
    service::parseUpdateFileAnswer(body);
    const shell::StartupAnswer startup = shell::readStartupAnswer(body);
    if (startup.refused && (startup.notice != shell::NoticeKind::None || !startup.members.isEmpty()))
        std::abort();
    if (startup.notice != shell::NoticeKind::None && startup.noticeText.isEmpty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    readAll(body);
    readAll(QByteArray::fromStdString(service::codec::encode(std::string_view(body.constData(), body.size()))));
    return 0;
}
