// Whether an RD Gateway is bypassed for a server, when its entry bypasses the gateway for local
// servers: a loopback, private or link-local address (IPv4 or IPv6, brackets allowed), or a name
// without a dot, "localhost" or one under ".local". The connector's first hop and the RDP core's
// transport both follow it.
#pragma once

#include <string>

bool VLGatewayBypassesHost(const std::string& host);
