/*
 * Lets the user pick the download folder and say whether to be asked again, both kept in the user
 * defaults. The constructor fills the dialog from the stored values and writes first-use defaults
 * where there are none. Browsing changes only path_; the confirm button is what stores the choice.
 * Each of the two closing buttons closes the dialog first and then runs its callback, if one is
 * set.
 */
#include "clouddisk/vorla_disk_setup_controller.h"

#include "platform/user_defaults.h"
#include "service/scoped_bookmark.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace clouddisk {
namespace {

QString downloadsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt returns an empty path when it cannot determine the location; the home folder then serves
    // as the base.
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Downloads");
    return folder;
}

void store(const char* key, const QString& value) {
    platform::UserDefaults::standard().setValue(key, value.toStdString());
}

}  // namespace

// An empty result means that no folder has been stored yet, which the constructor takes as first
// use.
QString storedDownloadFolder() {
    return QString::fromStdString(platform::UserDefaults::standard().string(kSaveLocalPathKey));
}

VorlaDiskSetupController::VorlaDiskSetupController(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("文件路径保存选择"));
    setWindowModality(Qt::WindowModal);

    auto* caption = new QLabel(QStringLiteral("下载到："), this);
    pathTextField_ = new QLabel(this);
    pathTextField_->setTextInteractionFlags(Qt::NoTextInteraction);
    browsePathButton_ = new QPushButton(QStringLiteral("浏览…"), this);
    checkButton_ = new QCheckBox(QStringLiteral("以后不再询问"), this);
    enterButton_ = new QPushButton(QStringLiteral("确定"), this);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    enterButton_->setDefault(true);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(caption);
    pathRow->addWidget(pathTextField_, 1);
    pathRow->addWidget(browsePathButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(checkButton_);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(enterButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);

    connect(browsePathButton_, &QPushButton::clicked, this, [this] { browsePathButtonClick(); });
    connect(enterButton_, &QPushButton::clicked, this, [this] { enterButtonClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelButtonClick(); });

    // What loading the sheet does: the defaults of first use are stored.
    auto& defaults = platform::UserDefaults::standard();
    path_ = storedDownloadFolder();
    // Stored at once, not on confirmation, so the default folder remains even if the dialog is
    // cancelled.
    if (path_.isEmpty()) {
        path_ = downloadsFolder();
        store(kSaveLocalPathKey, path_);
    }
    const QString setup = QString::fromStdString(defaults.string(kSaveLocalPathSetupKey));
    if (!setup.isEmpty()) {
        // Only the exact text "YES" ticks the box; any other stored value leaves it clear.
        checkButton_->setChecked(setup == QLatin1String("YES"));
    } else {
        checkButton_->setChecked(false);
        store(kSaveLocalPathSetupKey, QStringLiteral("NO"));
    }
    showPath();
}

void VorlaDiskSetupController::showPath() {
    // The label shows just the last component, "Downloads" for "/home/u/Downloads", and the
    // tooltip has the whole path.
    pathTextField_->setText(QFileInfo(path_).fileName());
    pathTextField_->setToolTip(path_);
}

void VorlaDiskSetupController::browsePathButtonClick() {
    QString chosen;
    // When set, chooseFolder takes the place of the system dialog. Both start from the current
    // path, and an empty answer means that nothing was chosen and path_ stays.
    if (chooseFolder)
        chosen = chooseFolder(this, path_);
    else
        chosen = QFileDialog::getExistingDirectory(this, QString(), path_, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    // Cleaning removes a trailing slash, with which fileName() would be empty and the label blank.
    path_ = QDir::cleanPath(chosen);
    showPath();
}

void VorlaDiskSetupController::enterButtonClick() {
    if (path_.isEmpty())
        path_ = downloadsFolder();
    // Both settings and the bookmark are saved before ensureClick runs, so the callback can
    // already read the new folder through storedDownloadFolder.
    service::KLVScopedBookMark::defaultShareBookmark().saveOpenFileToBookmarkWithFilePath(path_);
    store(kSaveLocalPathKey, path_);
    store(kSaveLocalPathSetupKey, checkButton_->isChecked() ? QStringLiteral("YES") : QStringLiteral("NO"));
    // Closed first: a notice that the download road shows next must not
    // queue behind this sheet.
    accept();
    if (ensureClick)
        ensureClick();
}

void VorlaDiskSetupController::cancelButtonClick() {
    // Neither the folder chosen by browsing nor the state of the box is stored on this way out.
    reject();
    if (closeClick)
        closeClick();
}

}  // namespace clouddisk
