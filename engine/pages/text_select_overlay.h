#pragma once
// The text selection overlay as the page view uses it. The page view makes
// it through a replaceable factory once the page's words have arrived, sets
// itself as its delegate and hands it the page's annotation records.

#include "engine/pages/mu_page_view_delegate.h"
#include "engine/pages/mu_word.h"
#include "engine/pages/section_model.h"

#include <QSizeF>
#include <QWidget>

#include <functional>

namespace pages {

class MuTextSelectOverlay : public QWidget {
public:
    using QWidget::QWidget;
    virtual void setDelegate(MuPageViewDelegate* delegate) = 0;
    // Replaces the page's records (an empty list clears them).
    virtual void updateTextSelectViewWithRects(const SectionModels& models) = 0;
    // The record last handed in alone.
    virtual void updateTextSelectViewWithSectionModel(const SectionModel& model) = 0;
    // Drops the current text selection.
    virtual void resetSelectTextFrame() = 0;
};

// Makes the overlay for a page's words and unscaled size; the page view
// takes ownership. Must not return null.
using TextSelectViewFactory = std::function<MuTextSelectOverlay*(WordLines words, QSizeF pageSize)>;

// The factory every page view made from now on uses; an empty one restores
// the built-in overlay.
void setTextSelectViewFactory(TextSelectViewFactory factory);
MuTextSelectOverlay* makeTextSelectView(WordLines words, QSizeF pageSize);

// The built-in overlay: holds the words, the size and the records it is
// given and draws nothing, so the page stays usable until the selecting
// overlay is plugged in through the factory.
class PlainTextSelectView : public MuTextSelectOverlay {
public:
    PlainTextSelectView(WordLines words, QSizeF pageSize);

    void setDelegate(MuPageViewDelegate* delegate) override { delegate_ = delegate; }
    MuPageViewDelegate* delegate() const { return delegate_; }
    void updateTextSelectViewWithRects(const SectionModels& models) override { records_ = models; }
    void updateTextSelectViewWithSectionModel(const SectionModel& model) override { selectSectionModel_ = model; }
    void resetSelectTextFrame() override { ++resets_; }

    const WordLines& words() const { return words_; }
    QSizeF pageSize() const { return pageSize_; }
    const SectionModels& records() const { return records_; }
    const SectionModel& selectSectionModel() const { return selectSectionModel_; }
    int resetCount() const { return resets_; }

private:
    WordLines words_;
    QSizeF pageSize_;
    MuPageViewDelegate* delegate_ = nullptr;
    SectionModels records_;
    SectionModel selectSectionModel_;
    int resets_ = 0;
};

}  // namespace pages
