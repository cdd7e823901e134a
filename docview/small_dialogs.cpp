#include "docview/small_dialogs.h"

#include "docview/zoom.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace docview {
namespace {

// Whole numbers in range only: unlike QIntValidator, which lets "0" or
// "13" stand as half-typed input, a number outside 1 .. n is refused as it
// is typed, so the field never holds a page the document does not have.
class PageNumberValidator : public QIntValidator {
public:
    PageNumberValidator(int maximum, QObject* parent) : QIntValidator(1, maximum, parent) {}
    State validate(QString& input, int& pos) const override {
        if (input.isEmpty())
            return Intermediate;
        const State state = QIntValidator::validate(input, pos);
        return state == Acceptable ? Acceptable : Invalid;
    }
};

}  // namespace

AnswerDialog::AnswerDialog(QWidget* parent)
    : QDialog(parent),
      ensureButton_(new QPushButton(QStringLiteral("确定"), this)),
      cancelButton_(new QPushButton(QStringLiteral("取消"), this)) {
    ensureButton_->setDefault(true);
    connect(ensureButton_, &QPushButton::clicked, this, &AnswerDialog::ensureButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &AnswerDialog::cancelButtonClick);
    setFixedSize(260, 100);
}

QHBoxLayout* AnswerDialog::buttonRow() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancelButton_);
    row->addWidget(ensureButton_);
    return row;
}

void AnswerDialog::ensureButtonClick() {
    if (ensureBlock)
        ensureBlock(answerText());
}

void AnswerDialog::cancelButtonClick() {
    if (closeBlock)
        closeBlock();
}

GoToPageWindowController::GoToPageWindowController(QWidget* parent)
    : AnswerDialog(parent), pageTextField_(new QLineEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("页码:"), this));
    field->addWidget(pageTextField_);
    layout->addLayout(field);
    layout->addLayout(buttonRow());
}

void GoToPageWindowController::setMaxNum(int n) {
    maxNum_ = n;
    // Whole numbers from 1 to n; a document without pages takes none.
    pageTextField_->setValidator(new PageNumberValidator(n < 1 ? 0 : n, pageTextField_));
}

QString GoToPageWindowController::answerText() const {
    return pageTextField_->text();
}

void GoToPageWindowController::mousePressEvent(QMouseEvent* event) {
    // A click beside the field ends editing in the main window.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QDialog::mousePressEvent(event);
}

ScaleCustomWindowController::ScaleCustomWindowController(QWidget* parent)
    : AnswerDialog(parent), comboBox_(new QComboBox(this)) {
    comboBox_->setEditable(true);
    for (const char* title : kZoomPercentTitles)
        comboBox_->addItem(QString::fromUtf8(title));
    comboBox_->setCurrentIndex(-1);  // nothing chosen until a scale matches
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(comboBox_);
    layout->addLayout(buttonRow());
}

void ScaleCustomWindowController::setScale(double scale) {
    scale_ = scale;
    if (auto item = zoomItemForScale(scale))
        comboBox_->setCurrentIndex(*item);
}

QString ScaleCustomWindowController::answerText() const {
    return comboBox_->currentText();
}

}  // namespace docview
