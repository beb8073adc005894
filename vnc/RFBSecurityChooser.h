// The choice of the security type among those a server offers: a plain function of the offer,
// what the entry has stored and the common credential, if any, so that it is tested as a table.
// The connection then stores what the choice says and runs the exchange.
#pragma once

#include <cstdint>
#include <vector>

class RFBSecurityChooser {
public:
    // A user name and password as the entry holds them for one security type.
    struct Login {
        bool userPresent = false;  // not null and not empty
        bool passwordPresent = false;
        bool passwordEmpty = true;
    };

    // What the entry has stored.
    struct Stored {
        int32_t type = -1;  // -1: no type chosen
        bool vncPassword = false;
        Login apple;
        Login ultra;
        Login plain;
        bool needStoreAuth = false;
    };

    // The common credential the session was started with.
    struct Common {
        bool userPresent = false;
        bool passwordPresent = false;
    };

    enum Outcome {
        // Go on with `type`.
        proceed,
        // Ask the user for a type and credentials.
        askUser,
        // The common credential fits none of the offered types.
        noMatch,
    };

    struct Choice {
        Outcome outcome = askUser;
        int32_t type = -1;
        // Common credential only: the types that get its user name and password, in the order
        // the entry stores them; the last is `type`.
        std::vector<int32_t> commonCredentialTypes;
    };

    // With a common credential that has a user name, the offered types are taken in order:
    // UltraVNC MS-Logon II, TLS plain and Apple Diffie-Hellman match, the last match wins, and
    // Apple ends the search at once. With only a password it is VNC authentication when offered.
    // Without one, the stored type is used when it is offered and its credentials are complete;
    // an offer of only None or only Apple pre-authentication needs nothing.
    static Choice choose(const std::vector<int32_t>& offered, const Stored& stored, const Common* common);
};
