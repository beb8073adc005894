/*
 * Builds one connection from its socket, parser limits and serial; its destructor frees m_ssl and
 * the buffers it owns.
 */
#include "KHTTPServerConnection.h"

#include "net/KSocket.h"

#include <openssl/ssl.h>

KHTTPServerConnection::KHTTPServerConnection(KSocket* socket, const KHTTPParserLimits& limits, uint64_t serial)
    : m_socket(socket), m_parser(limits), m_serial(serial) {}

KHTTPServerConnection::~KHTTPServerConnection() {
    if (m_ssl)
        SSL_free(m_ssl);
}
