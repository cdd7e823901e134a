#pragma once
// The fixture server's test authority and leaf certificates, made once per
// process by the openssl tool in a temporary folder.

#include <QString>

namespace fixture {

struct TestCertificates {
    QString caFile;        // authority certificate, PEM
    QString leafCert;      // for IP 127.0.0.1
    QString leafKey;
    QString wrongCert;     // for DNS wrong.invalid
    QString wrongKey;
    bool ok = false;
    QString error;
};

const TestCertificates& testCertificates();

}  // namespace fixture
