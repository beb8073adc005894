#include "KHTTPConnection.h"

#include "net/KSocket.h"

KHTTPConnection::KHTTPConnection(KSocket* socket, const KHTTPParserLimits& limits, uint64_t serial)
    : m_socket(socket), m_parser(limits), m_serial(serial) {}
