/*
 * Makes the text selection overlay through the installed factory, falling back to the plain
 * built-in view when none is set or the factory gives null.
 */
#include "engine/pages/text_select_overlay.h"

namespace pages {
namespace {

// Set and read on the GUI thread only.
TextSelectViewFactory& factorySlot() {
    // Built on first use, so a factory can be installed even during static initialisation.
    static TextSelectViewFactory factory;
    return factory;
}

}  // namespace

void setTextSelectViewFactory(TextSelectViewFactory factory) {
    factorySlot() = std::move(factory);
}

MuTextSelectOverlay* makeTextSelectView(WordLines words, QSizeF pageSize) {
    if (const auto& factory = factorySlot()) {
        if (MuTextSelectOverlay* view = factory(std::move(words), pageSize))
            return view;
        // The words were already moved into the factory call, so this fallback starts with an
        // empty list.
        return new PlainTextSelectView({}, pageSize);
    }
    return new PlainTextSelectView(std::move(words), pageSize);
}

PlainTextSelectView::PlainTextSelectView(WordLines words, QSizeF pageSize)
    : words_(std::move(words)), pageSize_(pageSize) {
    // Clear: the page image shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

}  // namespace pages
