#pragma once
// Settings of the client's network side, kept in the user defaults under
// opaque keys.

#include <QString>

namespace service {

// A PEM file of extra certificate authorities trusted beside the system's
// (empty: none). Tests point it at the fixture server's test authority.
inline constexpr const char* kExtraCaFileSetting = "network/extraCaFile";
// Whether the client API, the document API and the box API, which carry the
// login token, go over https (default on).
inline constexpr const char* kApiOverTlsSetting = "network/apiOverTls";

QString extraCaFile();
bool apiOverTls();

// Makes the default TLS configuration trust the system's authorities plus
// those of the extra file. False when a file is named but holds none (it is
// then ignored, and the system's alone are trusted).
bool applyTrustSettings();

}  // namespace service
