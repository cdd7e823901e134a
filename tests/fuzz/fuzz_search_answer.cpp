// The search suggestions' answer: whatever the bytes, row 0 is the typed
// text and at most nine results follow it.
#include "shell/home_rules.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto rows = shell::searchRowsFromAnswer(bytes, QStringLiteral("typed"));
    if (rows.empty() || rows.size() > 10 || rows[0].name != QLatin1String("typed"))
        std::abort();
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].imagename != shell::searchIconForFormat(rows[i].docfomat) || rows[i].docfomat != rows[i].docfomat.toLower())
            std::abort();
    return 0;
}
