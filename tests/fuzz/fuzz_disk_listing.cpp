// Disk listings from the service: the reply bytes as the box API gives them
// (codec text, or JSON as it stands), read, sorted by every code, written
// for the page and read back. Writing what was read back must give the same
// text again: no value may change on the way through the client.
#include "clouddisk/disk_listing.h"
#include "service/doc_base64.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray json = bytes;
    if (const auto text = service::decodeUtf8Strict(bytes)) {
        if (const auto decoded = service::DocBase64::textFromBase64String(text->trimmed()))
            json = decoded->toUtf8();
    }
    static const char* const codes[] = {"0", "1", "2", "3", "4", "5", "6", "", "7", "-1"};
    for (const char* code : codes) {
        clouddisk::DiskAllModel model = clouddisk::jsonStringToDiskAllModel(json);
        const qsizetype count = model.infos.size();
        model.sortArrWithSortType(QString::fromLatin1(code));
        if (model.infos.size() != count)
            std::abort();
        for (qsizetype i = 1; i < model.infos.size(); ++i)
            if (clouddisk::integerOfListingValue(model.infos[i - 1].type) >
                clouddisk::integerOfListingValue(model.infos[i].type))
                std::abort();  // folders (smaller types) first
        const QByteArray written = clouddisk::diskAllModelToJSONString(model);
        const clouddisk::DiskAllModel again = clouddisk::jsonStringToDiskAllModel(written);
        if (again.infos.size() != count || clouddisk::diskAllModelToJSONString(again) != written)
            std::abort();
    }
    return 0;
}
