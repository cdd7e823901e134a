#include "service/web/panel_parts.h"

#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace service::web {
namespace {

class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(40, 40);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_.setInterval(80);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            QColor c(0x80, 0x80, 0x80);
            c.setAlphaF(0.15 + 0.85 * (((i - step_ + 12) % 12) / 11.0));
            p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -10), QPointF(0, -17));
            p.rotate(30);
        }
    }

private:
    QTimer timer_;
    int step_ = 0;
};

class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget* parent) : QWidget(parent) {}

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }
};

}  // namespace

QAbstractButton* makeCloseButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setFixedSize(45, 45);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    const QString image = QStringLiteral(":/close.png");
    if (QFile::exists(image)) {
        button->setIcon(QIcon(image));
        button->setIconSize(QSize(45, 45));
    } else {
        button->setText(QStringLiteral("\u2715"));
    }
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

QWidget* makeSpinner(QWidget* parent) {
    return new Spinner(parent);
}

QWidget* makeBackdrop(QWidget* parent) {
    return new Backdrop(parent);
}

}  // namespace service::web
