#pragma once
// The download-folder sheet: which folder downloads go to, and whether to
// ask again. A window-modal dialog over the disk tab; loading it (the
// constructor) stores the defaults on first use, OK stores the choice.
//
// Settings (plain texts): "vorlapod_save_local_path" holds the folder,
// "vorlapod_save_local_path_setup" "YES" when the user asked not to be
// asked again, else "NO".

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace clouddisk {

inline constexpr const char* kSaveLocalPathKey = "vorlapod_save_local_path";
inline constexpr const char* kSaveLocalPathSetupKey = "vorlapod_save_local_path_setup";

// The stored download folder ("" when none).
QString storedDownloadFolder();

class VorlaDiskSetupController : public QDialog {
    Q_OBJECT
public:
    explicit VorlaDiskSetupController(QWidget* parent = nullptr);

    QCheckBox* checkButton() const { return checkButton_; }
    QPushButton* browsePathButton() const { return browsePathButton_; }
    QPushButton* enterButton() const { return enterButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* pathTextField() const { return pathTextField_; }
    const QString& path() const { return path_; }

    std::function<void()> ensureClick;
    std::function<void()> closeClick;
    // Asks for a folder (starting at the given one); "" when cancelled.
    // Unset: the platform's folder dialog, folders only, creation allowed.
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;

    void browsePathButtonClick();
    void enterButtonClick();
    void cancelButtonClick();

private:
    void showPath();

    QCheckBox* checkButton_;
    QLabel* pathTextField_;
    QPushButton* browsePathButton_;
    QPushButton* enterButton_;
    QPushButton* cancelButton_;
    QString path_;
};

}  // namespace clouddisk
