#include "platform/reachability.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkInformation>
#include <QPointer>

namespace platform {
namespace {

// Only a machine that knows it has no way out (no link, or only the local
// segment) counts as not reachable; the service is never on the local
// segment.
int statusOf(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return Reachability::kNotReachable;
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return Reachability::kReachable;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return Reachability::kUnknown;
}

}  // namespace

Reachability& Reachability::shared() {
    static Reachability* reachability = new Reachability();  // lives with the process
    return *reachability;
}

Reachability::Reachability() {
    if (QNetworkInformation::loadDefaultBackend()) {
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            backendStatus_ = statusOf(info->reachability());
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                             [this](QNetworkInformation::Reachability) { backendChanged(); });
        }
    }
    status_ = backendStatus_;
}

void Reachability::backendChanged() {
    if (QNetworkInformation* info = QNetworkInformation::instance())
        backendStatus_ = statusOf(info->reachability());
    if (!fake_)
        report(backendStatus_);
}

void Reachability::watch(QObject* owner, Rule rule) {
    if (!owner || !rule)
        return;
    auto it = watchers_.insert(watchers_.end(), Watcher{owner, {}, std::move(rule)});
    it->guard = QObject::connect(owner, &QObject::destroyed, [this, it]() { watchers_.erase(it); });
    // The first report comes on a later turn of the main loop, with the
    // status of that moment.
    QPointer<QObject> guard(owner);
    Rule first = it->rule;
    QMetaObject::invokeMethod(
        owner,
        [this, guard, first]() {
            if (guard)
                first(status_);
        },
        Qt::QueuedConnection);
}

void Reachability::report(int status) {
    const bool changed = status != status_;
    status_ = status;
    if (!changed)
        return;
    // A rule may install or drop watchers: walk a copy, checking each owner.
    std::vector<std::pair<QPointer<QObject>, Rule>> now;
    for (const Watcher& w : watchers_)
        now.emplace_back(QPointer<QObject>(w.owner), w.rule);
    for (const auto& [owner, rule] : now) {
        if (owner)
            rule(status);
    }
}

void Reachability::setFakeStatus(int status) {
    fake_ = true;
    report(status);
}

void Reachability::clearFakeStatus() {
    fake_ = false;
    report(backendStatus_);
}

}  // namespace platform
