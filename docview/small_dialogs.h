#pragma once
// The two small windows the shell opens over its main window for the
// selected document: go to page and custom zoom. They know nothing of
// documents; the answer goes out through the two blocks the shell sets.

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace docview {

// An OK and a cancel button; OK hands out the dialog's text, cancel only
// says so. Closing is left to whoever set the blocks.
class AnswerDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* ensureButton() const { return ensureButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    std::function<void(const QString& text)> ensureBlock;
    std::function<void()> closeBlock;

    void ensureButtonClick();
    void cancelButtonClick();

protected:
    explicit AnswerDialog(QWidget* parent);
    // The text OK hands out.
    virtual QString answerText() const = 0;
    // The row of the two buttons, for the subclass's layout.
    QHBoxLayout* buttonRow();

private:
    QPushButton* ensureButton_;
    QPushButton* cancelButton_;
};

class GoToPageWindowController : public AnswerDialog {
    Q_OBJECT
public:
    explicit GoToPageWindowController(QWidget* parent = nullptr);

    // The document's page count: the field then takes whole numbers from 1
    // to n only.
    void setMaxNum(int n);
    int maxNum() const { return maxNum_; }

    QLineEdit* pageTextField() const { return pageTextField_; }

protected:
    QString answerText() const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLineEdit* pageTextField_;
    int maxNum_ = 0;
};

class ScaleCustomWindowController : public AnswerDialog {
    Q_OBJECT
public:
    explicit ScaleCustomWindowController(QWidget* parent = nullptr);

    // Selects the percentage matching the scale (1.0 = 100 %); a scale that
    // matches none leaves the selection as it was.
    void setScale(double scale);
    double scale() const { return scale_; }

    QComboBox* comboBox() const { return comboBox_; }

protected:
    QString answerText() const override;

private:
    QComboBox* comboBox_;
    double scale_ = 1.0;
};

}  // namespace docview
