/*
 * Checks how two configured sites and one TLS switch combine into the service addresses. Each case
 * writes all three settings and then reads the addresses back, so an address must follow the
 * settings in force at the call.
 */
#include "service/service_addresses.h"

#include "service/network_settings.h"
#include "tests/service/service_test_support.h"

#include <gtest/gtest.h>

namespace {

using service::ServiceAddresses;

TEST(ServiceAddresses, TwoSettingsMakeEveryAddress) {
    service_test::IsolatedHome home;
    struct Case {
        const char* site;
        const char* secureSite;  // nullptr: not set
        bool apiOverTls;
        QString clientApi, annotate, updateFile;
    } cases[] = {
        {"http://www.nuvex-test.com", nullptr, true, "https://www.nuvex-test.com/api/client_api2.php",
         "https://www.nuvex-test.com/annotate.php", "http://www.nuvex-test.com/vorlapod/Mac_update.txt"},
        {"http://www.nuvex-test.com/", nullptr, false, "http://www.nuvex-test.com/api/client_api2.php",
         "https://www.nuvex-test.com/annotate.php", "http://www.nuvex-test.com/vorlapod/Mac_update.txt"},
        {"http://127.0.0.1:8080", "https://127.0.0.1:8443", true, "https://127.0.0.1:8443/api/client_api2.php",
         "https://127.0.0.1:8443/annotate.php", "http://127.0.0.1:8080/vorlapod/Mac_update.txt"},
    };
    for (const Case& c : cases) {
        platform::setServiceAddress("site", c.site);
        platform::setServiceAddress("secureSite", c.secureSite ? c.secureSite : "");
        platform::UserDefaults::standard().setValue(service::kApiOverTlsSetting, c.apiOverTls);
        // The switch moves the API addresses only: in the second case clientApi turns to http
        // while annotate stays https.
        EXPECT_EQ(ServiceAddresses::clientApi(), c.clientApi) << c.site;
        EXPECT_EQ(ServiceAddresses::annotate(), c.annotate) << c.site;
        EXPECT_EQ(ServiceAddresses::updateFile(), c.updateFile) << c.site;
        EXPECT_TRUE(ServiceAddresses::boxApi().endsWith("/api/boxapi2.php"));
        EXPECT_EQ(ServiceAddresses::boxApi().startsWith("https://"), c.apiOverTls) << c.site;
    }
    // A missing setting counts as switched on.
    platform::UserDefaults::standard().removeValue(service::kApiOverTlsSetting);
    EXPECT_TRUE(service::apiOverTls());
}

}  // namespace
