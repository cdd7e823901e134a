#pragma once
// Images by resource name ("note_pen.png"), as the views ask for them. A name
// is looked up among the images registered in this process first (tests make
// theirs in code), then in the application's Qt resources under ":/images/".
// Safe on any thread.

#include <QImage>
#include <QString>

namespace widgets {

QImage imageNamed(const QString& name);

// Makes `image` the image of `name` for this process; a null image removes
// the registration.
void registerImage(const QString& name, const QImage& image);

}  // namespace widgets
