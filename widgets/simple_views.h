#pragma once
// Small views placed over or under content: the pointer-swallowing backdrop
// of modal panels, the caching overlay with its bar, the opening cover with
// its spinner, and the canvas that holds a document's page views.

#include <QBasicTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace widgets {

// Swallows the pointer: presses, releases, double clicks, moves, wheel and
// context-menu requests stop here, so nothing beneath or behind it (page,
// parent) sees them while a modal panel sits on top. Paints nothing.
class BaseView : public QWidget {
    Q_OBJECT
public:
    explicit BaseView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// "正在缓存，请稍后。。。" over a bar, shown while an online document's page
// files are fetched.
class KLVProgressView : public QWidget {
    Q_OBJECT
public:
    explicit KLVProgressView(QWidget* parent = nullptr);

    QLabel* messageLB() const { return messageLB_; }
    QProgressBar* progressIndicator() const { return progressIndicator_; }
    // Fraction done, 0..1.
    void setProgress(double fraction);
    double progress() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();

    QLabel* messageLB_;
    QProgressBar* progressIndicator_;
};

// The spinning indicator of KLVProgressIndicator, 40 by 40.
class KLVSpinner : public QWidget {
    Q_OBJECT
public:
    explicit KLVSpinner(QWidget* parent = nullptr);
    void start();
    void stop();
    bool isSpinning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    int step_ = 0;
};

// A white cover with a centred spinner, shown while a document opens. Used
// once: stopLoading() takes it out of its parent and deletes it later, so
// holders keep a QPointer.
class KLVProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit KLVProgressIndicator(QWidget* parent = nullptr);

    KLVSpinner* indicator() const { return indicator_; }
    void startLoading();
    void stopLoading();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    KLVSpinner* indicator_;
};

// The transparent canvas that holds a document's page views. It shows the
// pen cursor ("note_pen.png") while the current tool is exactly the pen.
class MuBackView : public QWidget {
    Q_OBJECT
public:
    static constexpr quint64 kPenTool = 1;

    explicit MuBackView(QWidget* parent = nullptr);

    // The current annotation tool (a bit mask); unset counts as no tool.
    std::function<quint64()> currentTool;

    // Sets the cursor from the current tool; the owner calls it after the
    // tool changes, and showing the view calls it.
    void resetCursorRects();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace widgets
