// The reader's entry point. For now it opens the document named on the
// command line and shows its first page in a window.
#include "engine/pages/mu_doc_ref.h"
#include "engine/pages/mupdf_context.h"
#include "engine/pages/pixmap_image.h"
#include "platform/alerter.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

namespace {

// Renders page 0 at `scale` on the MuPDF queue; a null image on failure.
QImage renderFirstPage(const std::shared_ptr<pages::MuDocRef>& doc, float scale) {
    fz_pixmap* result = nullptr;
    pages::mupdfQueue()->sync([&] {
        fz_context* ctx = pages::mupdfContext();
        fz_page* page = nullptr;
        fz_pixmap* pix = nullptr;
        fz_device* dev = nullptr;
        fz_var(page);
        fz_var(pix);
        fz_var(dev);
        fz_try(ctx) {
            page = fz_load_page(ctx, doc->doc(), 0);
            fz_matrix ctm = fz_scale(scale, scale);
            fz_irect box = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), ctm));
            pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
            fz_clear_pixmap_with_value(ctx, pix, 255);
            dev = fz_new_draw_device(ctx, fz_identity, pix);
            fz_run_page(ctx, page, dev, ctm, nullptr);
            fz_close_device(ctx, dev);
        }
        fz_always(ctx) {
            fz_drop_device(ctx, dev);
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx) {
            fz_drop_pixmap(ctx, pix);
            pix = nullptr;
        }
        result = pix;
    });
    return pages::image_from_pixmap(result);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvex"));
    pages::startMuPDF();

    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Nuvex"));
    window.resize(900, 1000);
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    window.setWidget(label);
    window.setWidgetResizable(true);
    window.show();

    const QStringList args = app.arguments();
    if (args.size() > 1) {
        auto doc = pages::MuDocRef::create(args.at(1).toStdString());
        QImage image = doc ? renderFirstPage(doc, 1.5f) : QImage();
        if (image.isNull())
            QTimer::singleShot(0, &window, [&window] {
                platform::Alerter::showAlert(&window, QStringLiteral("此文档不存在。"));
            });
        else
            label->setPixmap(QPixmap::fromImage(image));
    }
    return app.exec();
}
