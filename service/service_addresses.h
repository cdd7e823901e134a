#pragma once
// Every address of the service, made from two settings: "site" (the web
// site over http) and "secureSite" (the same host over https unless set).
// Tests aim both at the loopback fixture server.

#include <QString>

namespace service {

class ServiceAddresses {
public:
    static QString site();
    static QString secureSite();
    // The site the token-carrying APIs use: secureSite while
    // "network/apiOverTls" is on (the default), else site.
    static QString apiSite();

    static QString clientApi();   // "<api site>/api/client_api2.php"
    static QString boxApi();      // "<api site>/api/boxapi2.php"
    static QString docApi();      // "<api site>/doc.php"
    static QString docDownload(); // "<secure site>/doc.php"
    static QString annotate();    // "<secure site>/annotate.php"
    static QString updateFile();  // "<site>/vorlapod/Mac_update.txt"

    // "https://host..." of "http://host...": what secureSite defaults to.
    static QString secureFormOf(const QString& address);
};

}  // namespace service
