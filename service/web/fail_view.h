#pragma once
// The view a page host lays over its page when the page cannot be reached:
// "无法访问此页面" with a reload button and a close button. Made once by each
// host and reused by later failures.

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace service::web {

class FailView : public QWidget {
    Q_OBJECT
public:
    explicit FailView(QWidget* parent = nullptr);

    // Run by the reload button ("刷新页面").
    std::function<void()> buttonclick;
    // Run by the close button.
    std::function<void()> closeblock;

    QAbstractButton* closebutton() const { return closebutton_; }
    QPushButton* reloadButton() const { return reloadButton_; }
    QLabel* messageLabel() const { return message_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* message_;
    QPushButton* reloadButton_;
    QAbstractButton* closebutton_;
};

}  // namespace service::web
