// A real xrdp for the RDP benchmarks, started by the project's peer script (TLS security layer)
// in a run directory of the benchmark's own and stopped by it. The ports are spread by process
// id from the bases given, so two benchmarks can run side by side.
#pragma once

#include "PeersEnv.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

struct BenchXrdp {
    std::string runDirectory;
    int port = 0;
    std::string user, password;

    // Starts xrdp in a new run directory /tmp/<prefix>XXXXXX; false when it does not come up
    // (its start script's output is in runDirectory/start.log).
    bool start(const std::string& prefix, int portBase, int sesmanPortBase) {
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            return false;
        runDirectory = pattern;
        const std::string command =
            std::string("XRDP_LAYERS=tls XRDP_PORT_BASE=") + std::to_string(portBase + getpid() % 500 * 2) +
            " XRDP_SESMAN_PORT_BASE=" + std::to_string(sesmanPortBase + getpid() % 500 * 2) + " timeout 180 " +
            VELMORA_PEERS_DEFAULT + "/start-rdp-xrdp.sh '" + runDirectory + "' >'" + runDirectory + "/start.log' 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        std::map<std::string, std::string> env = readPeersEnv(runDirectory);
        port = std::atoi(env["XRDP_TLS_PORT"].c_str());
        user = env["PEER_USER"];
        password = env["PEER_PASSWORD"];
        return port != 0;
    }

    // Stops the server and removes its run directory, unless `keepFiles` (a failure to look into)
    // or VELMORA_KEEP_PEERS says to keep it.
    void stop(bool keepFiles = false) {
        if (runDirectory.empty())
            return;
        const std::string command =
            std::string(VELMORA_PEERS_DEFAULT) + "/stop.sh '" + runDirectory + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "stopping xrdp failed\n");
        else if (!keepFiles && !std::getenv("VELMORA_KEEP_PEERS"))
            std::system(("rm -rf '" + runDirectory + "'").c_str());
        runDirectory.clear();
    }
};
