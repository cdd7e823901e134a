#pragma once
// What the home page and the collections panel ask of the main window.
// Every operation defaults to doing nothing.

#include "service/store/records.h"

namespace shell {

class MainDelegate {
public:
    virtual ~MainDelegate() = default;
    virtual void openPDFFileWithHistoryFileModel(const service::store::HistoryFileModel&) {}
    virtual void openPDFFileWithCollectionFileModel(const service::store::CollectionFileModel&) {}
    virtual void cancelSelcetCollectionFileModel() {}
    virtual void showVorlaDiskView() {}
    virtual void showVersionView() {}
    virtual void showSetupView() {}
    virtual void showCloudDocView() {}
    virtual void showorHiddenCollectionView() {}
    virtual void showCollectionView() {}
    virtual void hiddenCollectionView() {}
    virtual void hiddenDeleteCollectionItem() {}
};

}  // namespace shell
