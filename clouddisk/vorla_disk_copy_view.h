#pragma once
// The copy and move picker: a dimmed backdrop over the whole disk tab that
// swallows the pointer, with a rounded box in its centre holding the title
// line and the picker page's web view. The picker page talks to the same
// command dispatcher as the disk page (through `macCall`), and only while
// it shows the picker page itself.

#include "clouddisk/vorla_disk_view_controller.h"
#include "widgets/simple_views.h"

#include <QJsonArray>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;

namespace service::web {
class WkwebView;
}

namespace clouddisk {

class VorlaDiskCopyView : public widgets::BaseView, public DiskPickerPanel {
    Q_OBJECT
public:
    // Made hidden, filling its parent (the disk tab).
    explicit VorlaDiskCopyView(QWidget* parent = nullptr);

    // The picker page's commands, for the disk controller's dispatcher.
    std::function<void(const QJsonArray& command)> macCall;

    void loadRequest(const QUrl& url);

    // DiskPickerPanel
    void loadPicker(const QUrl& pageUrl, const QString& title) override;
    void runInPicker(const QString& script) override;
    void hidePicker() override;

    service::web::WkwebView* wkWebCopyView() const { return wkWebCopyView_; }
    QLabel* titleTextField() const { return titleTextField_; }
    QWidget* backView() const { return backView_; }
    void setTitle(const QString& title);
    QString title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBox();
    void showElidedTitle();

    QWidget* backView_;
    QLabel* titleTextField_;
    service::web::WkwebView* wkWebCopyView_;
    QUrl pickerUrl_;
    QString title_;
};

}  // namespace clouddisk
