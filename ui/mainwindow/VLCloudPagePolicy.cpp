#include "mainwindow/VLCloudPagePolicy.h"

const char VLCloudPagePolicy::kNonceParameter[] = "state";

QString vlURLForLog(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}
QString vlURLForLog(const QString& text) { return vlURLForLog(QUrl(text, QUrl::TolerantMode)); }
QString vlNewSignInNonce() { return {}; }
void VLCloudPagePolicy::setCloudHosts(const QStringList& hosts) { m_hosts = hosts; }
void VLCloudPagePolicy::setCloudHostsFromURLs(const QList<QUrl>&) {}
void VLCloudPagePolicy::setSignInOrigin(const QUrl& signInURL) { m_signInOrigin = signInURL; }
bool VLCloudPagePolicy::isCloudURL(const QUrl&) const { return false; }
QUrl VLCloudPagePolicy::signInURLWithNonce(const QUrl&) const { return {}; }
bool VLCloudPagePolicy::acceptTokens(const QUrl&, const QUrl&, QVariantMap*) const { return false; }
QUrl VLCloudPagePolicy::redirectTarget(const QUrl&, const QUrl&, KString*) const { return {}; }
bool VLCloudPagePolicy::sameOrigin(const QUrl&, const QUrl&) { return false; }
