#include "tests/support/fixture_server/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <mutex>

namespace fixture {
namespace {

bool runOpenssl(const QStringList& args, QString& error) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("openssl %1: %2").arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A leaf for the given subjectAltName, signed by the authority.
bool makeLeaf(const QString& dir, const QString& name, const QByteArray& san, QString& error) {
    const QString key = dir + "/" + name + ".key", csr = dir + "/" + name + ".csr", cert = dir + "/" + name + ".pem",
                  ext = dir + "/" + name + ".ext";
    if (!writeText(ext, "basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                        "extendedKeyUsage=serverAuth\nsubjectAltName=" + san + "\n"))
        return false;
    return runOpenssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                       key, "-out", csr, "-subj", "/CN=" + name},
                      error) &&
           runOpenssl({"x509", "-req", "-in", csr, "-CA", dir + "/ca.pem", "-CAkey", dir + "/ca.key", "-CAcreateserial",
                       "-out", cert, "-days", "2", "-sha256", "-extfile", ext},
                      error);
}

TestCertificates make() {
    static QTemporaryDir folder;  // removed when the process ends
    TestCertificates certs;
    if (!folder.isValid()) {
        certs.error = QStringLiteral("no temporary folder");
        return certs;
    }
    const QString dir = folder.path();
    if (!runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     dir + "/ca.key", "-out", dir + "/ca.pem", "-days", "2", "-sha256", "-subj",
                     "/CN=Reader Fixture Test Authority", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                     "keyUsage=critical,keyCertSign,cRLSign"},
                    certs.error))
        return certs;
    if (!makeLeaf(dir, "leaf", "IP:127.0.0.1", certs.error) || !makeLeaf(dir, "wrong", "DNS:wrong.invalid", certs.error))
        return certs;
    certs.caFile = dir + "/ca.pem";
    certs.leafCert = dir + "/leaf.pem";
    certs.leafKey = dir + "/leaf.key";
    certs.wrongCert = dir + "/wrong.pem";
    certs.wrongKey = dir + "/wrong.key";
    certs.ok = true;
    return certs;
}

}  // namespace

const TestCertificates& testCertificates() {
    static std::once_flag once;
    static TestCertificates certs;
    std::call_once(once, [] { certs = make(); });
    return certs;
}

}  // namespace fixture
