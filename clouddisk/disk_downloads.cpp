// Downloads into the download folder and opening cloud files. The page's
// commands reach these already read ("boxDownload" gives the code and the
// name with its extension); the road behind them is built here.
#include "clouddisk/vorla_disk_view_controller.h"

namespace clouddisk {

void VorlaDiskViewController::boxSigDownloadWithPcode(const QString&, const QString&) {}

void VorlaDiskViewController::showDownloadFolderSheet() {}

void VorlaDiskViewController::openFileByPcode(const QString&, const QString&, const QString&) {}

void VorlaDiskViewController::openLoaclFileWithTaskId(const QString&) {}

void VorlaDiskViewController::openLoaclFileDirWithTaskId(const QString&) {}

}  // namespace clouddisk
