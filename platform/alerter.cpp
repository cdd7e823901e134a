#include "platform/alerter.h"

#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {
Alerter::Recorder& recorder() {
    static Alerter::Recorder r;
    return r;
}
}  // namespace

void Alerter::setRecorder(Recorder r) {
    recorder() = std::move(r);
}

void Alerter::showAlert(QWidget* window, const QString& message) {
    if (recorder()) {
        recorder()(window, message);
        return;
    }
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("提示"));
    box->setText(message);
    box->addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
    // A sheet on its window: modal to that window only, not the whole app.
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

}  // namespace platform
