#pragma once
// The preferences sheet: the default zoom, whether documents open with it,
// whether to look for updates and whether to keep the reading history. OK
// writes all four into "setupInfo.plist" of the cache root (the file the
// document view reads) and then hands the zoom on; cancel writes nothing.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace service::store {
class SQLTool;
}

namespace shell {

class SetupControler : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCustomLayoutTitle = "自定义缩放宽度";

    explicit SetupControler(QWidget* parent = nullptr);

    // Loads the preferences file into the controls; without a file every
    // box is on and the zoom is "适合页面".
    void setupData();

    // The layout box's and the zoom box's titles, after OK.
    std::function<void(const QString& layout, const QString& zoom)> ensureblock;
    // Asks for the custom zoom dialog.
    std::function<void()> customblock;
    std::function<void()> closeClick;

    QComboBox* laoutBox() const { return laoutBox_; }
    QComboBox* zoomBox() const { return zoomBox_; }
    QCheckBox* keepLocationButton() const { return keepLocationButton_; }
    QCheckBox* checkUpdateButton() const { return checkUpdateButton_; }
    QCheckBox* keephistoryButton() const { return keephistoryButton_; }
    QPushButton* ensureButton() const { return ensureButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* clearHistoryButton() const { return clearHistoryButton_; }

    void actonclick();
    void ensureclick();
    void cancelclick();
    // Deletes every history record.
    void clearupHistory();
    // The database cleared (tests); null: the shared one.
    void setDatabase(service::store::SQLTool* database) { database_ = database; }

protected:
    void reject() override { cancelclick(); }

private:
    QComboBox* laoutBox_;
    QComboBox* zoomBox_;
    QCheckBox* keepLocationButton_;
    QCheckBox* checkUpdateButton_;
    QCheckBox* keephistoryButton_;
    QPushButton* ensureButton_;
    QPushButton* cancelButton_;
    QPushButton* clearHistoryButton_;
    service::store::SQLTool* database_ = nullptr;
};

}  // namespace shell
