#pragma once
// The window's geometry file "screenInfo.plist" and the document area, as
// pure functions of the window's state, so that the numbers can be checked
// without a window.

#include "platform/property_list.h"

#include <QList>
#include <QRectF>

#include <optional>
#include <string>

namespace shell {

inline constexpr double kHeaderHeight = 40;
inline constexpr double kCollectionPaneWidth = 350;

struct WindowState {
    QRectF frame;
    bool collectionsOpen = false;
    bool stripHidden = false;
    bool headerHidden = false;
    bool fullScreen = false;
};

// The area a document is laid out in: the frame less the open collections
// panel, less the bars that are hidden (the document's own tool bar takes
// their place).
QRectF documentArea(const WindowState& state);
// The seven texts of the file; the stored height subtracts the bars that are
// shown.
platform::PlistDict screenInfo(const WindowState& state);

// The frame stored in the dictionary: all four frame keys must be there;
// a value that is not a number reads as 0.
std::optional<QRectF> storedFrame(const platform::PlistDict& info);
// The frame the window opens with: the stored one when it has a size and
// lies at least partly on one of the screens, else the visible frame (a
// saved frame of zero size, or of a screen that is gone, would give a window
// nobody can see).
QRectF openingFrame(const std::optional<QRectF>& stored, const QList<QRectF>& screens, const QRectF& visibleFrame);

inline constexpr const char* kScreenInfoFile = "screenInfo.plist";

}  // namespace shell
