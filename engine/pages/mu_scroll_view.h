#pragma once
// The scrolling canvas in which the document view lays out its page views:
// light grey, scrolled vertically. It draws nothing of its own.

#include <QScrollArea>

namespace pages {

class MuScrollView : public QScrollArea {
public:
    explicit MuScrollView(QWidget* parent = nullptr);
};

}  // namespace pages
