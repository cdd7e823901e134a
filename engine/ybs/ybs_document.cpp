#include "engine/ybs/ybs_document.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

namespace ybs {

int recognize(const char* name) noexcept {
    if (!name)
        return 0;
    if (const char* dot = std::strrchr(name, '.'); dot && ::strcasecmp(dot, ".ybs") == 0)
        return 100;
    for (const char* exact : {"xml", "ybs", "application/vnd.nuvex-ybsdocument", "application/ybs"}) {
        if (std::strcmp(name, exact) == 0)
            return 100;
    }
    return 0;
}

}  // namespace ybs

namespace {

int ybs_recognize(fz_context*, const char* magic) {
    return ybs::recognize(magic);
}

// Until the page reader is in, a recognised name opens nothing, so the
// handler's place in the registration order is held without claiming files.
fz_document* ybs_open_document(fz_context*, const char*) {
    return nullptr;
}

fz_document* ybs_open_document_with_stream(fz_context*, fz_stream*) {
    return nullptr;  // ybs documents open by path only: their pages are files beside the index
}

const char* ybs_extensions[] = {nullptr};
const char* ybs_mimetypes[] = {nullptr};

}  // namespace

extern "C" {
fz_document_handler ybs_document_handler = {
    ybs_recognize,
    ybs_open_document,
    ybs_open_document_with_stream,
    ybs_extensions,
    ybs_mimetypes,
    nullptr,
    nullptr,
};
}
