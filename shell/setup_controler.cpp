/*
 * Builds the preferences dialog, fills it from the preferences file and writes the choices back on
 * OK. setupData() and ensureclick() are the two directions, and both use the zoom's title, not its
 * index, as the stored value. The layout choice is not written and only goes to ensureblock. OK
 * and cancel close the dialog before they run the owner's callback.
 */
#include "shell/setup_controler.h"

#include "docview/zoom.h"
#include "service/store/sql_tool.h"
#include "shell/home_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

SetupControler::SetupControler(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("偏好设置"));
    laoutBox_ = new QComboBox(this);
    // actonclick() compares with this same constant, so the entry's title and the test for it
    // cannot drift apart.
    laoutBox_->addItems({QStringLiteral("默认布局"), QString::fromUtf8(kCustomLayoutTitle)});
    zoomBox_ = new QComboBox(this);
    // "适合页面" has to stay first, because setupData() falls back to index 0.
    zoomBox_->addItems({QStringLiteral("适合页面"), QStringLiteral("实际大小"), QStringLiteral("适合宽度"),
                        QStringLiteral("适合内容")});
    for (const char* title : docview::kZoomPercentTitles)
        zoomBox_->addItem(QString::fromUtf8(title));
    keepLocationButton_ = new QCheckBox(QStringLiteral("打开文档时使用默认缩放"), this);
    checkUpdateButton_ = new QCheckBox(QStringLiteral("自动检查更新"), this);
    keephistoryButton_ = new QCheckBox(QStringLiteral("保留阅读历史"), this);
    clearHistoryButton_ = new QPushButton(QStringLiteral("清除阅读历史"), this);
    ensureButton_ = new QPushButton(QStringLiteral("确定"), this);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    ensureButton_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("页面布局："), laoutBox_);
    form->addRow(QStringLiteral("默认缩放："), zoomBox_);
    form->addRow(QString(), keepLocationButton_);
    form->addRow(QString(), checkUpdateButton_);
    auto* history = new QHBoxLayout;
    history->addWidget(keephistoryButton_);
    history->addStretch();
    history->addWidget(clearHistoryButton_);
    form->addRow(QString(), history);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(ensureButton_);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addSpacing(8);
    root->addLayout(buttons);

    // activated comes only from the user's choice, and also when the current entry is picked
    // again, so the custom zoom can be asked for twice in a row.
    connect(laoutBox_, &QComboBox::activated, this, [this] { actonclick(); });
    connect(ensureButton_, &QPushButton::clicked, this, [this] { ensureclick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelclick(); });
    connect(clearHistoryButton_, &QPushButton::clicked, this, [this] { clearupHistory(); });
    // Runs last, since it looks the stored zoom up among the entries added above.
    setupData();
}

void SetupControler::setupData() {
    const Preferences prefs = preferencesFrom(readPreferencesFile());
    const int zoom = zoomBox_->findText(prefs.scale);
    // An index of -1 would leave the box blank, so a stored zoom the box does not hold selects the
    // first entry.
    zoomBox_->setCurrentIndex(zoom >= 0 ? zoom : 0);
    keepLocationButton_->setChecked(prefs.keepLocation);
    checkUpdateButton_->setChecked(prefs.checkUpdate);
    keephistoryButton_->setChecked(prefs.keepHistory);
}

void SetupControler::actonclick() {
    if (laoutBox_->currentText() == QString::fromUtf8(kCustomLayoutTitle) && customblock)
        customblock();
}

void SetupControler::ensureclick() {
    Preferences prefs;
    prefs.scale = zoomBox_->currentText();
    prefs.keepLocation = keepLocationButton_->isChecked();
    prefs.checkUpdate = checkUpdateButton_->isChecked();
    prefs.keepHistory = keephistoryButton_->isChecked();
    // Written before done() and ensureblock, so that code run by either can read the new values.
    writePreferencesFile(prefs);
    const QString layout = laoutBox_->currentText();
    const QString zoom = zoomBox_->currentText();
    done(QDialog::Accepted);
    if (ensureblock)
        ensureblock(layout, zoom);
}

void SetupControler::cancelclick() {
    // Not reject(): the override of it calls this method, and the two would recurse without end.
    // Escape and the window's close button arrive here through that override.
    done(QDialog::Rejected);
    if (closeClick)
        closeClick();
}

// Takes effect at once; a later cancel does not bring the records back.
void SetupControler::clearupHistory() {
    (database_ ? *database_ : service::store::SQLTool::sharedSQLTool()).deleteAllHistoryData();
}

}  // namespace shell
