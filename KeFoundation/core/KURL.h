// A URL split into its parts, parsed from text or made from parts, and written back as text.
// Serves the URLs the client meets: connection URLs of the remote-access protocols, HTTP and
// WebSocket endpoints, and sign-in redirects whose parameters arrive in the query or fragment.
#pragma once

#include "core/KObject.h"

class KDictionary;
class KMutableDictionary;
class KNumber;
class KString;

K_CLASS_STATICS(KURL);

class KURL : public KInherits<KObject, KURL_statics::typeNameVal> {
public:
    // Null when the text is not an absolute "scheme://authority[/path][?query][#fragment]" URL.
    // The path is percent-decoded ('+' stays a '+'); user, password, host, query and fragment
    // stay as written. An IPv6 host keeps its brackets. A port must be decimal digits up to
    // 65535; without one the scheme's default port is taken.
    static KSmartPtr<KURL> URLWithString(KString* text);
    // Any part may be null; the path is given decoded, the others as they are to be written.
    static KSmartPtr<KURL> URLWithComponents(KString* scheme, KString* host, KNumber* port, KString* path,
                                             KString* query, KString* user, KString* password);

    KSmartPtr<KString> scheme() { return m_scheme; }
    KSmartPtr<KString> host() { return m_host; }
    KSmartPtr<KNumber> port() { return m_port; }
    KSmartPtr<KString> query() { return m_query; }
    KSmartPtr<KString> queryString() { return m_query; }
    KSmartPtr<KString> path() { return m_path; }
    KSmartPtr<KString> user() { return m_user; }
    KSmartPtr<KString> password() { return m_password; }
    KSmartPtr<KString> fragment() { return m_fragment; }

    static KSmartPtr<KNumber> defaultPortForScheme(KString* scheme);
    // Whether the text writes a port after its host: a parsed URL answers the scheme's default
    // port when it does not.
    static bool textNamesPort(KString* text);

    // The whole URL; the path is percent-encoded again, and a port equal to the scheme's
    // default is left out.
    KSmartPtr<KString> absoluteString();
    // Path ("/" when there is none), query and fragment.
    KSmartPtr<KString> relativeString();
    // The query's and then the fragment's parameters (the fragment wins); null with neither.
    KSmartPtr<KDictionary> queryParameters();
    // Form-encoded "name=value&..." ('+' is a space); a component without '=' or with a broken
    // escape is skipped, a later name replaces an earlier one.
    static KSmartPtr<KMutableDictionary> parametersFromQueryString(KString* text);
    // The dictionary's string keys in iteration order, form-encoded; a value that is absent or
    // not a string, or is empty, leaves the key alone.
    static KSmartPtr<KString> queryStringWithParameters(KDictionary* parameters);

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    // "<url: ...>" with the password shown as "<hidden>".
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

private:
    KSmartPtr<KString> textWithPassword(bool hidePassword);

    KSmartPtr<KString> m_scheme;
    KSmartPtr<KString> m_host;
    KSmartPtr<KNumber> m_port;
    KSmartPtr<KString> m_query;
    KSmartPtr<KString> m_path;
    KSmartPtr<KString> m_user;
    KSmartPtr<KString> m_password;
    KSmartPtr<KString> m_fragment;
};
