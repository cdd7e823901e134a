/*
 * Looks up a named address in a process-wide override table, then in the environment, then falls
 * back to the caller's default. Lookups and changes of the table share one mutex, and the
 * environment is read again at each lookup that finds no override.
 */
#include "platform/service_address.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {
namespace {

// Function-local statics are built on first use, so static initialisers in other files can already
// call in here.
std::mutex& overridesMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string> table;
    return table;
}

}  // namespace

// "clientDownloadPage" gives READER_ADDRESS_CLIENTDOWNLOADPAGE; names differing only in case or
// punctuation share a variable.
std::string serviceAddressVariable(const std::string& name) {
    std::string variable = "READER_ADDRESS_";
    for (char c : name)
        variable += std::isalnum(static_cast<unsigned char>(c)) ? char(std::toupper(static_cast<unsigned char>(c))) : '_';
    return variable;
}

std::string serviceAddress(const std::string& name, const std::string& defaultValue) {
    {
        std::lock_guard lock(overridesMutex());
        auto it = overrides().find(name);
        if (it != overrides().end())
            return it->second;
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv(serviceAddressVariable(name).c_str()); env && *env)
        return env;
    return defaultValue;
}

std::string ServiceAddress::value() const {
    return serviceAddress(name, defaultValue);
}

void setServiceAddress(const std::string& name, const std::string& value) {
    std::lock_guard lock(overridesMutex());
    if (value.empty())
        overrides().erase(name);
    else
        overrides()[name] = value;
}

void clearServiceAddresses() {
    std::lock_guard lock(overridesMutex());
    overrides().clear();
}

}  // namespace platform
