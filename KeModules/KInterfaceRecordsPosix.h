// The kernel's list of interface records (SIOCGIFCONF), as the interface list and the ARP query
// read it: one record per interface address, IPv4 ones in full.
#pragma once

#include <net/if.h>
#include <sys/ioctl.h>

#include <cstddef>
#include <cstring>

namespace knetif {

struct InterfaceRecords {
    // SIOCGIFCONF fills at most this much: 102 records of 40 bytes.
    alignas(struct ifreq) char bytes[4096];
    size_t count = 0;

    const struct ifreq& operator[](size_t i) const { return reinterpret_cast<const struct ifreq*>(bytes)[i]; }
};

// False when the ioctl fails.
inline bool readInterfaceRecords(int descriptor, InterfaceRecords* records) {
    struct ifconf configuration = {};
    configuration.ifc_len = sizeof records->bytes;
    configuration.ifc_buf = records->bytes;
    if (::ioctl(descriptor, SIOCGIFCONF, &configuration) < 0)
        return false;
    records->count = size_t(configuration.ifc_len) / sizeof(struct ifreq);
    return true;
}

// A request about the record's interface: its name, and nothing else set.
inline struct ifreq requestFor(const struct ifreq& record) {
    struct ifreq request = {};
    std::memcpy(request.ifr_name, record.ifr_name, IFNAMSIZ);
    return request;
}

}  // namespace knetif
