#pragma once
// Every address of the service is a named setting with a built-in default.
// A module declares the ones it speaks to beside its code:
//
//     const platform::ServiceAddress kClientApi{"client_api", "https://…"};
//     std::string url = kClientApi.value();
//
// The value comes from, in order: a test override (setServiceAddress), the
// environment variable READER_ADDRESS_<NAME> (name upper-cased, '-' and '.'
// as '_'), the default. Tests point them at the loopback fixture server.

#include <string>

namespace platform {

struct ServiceAddress {
    const char* name;
    const char* defaultValue;
    std::string value() const;
};

std::string serviceAddress(const std::string& name, const std::string& defaultValue);
// Overrides one address for this process; an empty value removes the override.
void setServiceAddress(const std::string& name, const std::string& value);
// Removes every override.
void clearServiceAddresses();
// The environment variable that overrides the named address.
std::string serviceAddressVariable(const std::string& name);

}  // namespace platform
