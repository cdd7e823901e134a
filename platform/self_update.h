#pragma once
// The application's self-update. There is no framework here that fetches a
// new build and runs it, and the client never runs downloaded code: checking
// for updates opens the client's download page in the user's browser, where
// the user gets the new version the ordinary way.

namespace platform {

class SelfUpdater {
public:
    // Opens the "clientDownloadPage" address (by default the service's
    // site) with the desktop's browser; no token, nothing downloaded or run.
    // False, and nothing opened, when the address is not http or https.
    static bool checkForUpdates();
};

}  // namespace platform
