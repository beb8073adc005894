// The KEY='value' lines that a peer script's run leaves in its run directory's peers.env (ports,
// users, passwords, file paths); tests and benchmarks read them alike. And the owner of the peers
// a program starts: this process, named to the peer scripts in VELMORA_PEERS_OWNER, so that a
// program killed before its stop (a time-out, a crash) does not leave its servers running (the
// scripts' reaper, see tests/peers/lib.sh).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

// "PID START", START being the process's start time as /proc/PID/stat has it (field 22), so that
// a reused pid is never taken for it.
inline bool namePeersOwner() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The name (field 2) is in parentheses and may hold spaces: the fields count from its end.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22)
            return ::setenv("VELMORA_PEERS_OWNER", (std::to_string(::getpid()) + " " + field).c_str(), 1) == 0;
    return false;
}
inline const bool kPeersOwnerNamed = namePeersOwner();

inline std::map<std::string, std::string> readPeersEnv(const std::string& runDirectory) {
    std::map<std::string, std::string> env;
    std::ifstream file(runDirectory + "/peers.env");
    std::string line;
    while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
            value = value.substr(1, value.size() - 2);
        env[line.substr(0, equals)] = value;
    }
    return env;
}
