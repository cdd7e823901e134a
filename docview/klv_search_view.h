#pragma once
// The find bar of a document tab: a text field, a divider and the previous,
// next and close buttons. It only reports clicks through its blocks; the
// document view runs the search and decides when the buttons are enabled.

#include <QLineEdit>
#include <QWidget>

#include <functional>

namespace widgets {
class KLVButton;
}

namespace docview {

class KLVSearchView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 40;

    explicit KLVSearchView(QWidget* parent = nullptr);

    QLineEdit* searchTextField() const { return searchTextField_; }
    QWidget* splitLine() const { return splitLine_; }
    widgets::KLVButton* searchPrevButton() const { return searchPrevButton_; }
    widgets::KLVButton* searchNextButton() const { return searchNextButton_; }
    widgets::KLVButton* searchCloseButton() const { return searchCloseButton_; }

    void setSearchPrevButtonClick(std::function<void()> block) { searchPrevButtonClick_ = std::move(block); }
    void setSearchNextButtonClick(std::function<void()> block) { searchNextButtonClick_ = std::move(block); }
    void setSearchCloseButtonClick(std::function<void()> block) { searchCloseButtonClick_ = std::move(block); }

    // The buttons' actions: each runs its block when set.
    void searchPrevButtonClick();
    void searchNextButtonClick();
    void searchCloseButtonClick();

    // An image button as the bar uses it: the normal image, the selected
    // one for highlight and hover.
    widgets::KLVButton* buttonWithFrame(const QRect& frame, const QString& normalImage,
                                        const QString& selectedImage, void (KLVSearchView::*action)());

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUI();

    QLineEdit* searchTextField_ = nullptr;
    QWidget* splitLine_ = nullptr;
    widgets::KLVButton* searchPrevButton_ = nullptr;
    widgets::KLVButton* searchNextButton_ = nullptr;
    widgets::KLVButton* searchCloseButton_ = nullptr;
    std::function<void()> searchPrevButtonClick_;
    std::function<void()> searchNextButtonClick_;
    std::function<void()> searchCloseButtonClick_;
};

// Draws the find bar's images and registers them under their resource names
// for the ones the application's resources lack.
void ensureSearchImages();

}  // namespace docview
