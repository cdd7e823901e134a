#pragma once
// The one way the reader tells the user something went wrong: a window-modal
// message box titled "提示" with the message and one button "知道了".

#include <QString>
#include <functional>

class QWidget;

namespace platform {

class Alerter {
public:
    static void showAlert(QWidget* window, const QString& message);

    // Tests replace the box with a recorder; nullptr restores the box.
    using Recorder = std::function<void(QWidget* window, const QString& message)>;
    static void setRecorder(Recorder recorder);
};

}  // namespace platform
