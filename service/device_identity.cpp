#include "service/device_identity.h"

#include <QFileInfo>
#include <QNetworkInterface>

#include <algorithm>
#include <mutex>

namespace service {
namespace {

std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}
std::function<QList<NetworkInterfaceInfo>()>& source() {
    static std::function<QList<NetworkInterfaceInfo>()> fn;
    return fn;
}

// "AA:BB:..." to "aabb..."; "" unless it is six bytes.
QString hexOf(const QString& hardwareAddress) {
    QString hex = hardwareAddress;
    hex.remove(QLatin1Char(':'));
    hex = hex.toLower();
    if (hex.size() != 12)
        return {};
    for (QChar c : hex) {
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f')))
            return {};
    }
    return hex;
}

}  // namespace

QList<NetworkInterfaceInfo> systemNetworkInterfaces() {
    QList<NetworkInterfaceInfo> out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        NetworkInterfaceInfo info;
        info.name = iface.name();
        info.hardwareHex = hexOf(iface.hardwareAddress());
        info.loopback = iface.flags().testFlag(QNetworkInterface::IsLoopBack);
        info.physical = QFileInfo::exists(QStringLiteral("/sys/class/net/%1/device").arg(info.name));
        out.append(info);
    }
    return out;
}

void setNetworkInterfaceSource(std::function<QList<NetworkInterfaceInfo>()> fn) {
    std::lock_guard lock(sourceMutex());
    source() = std::move(fn);
}

QList<NetworkInterfaceInfo> networkInterfaces() {
    std::function<QList<NetworkInterfaceInfo>()> fn;
    {
        std::lock_guard lock(sourceMutex());
        fn = source();
    }
    return fn ? fn() : systemNetworkInterfaces();
}

std::optional<QString> physicalInterfaceIdentifier(const QList<NetworkInterfaceInfo>& interfaces) {
    QList<NetworkInterfaceInfo> sorted = interfaces;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NetworkInterfaceInfo& a, const NetworkInterfaceInfo& b) { return a.name < b.name; });
    std::optional<QString> candidate;
    for (const NetworkInterfaceInfo& iface : sorted) {
        if (iface.physical && !iface.name.isEmpty() && !iface.hardwareHex.isEmpty())
            candidate = iface.name + QLatin1Char('|') + iface.hardwareHex;
    }
    return candidate;
}

std::optional<NetworkInterfaceInfo> firstAddressedInterface(const QList<NetworkInterfaceInfo>& interfaces) {
    for (const NetworkInterfaceInfo& iface : interfaces) {
        if (!iface.loopback && !iface.hardwareHex.isEmpty() && iface.hardwareHex != QLatin1String("000000000000"))
            return iface;
    }
    return std::nullopt;
}

}  // namespace service
