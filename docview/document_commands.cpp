// The commands on the whole document: print, save a copy, save as XDF, copy,
// properties, the find command of the menu and the alert they share.
#include "docview/mu_document_controller.h"
#include "docview/print_preview_panel.h"
#include "engine/pages/document_property.h"
#include "engine/pages/mu_print_view.h"
#include "engine/xdf/xdf_ref.h"
#include "platform/alerter.h"
#include "service/http_tool.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace docview {

namespace {

using PrintDialogSeam = std::function<bool(QPrinter& printer, QWidget* parent)>;
using PrintPanelSeam = std::function<void(PrintPreviewPanel& panel)>;
using SaveDialogSeam = std::function<QString(QWidget* parent, const QString& name, const QString& type)>;

PrintDialogSeam& printDialogSeam() {
    static PrintDialogSeam seam;
    return seam;
}
PrintPanelSeam& printPanelSeam() {
    static PrintPanelSeam seam;
    return seam;
}
SaveDialogSeam& saveDialogSeam() {
    static SaveDialogSeam seam;
    return seam;
}

bool runPrintDialog(QPrinter& printer, QWidget* parent) {
    if (printDialogSeam())
        return printDialogSeam()(printer, parent);
    // Paper size and where the job goes; no page range, selection or copies.
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
}

// The print panel (paper size, orientation, the sheets as they will print),
// whose print button asks for the destination; true: print.
bool runPrintPanel(QPrinter& printer, const std::shared_ptr<pages::MuDocRef>& docRef, QWidget* parent) {
    PrintPreviewPanel panel(printer, docRef, runPrintDialog, parent);
    if (printPanelSeam())
        printPanelSeam()(panel);
    else
        panel.exec();
    return panel.result() == QDialog::Accepted;
}

QString runSaveDialog(QWidget* parent, const QString& name, const QString& type) {
    if (saveDialogSeam())
        return saveDialogSeam()(parent, name, type);
    QFileDialog dialog(parent, QStringLiteral("Choose the path to save the document"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Choose the path to save the document"));
    dialog.setNameFilters({QStringLiteral("*.%1").arg(type), QStringLiteral("* (*)")});
    // A name typed without a type gets the document's, so the saved file
    // opens again (and is asked about before replacing one of that name).
    dialog.setDefaultSuffix(type);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}


// Copies `source` to `target` through a temporary file that replaces the
// target only when complete; the reason on failure, empty on success.
QString copyWhole(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return in.errorString();
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            const QString reason = out.errorString();
            out.cancelWriting();
            return reason;
        }
    }
    if (!out.commit())
        return out.errorString();
    return QString();
}

}  // namespace

QString MuDocumentController::describeError(const service::HttpError& e) {
    // The error's full description: domain, code and message.
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(e.domain).arg(e.code).arg(e.description);
}

void MuDocumentController::setPrintDialogSeam(PrintDialogSeam seam) { printDialogSeam() = std::move(seam); }
void MuDocumentController::setPrintPanelSeam(PrintPanelSeam seam) { printPanelSeam() = std::move(seam); }
void MuDocumentController::setSaveDialogSeam(SaveDialogSeam seam) { saveDialogSeam() = std::move(seam); }

void MuDocumentController::showAlert(const QString& text) { platform::Alerter::showAlert(window(), text); }

// Print ---------------------------------------------------------------------------

void MuDocumentController::printPDFFile() {
    if (!docRef_)
        return;
    if (typeString_ == QLatin1String("local")) {
        printPDF();
        return;
    }
    QPointer<MuDocumentController> self(this);
    fetchAllPageFiles(
        [self] {
            if (self)
                self->printPDF();
        },
        [self](const service::HttpError& e) {
            if (self)
                self->showAlert(e.description);
        });
}

void MuDocumentController::printPDF() {
    if (!docRef_)
        return;
    QPrinter printer;
    const bool landscape = layout_.firstPageWidth() > layout_.firstPageHeight();
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (!runPrintPanel(printer, docRef_, window()))
        return;
    pages::MuPrintView view(docRef_);
    view.print(printer);
}

// Save ----------------------------------------------------------------------------

void MuDocumentController::saveFile() {
    if (!docRef_)
        return;
    if (typeString_ != QLatin1String("local")) {
        saveXDFFile();
        return;
    }
    QString name = QFileInfo(filePath_).completeBaseName(), format = QFileInfo(filePath_).suffix();
    if (collectionFileModel_) {
        name = QString::fromStdString(collectionFileModel_->fileName);
        format = QString::fromStdString(collectionFileModel_->fileFormat);
    }
    format = format.toLower();
    const QString target = runSaveDialog(window(), QStringLiteral("%1.%2").arg(name, format), format);
    if (target.isEmpty())
        return;
    // The open file itself: the collection record may name another file of
    // the same name.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(filePath_).canonicalFilePath())
        return;  // saved onto itself: it is already there
    const QString reason = copyWhole(filePath_, target);
    if (!reason.isEmpty())
        showAlert(QStringLiteral("保存失败：") + reason);
}

void MuDocumentController::saveXDFFile() {
    QPointer<MuDocumentController> self(this);
    fetchAllPageFiles(
        [self] {
            if (self)
                self->saveXDFFileAfterDownload();
        },
        [self](const service::HttpError& e) {
            if (self)
                self->showAlert(describeError(e));
        });
}

void MuDocumentController::saveXDFFileAfterDownload() {
    const QString name =
        collectionFileModel_ ? QString::fromStdString(collectionFileModel_->fileName) : titlestr_;
    const QString target = runSaveDialog(window(), QStringLiteral("%1.xdf").arg(name), QStringLiteral("xdf"));
    if (target.isEmpty())
        return;
    // filePath is the folder's "doc.ybs": the folder is the document.
    const QString folder = QFileInfo(filePath_).absolutePath();
    if (!xdf::XDFRef::PackXdfArchiveWithDir(folder.toStdString(), target.toStdString()))
        showAlert(QStringLiteral("保存失败：") + QFileInfo(target).fileName());
}

// Copy, properties, forwards ------------------------------------------------------

void MuDocumentController::copySelectString(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (!text.isNull())
        clipboard->setText(text);
}

void MuDocumentController::showFileInfo() {
    auto* info = new pages::documentProperty(window());
    info->setAttribute(Qt::WA_DeleteOnClose);
    info->setWindowTitle(QStringLiteral("文档属性"));
    if (collectionFileModel_) {
        info->titleLb()->setText(QString::fromStdString(collectionFileModel_->fileName));
        info->FormatLB()->setText(QString::fromStdString(collectionFileModel_->fileFormat));
    }
    // The open document's count: the record may be another file's.
    info->pageLB()->setText(QString::number(pageCount()));
    documentInfoWindow_ = info;
    info->show();
    info->raise();
}

void MuDocumentController::collectionPageView(pages::MuPageView*) {
    if (addCollectionItem)
        addCollectionItem();
}

void MuDocumentController::showCollectionItemPageView(pages::MuPageView*) {
    if (showCollectionItem)
        showCollectionItem();
}

void MuDocumentController::showEditMenu() {
    if (delegate_)
        delegate_->showEditMenu();
}

void MuDocumentController::hiddenEditMenu() {
    if (delegate_)
        delegate_->hiddenEditMenu();
}

}  // namespace docview
