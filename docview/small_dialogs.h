#pragma once
// The two small windows the shell opens over its main window for the
// selected document: go to page and custom zoom. They know nothing of
// documents; the answer goes out through the two blocks the shell sets.

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace docview {

class GoToPageWindowController : public QDialog {
    Q_OBJECT
public:
    explicit GoToPageWindowController(QWidget* parent = nullptr);

    // The document's page count: the field then takes whole numbers from 1
    // to n only.
    void setMaxNum(int n);
    int maxNum() const { return maxNum_; }

    QLineEdit* pageTextField() const { return pageTextField_; }
    QPushButton* ensureButton() const { return ensureButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // OK: the field's text. Cancel: nothing.
    std::function<void(const QString& text)> ensureBlock;
    std::function<void()> closeBlock;

    void ensureButtonClick();
    void cancelButtonClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLineEdit* pageTextField_;
    QPushButton* ensureButton_;
    QPushButton* cancelButton_;
    int maxNum_ = 0;
};

class ScaleCustomWindowController : public QDialog {
    Q_OBJECT
public:
    explicit ScaleCustomWindowController(QWidget* parent = nullptr);

    // Selects the percentage matching the scale (1.0 = 100 %); a scale that
    // matches none leaves the selection as it was.
    void setScale(double scale);
    double scale() const { return scale_; }

    QComboBox* comboBox() const { return comboBox_; }
    QPushButton* ensureButton() const { return ensureButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // OK: the box's text, chosen or typed. Cancel: nothing.
    std::function<void(const QString& text)> ensureBlock;
    std::function<void()> closeBlock;

    void ensureButtonClick();
    void cancelButtonClick();

private:
    QComboBox* comboBox_;
    QPushButton* ensureButton_;
    QPushButton* cancelButton_;
    double scale_ = 1.0;
};

}  // namespace docview
