#include "mainwindow/VLCloudPagePolicy.h"

#include "core/KString.h"

#include <QRandomGenerator>
#include <QUrlQuery>

const char VLCloudPagePolicy::kNonceParameter[] = "nonce";

QString vlURLForLog(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString vlURLForLog(const QString& text) { return vlURLForLog(QUrl(text, QUrl::TolerantMode)); }

QString vlNewSignInNonce() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString nonce;
    for (quint32 word : words)
        nonce += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return nonce;
}

namespace {

// The name=value pairs of a query or fragment text, decoded.
QList<QPair<QString, QString>> pairsOf(const QString& text) {
    QUrlQuery query;
    query.setQuery(text);
    return query.queryItems(QUrl::FullyDecoded);
}

}  // namespace

void VLCloudPagePolicy::setCloudHosts(const QStringList& hosts) {
    m_hosts.clear();
    for (const QString& host : hosts)
        if (!host.isEmpty() && !m_hosts.contains(host.toLower()))
            m_hosts.append(host.toLower());
}

void VLCloudPagePolicy::setCloudHostsFromURLs(const QList<QUrl>& urls) {
    QStringList hosts;
    for (const QUrl& url : urls)
        if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
            hosts.append(url.host());
    setCloudHosts(hosts);
}

void VLCloudPagePolicy::setSignInOrigin(const QUrl& signInURL) {
    if (!isCloudURL(signInURL)) {
        m_signInOrigin = QUrl();
        return;
    }
    QUrl origin;
    origin.setScheme(signInURL.scheme());
    origin.setHost(signInURL.host());
    origin.setPort(signInURL.port());
    m_signInOrigin = origin;
}

bool VLCloudPagePolicy::isCloudURL(const QUrl& url) const {
    return url.isValid() && url.scheme() == QLatin1String("https") && url.userInfo().isEmpty() &&
           !url.host().isEmpty() && m_hosts.contains(url.host().toLower());
}

bool VLCloudPagePolicy::sameOrigin(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme() == b.scheme() &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

QString VLCloudPagePolicy::nonceOfURL(const QUrl& url) {
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(kNonceParameter), QUrl::FullyDecoded);
}

QUrl VLCloudPagePolicy::signInURLWithNonce(const QUrl& loginURL) const {
    if (!isCloudURL(loginURL) || m_nonce.isEmpty())
        return QUrl();
    QUrl url = loginURL;
    QUrlQuery query(url);
    query.removeAllQueryItems(QString::fromLatin1(kNonceParameter));
    query.addQueryItem(QString::fromLatin1(kNonceParameter), m_nonce);
    url.setQuery(query);
    return url;
}

bool VLCloudPagePolicy::acceptTokens(const QUrl& schemeURL, const QUrl& initiator, QVariantMap* parameters) const {
    if (m_nonce.isEmpty() || !m_signInOrigin.isValid() || !sameOrigin(initiator, m_signInOrigin))
        return false;
    QVariantMap found;
    bool nonceMatches = false;
    for (const auto& pair : pairsOf(schemeURL.fragment(QUrl::FullyEncoded))) {
        if (pair.first == QLatin1String(kNonceParameter))
            nonceMatches = pair.second == m_nonce;
        found.insert(pair.first, pair.second);
    }
    if (!nonceMatches)
        return false;
    *parameters = found;
    return true;
}

bool VLCloudPagePolicy::namesRedirectTarget(const QUrl& schemeURL) {
    for (const QString& text : {schemeURL.query(QUrl::FullyEncoded), schemeURL.fragment(QUrl::FullyEncoded)})
        for (const auto& pair : pairsOf(text))
            if (pair.first == QLatin1String("url"))
                return true;
    return false;
}

QUrl VLCloudPagePolicy::redirectTarget(const QUrl& schemeURL, const QUrl& initiator, KString* sessionID) const {
    if (!isCloudURL(initiator))
        return QUrl();
    QString target;
    bool found = false;
    // The query's pairs first, the fragment's last: a name in both takes the fragment's value.
    for (const QString& text : {schemeURL.query(QUrl::FullyEncoded), schemeURL.fragment(QUrl::FullyEncoded)})
        for (const auto& pair : pairsOf(text))
            if (pair.first == QLatin1String("url")) {
                target = pair.second;
                found = true;
            }
    if (!found)
        return QUrl();
    QUrl url(target, QUrl::StrictMode);
    if (!isCloudURL(url))
        return QUrl();
    // The session is set as a query item of the target, so that the target's own query stays
    // intact; without a session the target goes as it is, with no empty query.
    if (sessionID) {
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("sessionid"));
        query.addQueryItem(QStringLiteral("sessionid"), QString::fromUtf8(sessionID->UTF8String()));
        url.setQuery(query);
    }
    return url;
}
