// bench_compare: runs our command and the peer's command alternately and
// prints one line: name, ours, peer, ratio (ours / peer) and the target.
//
//   bench_compare time   <name> <target> <runs> -- <ours…> -- <peer…>
//   bench_compare memory <name> <target> <runs> -- <ours…> -- <peer…>
//
// "time" compares the median wall time; "memory" the median peak resident
// set of the child (getrusage of the waited-for process). Alternating the
// two spreads machine noise over both sides evenly.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sample {
    double seconds = 0;
    long maxRssKiB = 0;
    bool ok = false;
};

Sample runOnce(const std::vector<char*>& argv) {
    Sample s;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0)
        return s;
    if (pid == 0) {
        // The commands' own output would swamp the table; failure shows in the exit status.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0)
        return s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.maxRssKiB = usage.ru_maxrss;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: bench_compare time|memory <name> <target> <runs> -- <ours…> -- <peer…>\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string name = argv[2];
    const double target = std::atof(argv[3]);
    const int runs = std::max(1, std::atoi(argv[4]));
    std::vector<char*> ours, peer;
    int i = 5;
    if (std::strcmp(argv[i], "--") != 0)
        return 2;
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        ours.push_back(argv[i]);
    for (++i; i < argc; ++i)
        peer.push_back(argv[i]);
    if (ours.empty() || peer.empty())
        return 2;
    ours.push_back(nullptr);
    peer.push_back(nullptr);

    std::vector<double> oursValues, peerValues;
    for (int r = 0; r < runs; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool isOurs = (r + side) % 2 == 0;
            Sample s = runOnce(isOurs ? ours : peer);
            if (!s.ok) {
                std::fprintf(stderr, "%s: %s command failed\n", name.c_str(), isOurs ? "our" : "peer");
                return 1;
            }
            const double value = mode == "memory" ? double(s.maxRssKiB) : s.seconds;
            (isOurs ? oursValues : peerValues).push_back(value);
        }
    }
    const double o = median(oursValues), p = median(peerValues);
    const double ratio = p > 0 ? o / p : 0;
    if (mode == "memory")
        std::printf("%-22s ours %9.0f KiB  peer %9.0f KiB  ratio %5.2f  target <= %.2f\n", name.c_str(), o, p, ratio, target);
    else
        std::printf("%-22s ours %9.3f s    peer %9.3f s    ratio %5.2f  target <= %.2f\n", name.c_str(), o, p, ratio, target);
    return 0;
}
