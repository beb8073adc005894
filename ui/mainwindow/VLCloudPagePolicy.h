// What the cloud pages may hand to the program through its own URL schemes: sign-in tokens only
// from the sign-in origin and only with the nonce the program put into the sign-in URL; redirects
// only to https pages of the cloud's own hosts, with the session identifier added by the URL
// builder. Logged URLs never carry their query or fragment.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class KString;

// The URL as logged: scheme, host, port and path; no user, password, query or fragment.
QString vlURLForLog(const QUrl& url);
QString vlURLForLog(const QString& text);

// A fresh random nonce (128 bits as 32 hexadecimal digits).
QString vlNewSignInNonce();

class VLCloudPagePolicy {
public:
    // The name of the sign-in URL's parameter (and of the token fragment's) that carries the nonce.
    static const char kNonceParameter[];

    VLCloudPagePolicy() = default;

    // The hosts of the cloud service (compared without case); only https pages on them count.
    void setCloudHosts(const QStringList& hosts);
    QStringList cloudHosts() const { return m_hosts; }
    // The cloud hosts of the service URLs (sign-in and start page); URLs that are not https are
    // left out.
    void setCloudHostsFromURLs(const QList<QUrl>& urls);

    // The origin (https, host, port) of the sign-in page; set when the sign-in page is loaded.
    void setSignInOrigin(const QUrl& signInURL);
    QUrl signInOrigin() const { return m_signInOrigin; }
    void setNonce(const QString& nonce) { m_nonce = nonce; }
    QString nonce() const { return m_nonce; }

    // https on one of the cloud hosts.
    bool isCloudURL(const QUrl& url) const;
    // The nonce a URL's query already carries (the controller's), or empty.
    static QString nonceOfURL(const QUrl& url);
    // The sign-in URL with the nonce set (an invalid URL for an invalid or non-cloud one).
    QUrl signInURLWithNonce(const QUrl& loginURL) const;

    // The token parameters of a "gsauth" URL when the navigation came from the sign-in origin and
    // carries the nonce; false otherwise. The parameters keep the nonce, for the controller to
    // check against the one it issued.
    bool acceptTokens(const QUrl& schemeURL, const QUrl& initiator, QVariantMap* parameters) const;
    // The page a "redirect" URL asks for, with "sessionid" added when there is a session; an
    // invalid URL when the request did not come from a cloud page or the target is no https cloud
    // page.
    QUrl redirectTarget(const QUrl& schemeURL, const QUrl& initiator, KString* sessionID) const;
    // Whether a "redirect" URL's query or fragment names a "url" at all.
    static bool namesRedirectTarget(const QUrl& schemeURL);

    static bool sameOrigin(const QUrl& a, const QUrl& b);

private:
    QStringList m_hosts;
    QUrl m_signInOrigin;
    QString m_nonce;
};
