#pragma once
// The machine's network interfaces as the device identifier needs them, and
// the file that keeps the identifier ("macInfor.plist" in the cache root).

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace service {

struct NetworkInterfaceInfo {
    QString name;         // "eth0"
    QString hardwareHex;  // twelve lower-case hexadecimal digits, "" when none
    bool physical = false;  // backed by a device (/sys/class/net/NAME/device)
    bool loopback = false;
};

// The interfaces of this machine, from QNetworkInterface.
QList<NetworkInterfaceInfo> systemNetworkInterfaces();
// Tests replace the interface list; an empty function restores the system's.
void setNetworkInterfaceSource(std::function<QList<NetworkInterfaceInfo>()> source);
QList<NetworkInterfaceInfo> networkInterfaces();

// "name|mac" of the physical interfaces with an address, in name order, the
// last one winning; none when there is none.
std::optional<QString> physicalInterfaceIdentifier(const QList<NetworkInterfaceInfo>& interfaces);
// The first interface that is not the loopback and has an address.
std::optional<NetworkInterfaceInfo> firstAddressedInterface(const QList<NetworkInterfaceInfo>& interfaces);

}  // namespace service
