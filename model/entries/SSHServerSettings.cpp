#include "entries/SSHServerSettings.h"

#include "core/KLog.h"
#include "crypto/KBase64.h"
#include "crypto/KSHA.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLKeychainEntry.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KByteReader.h"
#include "system/KLocalize.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstring>
#include <string>

namespace {

const char kUidKey[] = "ssh.tunnelUID";
const char kHostKey[] = "ssh.tunnelHost";
const char kPortKey[] = "ssh.tunnelPort";
const char kUsernameKey[] = "ssh.tunnelUsername";
const char kAuthTypeKey[] = "ssh.tunnelAuthType";
const char kPasswordKey[] = "ssh.tunnelPassword";
const char kPrivateKeyKey[] = "ssh.tunnelPrivateKeyPathContent";
const char kPassphraseKey[] = "ssh.tunnelPublicKeyPassphrase";
const char kAuthPassword[] = "ssh.tunnelAuthType.passwordOrInteractive";
const char kAuthPublicKey[] = "ssh.tunnelAuthType.publickey";
const char kLabelPrefix[] = "Velmora SSH Tunnel: ";
const int32_t kStandardPort = 22;

const char* const kFileKeys[] = {kUidKey, kHostKey, kPortKey, kUsernameKey, kAuthTypeKey};
const char* const kSecretKeys[] = {kPasswordKey, kPassphraseKey, kPrivateKeyKey};

// The auth type and the secrets follow their own rules on import. The secrets are never
// exported: a caller of the control interface may set a password or key, but a reply holding
// one would carry it in the clear over HTTP and into whatever the caller keeps.
const VLKeychainEntry::ExchangeKey kExchangeKeys[] = {
    {"uid", kUidKey, VLKeychainEntry::kReadOnly},
    {"host", kHostKey, 0},
    {"port", kPortKey, 0},
    {"username", kUsernameKey, 0},
};

bool isText(KString* string, const char* text) { return KString::stringsEqual(string, KSTR(text)); }

// The public key blob of an OpenSSH private key file ("openssh-key-v1"), which that format
// keeps in the clear even when the private part is encrypted.
KSmartPtr<KData> openSSHPublicKeyBlob(KData* privateKey) {
    static const char begin[] = "-----BEGIN OPENSSH PRIVATE KEY-----";
    static const char end[] = "-----END OPENSSH PRIVATE KEY-----";
    const std::string text(static_cast<const char*>(privateKey->bytes()), privateKey->length());
    const size_t start = text.find(begin);
    if (start == std::string::npos)
        return nullptr;
    const size_t stop = text.find(end, start);
    if (stop == std::string::npos)
        return nullptr;
    std::string body;
    for (size_t i = start + sizeof(begin) - 1; i < stop; ++i)
        if (!isspace(static_cast<unsigned char>(text[i])))
            body += text[i];
    KSmartPtr<KMutableData> decoded = base64DecodeString(KString::stringWithUTF8String(body.c_str()));
    if (!decoded)
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(decoded->bytes());
    const uint64_t length = decoded->length();
    static const char magic[] = "openssh-key-v1";  // followed by its terminating zero byte
    uint64_t at = sizeof(magic);
    if (length < at || memcmp(bytes, magic, sizeof(magic)) != 0)
        return nullptr;
    KByteReader fields(bytes, length);
    fields.skip(at);
    // Cipher name, KDF name and KDF options come before the key count and the first public key.
    for (int field = 0; field < 3; ++field)
        fields.skip(fields.u32be());
    const uint32_t count = fields.u32be();
    const uint32_t size = fields.u32be();
    const uint8_t* key = size > 0 ? fields.bytes(size) : nullptr;
    if (!fields.ok() || count < 1 || !key)
        return nullptr;
    return KData::dataWithBytes(key, size);
}

int passphraseCallback(char* buffer, int size, int, void* context) {
    const std::string* passphrase = static_cast<const std::string*>(context);
    if (!passphrase || passphrase->empty() || size <= 0 || passphrase->size() > size_t(size))
        return 0;
    memcpy(buffer, passphrase->data(), passphrase->size());
    return int(passphrase->size());
}

void appendSSHString(std::string& blob, const void* bytes, size_t length) {
    for (int shift = 24; shift >= 0; shift -= 8)
        blob += char(uint32_t(length) >> shift & 0xff);
    blob.append(static_cast<const char*>(bytes), length);
}

void appendSSHString(std::string& blob, const std::string& text) { appendSSHString(blob, text.data(), text.size()); }

bool appendSSHInteger(std::string& blob, EVP_PKEY* key, const char* name) {
    BIGNUM* number = nullptr;
    if (!EVP_PKEY_get_bn_param(key, name, &number))
        return false;
    std::string bytes(size_t(BN_num_bytes(number)), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(&bytes[0]));
    BN_free(number);
    // SSH integers are signed: a leading byte with its top bit set needs a zero before it.
    if (!bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 0x80))
        bytes.insert(bytes.begin(), '\0');
    appendSSHString(blob, bytes);
    return true;
}

// The public key in the SSH wire form that an OpenSSH key file carries, so that one key gives
// one fingerprint whichever file format holds it.
KSmartPtr<KData> sshPublicKeyBlob(EVP_PKEY* key) {
    std::string blob;
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
        appendSSHString(blob, "ssh-rsa");
        if (!appendSSHInteger(blob, key, OSSL_PKEY_PARAM_RSA_E) || !appendSSHInteger(blob, key, OSSL_PKEY_PARAM_RSA_N))
            return nullptr;
        break;
    case EVP_PKEY_ED25519: {
        unsigned char raw[32];
        size_t length = sizeof(raw);
        if (!EVP_PKEY_get_raw_public_key(key, raw, &length))
            return nullptr;
        appendSSHString(blob, "ssh-ed25519");
        appendSSHString(blob, raw, length);
        break;
    }
    case EVP_PKEY_EC: {
        char group[64];
        unsigned char point[160];
        size_t groupLength = 0, pointLength = 0;
        if (!EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof(group), &groupLength) ||
            !EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof(point), &pointLength))
            return nullptr;
        const std::string name(group, groupLength);
        const char* curve = name == "prime256v1"  ? "nistp256"
                            : name == "secp384r1" ? "nistp384"
                            : name == "secp521r1" ? "nistp521"
                                                  : nullptr;
        if (!curve)
            return nullptr;
        appendSSHString(blob, std::string("ecdsa-sha2-") + curve);
        appendSSHString(blob, curve);
        appendSSHString(blob, point, pointLength);
        break;
    }
    default:
        return nullptr;
    }
    return KData::dataWithBytes(blob.data(), blob.size());
}

// The public key of a PEM private key (PKCS#1, PKCS#8, SEC1), decrypted with the pass phrase
// where it needs one.
KSmartPtr<KData> pemPublicKeyBlob(KData* privateKey, KString* passphrase) {
    if (privateKey->length() > 1 << 20)
        return nullptr;
    BIO* input = BIO_new_mem_buf(privateKey->bytes(), int(privateKey->length()));
    if (!input)
        return nullptr;
    std::string phrase = passphrase ? passphrase->stdString(KStringEncodingUTF8) : std::string();
    // Always our callback: OpenSSL's own would ask on the terminal.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(input, nullptr, passphraseCallback, &phrase);
    BIO_free(input);
    OPENSSL_cleanse(&phrase[0], phrase.size());
    ERR_clear_error();
    if (!key)
        return nullptr;
    KSmartPtr<KData> blob = sshPublicKeyBlob(key);
    EVP_PKEY_free(key);
    return blob;
}

}  // namespace

SSHServerSettings::SSHServerSettings(KKeychain* keychain) : SSHServerSettings(keychain, nullptr) {
    m_values->setObjectForKey(VLCommonSettings::newIdentifier(), KSTR(kUidKey));
    m_values->setObjectForKey(KSTR(kAuthPassword), KSTR(kAuthTypeKey));
}

SSHServerSettings::SSHServerSettings(KKeychain* keychain, KDictionary* values) : VLGatewayEntry(keychain, values) {}

// The login lives in the item by the auth type's rules (saveCredentials).
const VLGatewaySettings::Layout SSHServerSettings::kLayout = {
    kUidKey,       kLabelPrefix,
    kFileKeys,     sizeof(kFileKeys) / sizeof(kFileKeys[0]),
    kSecretKeys,   sizeof(kSecretKeys) / sizeof(kSecretKeys[0]),
    kExchangeKeys, sizeof(kExchangeKeys) / sizeof(kExchangeKeys[0]),
    kUsernameKey,  kPasswordKey,
    nullptr,
};

KSmartPtr<KString> SSHServerSettings::tunnelHost() { return m_values->stringForKey(KSTR(kHostKey)); }
void SSHServerSettings::setTunnelHost(KString* host) { m_values->setValueForKey(host, KSTR(kHostKey)); }
KSmartPtr<KNumber> SSHServerSettings::tunnelPort() { return m_values->numberForKey(KSTR(kPortKey)); }

int32_t SSHServerSettings::tunnelPortValue() {
    KSmartPtr<KNumber> port = tunnelPort();
    return port ? port->intValue() : kStandardPort;
}

void SSHServerSettings::setTunnelPort(KNumber* port) { m_values->setValueForKey(port, KSTR(kPortKey)); }
KSmartPtr<KString> SSHServerSettings::tunnelUsername() { return m_values->stringForKey(KSTR(kUsernameKey)); }
void SSHServerSettings::setTunnelUsername(KString* name) { m_values->setValueForKey(name, KSTR(kUsernameKey)); }

KSmartPtr<KString> SSHServerSettings::tunnelAuthType() {
    KSmartPtr<KObject> type = m_values->objectForKey(KSTR(kAuthTypeKey));
    if (!type)
        return KSTR(kAuthPassword);
    return KSmartPtr<KString>(kQueryClass<KString>(type));
}

void SSHServerSettings::setTunnelAuthType(KString* type) { m_values->setValueForKey(type, KSTR(kAuthTypeKey)); }
KSmartPtr<KString> SSHServerSettings::tunnelPassword() { return m_values->stringForKey(KSTR(kPasswordKey)); }

void SSHServerSettings::setTunnelPassword(KString* password) { m_values->setValueForKey(password, KSTR(kPasswordKey)); }

KSmartPtr<KData> SSHServerSettings::tunnelPrivateKeyContent() {
    if (!isText(tunnelAuthType(), kAuthPublicKey))
        return nullptr;
    return m_values->objectOfClassForKey<KData>(KSTR(kPrivateKeyKey));
}

void SSHServerSettings::setTunnelPrivateKeyContent(KData* data) {
    m_values->setValueForKey(data, KSTR(kPrivateKeyKey));
}

KSmartPtr<KString> SSHServerSettings::tunnelPublicKeyPassphrase() {
    return m_values->stringForKey(KSTR(kPassphraseKey));
}

void SSHServerSettings::setTunnelPublicKeyPassphrase(KString* passphrase) {
    m_values->setValueForKey(passphrase, KSTR(kPassphraseKey));
}

void SSHServerSettings::saveCredentials() {
    KSmartPtr<KData> payload;
    if (isText(tunnelAuthType(), kAuthPassword)) {
        payload = VLKeychainEntry::dataOfText(tunnelPassword());
    } else {
        KSmartPtr<KMutableDictionary> secrets = KMutableDictionary::dictionary();
        secrets->setValueForKey(tunnelPublicKeyPassphrase(), KSTR("privateKeyPassphrase"));
        secrets->setValueForKey(tunnelPrivateKeyContent(), KSTR("privateKey"));
        payload = KPropertyListWriter::dataWithPropertyList(secrets);
    }
    if (VLKeychainEntry::writeItem(m_keychain, keychainServiceName(), tunnelUsername(), payload) < 0)
        logMessage("SSHServerSettings", this, kLogDebug, "failed to save ssh auth to keychain");
}

void SSHServerSettings::loadCredentials() {
    KSmartPtr<KString> account;
    KSmartPtr<KData> data;
    if (!VLKeychainEntry::readItem(m_keychain, keychainServiceName(), account, data))
        return;
    if (account)
        setTunnelUsername(account);
    if (isText(tunnelAuthType(), kAuthPassword)) {
        if (KSmartPtr<KString> password = VLKeychainEntry::textOfData(data))
            setTunnelPassword(password);
        return;
    }
    if (!data)
        return;
    KSmartPtr<KObject> stored = KPropertyList::propertyListWithData(data);
    if (!stored) {
        // Items written before the key moved into the keychain hold the bare pass phrase.
        logMessage("SSHServerSettings", this, kLogDebug, "old school private key passphase");
        setTunnelPublicKeyPassphrase(VLKeychainEntry::textOfData(data));
        return;
    }
    if (KDictionary* secrets = kQueryClass<KDictionary>(stored)) {
        setTunnelPublicKeyPassphrase(secrets->stringForKey(KSTR("privateKeyPassphrase")));
        setTunnelPrivateKeyContent(secrets->objectOfClassForKey<KData>(KSTR("privateKey")));
    }
}

KSmartPtr<KMutableDictionary> SSHServerSettings::exportDictionary() {
    KSmartPtr<KMutableDictionary> exported = VLGatewaySettings::exportDictionary();
    exported->setObjectForKey(isText(tunnelAuthType(), kAuthPassword) ? KSTR("password") : KSTR("public_key"),
                              KSTR("auth_type"));
    return exported;
}

KResult SSHServerSettings::importDictionary(KDictionary* dictionary) {
    if (!dictionary)
        return 0;
    // Like every key the form leaves out, a missing "auth_type" keeps the entry's login kind
    // rather than switching a password login to a key it does not have.
    bool password = isText(tunnelAuthType(), kAuthPassword);
    if (VLKeychainEntry::holdsKey(dictionary, "auth_type"))
        password = isText(dictionary->stringForKey(KSTR("auth_type")), "password");
    // Checked before anything changes, so that a bad key leaves the entry as it was.
    KSmartPtr<KData> privateKey;
    const bool takesKey = !password && VLKeychainEntry::holdsKey(dictionary, "private_key");
    if (takesKey) {
        KSmartPtr<KObject> text = VLKeychainEntry::importedValue(dictionary, "private_key");
        if (text) {
            privateKey = base64DecodeString(kQueryClass<KString>(text));
            if (!privateKey)
                return KResultInvalidArguments;
        }
    }
    VLGatewaySettings::importDictionary(dictionary);
    setValueForKey(KSTR(password ? kAuthPassword : kAuthPublicKey), KSTR(kAuthTypeKey));
    if (password) {
        if (VLKeychainEntry::holdsKey(dictionary, "password"))
            setValueForKey(VLKeychainEntry::importedValue(dictionary, "password"), KSTR(kPasswordKey));
        return 0;
    }
    if (VLKeychainEntry::holdsKey(dictionary, "passphrase"))
        setValueForKey(VLKeychainEntry::importedValue(dictionary, "passphrase"), KSTR(kPassphraseKey));
    if (takesKey)
        setValueForKey(privateKey, KSTR(kPrivateKeyKey));
    return 0;
}

KSmartPtr<KData> SSHServerSettings::publicKeyFingerprint(KData* privateKey, KString* passphrase) {
    if (!privateKey || privateKey->length() == 0)
        return nullptr;
    KSmartPtr<KData> publicKey = openSSHPublicKeyBlob(privateKey);
    if (!publicKey)
        publicKey = pemPublicKeyBlob(privateKey, passphrase);
    return publicKey ? sha256OfData(publicKey) : nullptr;
}

KSmartPtr<KString> SSHServerSettings::contentUID() {
    // Every device derives the same identifier for the same server, and the identifier travels
    // with computer entries: it is made of the connection values and, for a key, of its public
    // half, never of a password, pass phrase or private key.
    KSmartPtr<KSHA> sha = KSHA::sha256();
    VLKeychainEntry::feedString(sha, valueForKey(KSTR(kHostKey)));
    VLKeychainEntry::feedNumber(sha, valueForKey(KSTR(kPortKey)));
    VLKeychainEntry::feedString(sha, valueForKey(KSTR(kUsernameKey)));
    KSmartPtr<KString> type = tunnelAuthType();
    VLKeychainEntry::feedString(sha, type);
    if (isText(type, kAuthPublicKey)) {
        KSmartPtr<KData> key = m_values->objectOfClassForKey<KData>(KSTR(kPrivateKeyKey));
        KSmartPtr<KData> fingerprint = publicKeyFingerprint(key, tunnelPublicKeyPassphrase());
        // A key whose public half cannot be read still tells servers with different keys
        // apart, through a one-way digest that a tag keeps apart from any fingerprint.
        if (!fingerprint && key && key->length() > 0) {
            KSmartPtr<KSHA> keyDigest = KSHA::sha256();
            keyDigest->update("unreadable key", 14);
            keyDigest->updateWithData(key);
            fingerprint = KData::dataWithBytes(keyDigest->digest()->bytes(), 32);
        }
        if (fingerprint)
            sha->updateWithData(fingerprint);
    }
    return VLKeychainEntry::guidTextOfDigest(sha);
}

KSmartPtr<KString> SSHServerSettings::displayTitle() {
    KSmartPtr<KMutableString> title = KMutableString::mutableString();
    if (KSmartPtr<KString> user = tunnelUsername())
        title->appendUTF8Format("%K@", user.get());
    KSmartPtr<KString> host = tunnelHost();
    title->appendString(host ? host : klocalize("<empty host>", "No SSH host"));
    if (KSmartPtr<KNumber> port = tunnelPort())
        title->appendUTF8Format(":%d", port->intValue());
    return title;
}

KSmartPtr<KArray> SSHServerSettings::validate() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    KSmartPtr<KString> host = tunnelHost();
    if (!host || host->length() == 0)
        VLSettingsModel::addValidateError(errors, this, KSTR(kHostKey),
                                          klocalize("Enter SSH host.", "Error on not-typing ssh host"));
    KSmartPtr<KString> user = tunnelUsername();
    if (!user || user->length() == 0)
        VLSettingsModel::addValidateError(errors, this, KSTR(kUsernameKey),
                                          klocalize("Enter SSH username.", "Error on not-typing ssh username"));
    if (isText(tunnelAuthType(), kAuthPublicKey) && !tunnelPrivateKeyContent())
        VLSettingsModel::addValidateError(
            errors, this, KSTR(kPrivateKeyKey),
            klocalize("Import SSH private key.", "Error on non-selecting ssh private key"));
    // The whole stored value: a port beyond 32 bits must not pass for its low bits.
    KSmartPtr<KNumber> stored = tunnelPort();
    const int64_t port = stored ? stored->longLongValue() : kStandardPort;
    if (port < 1 || port > 65535)
        VLSettingsModel::addValidateError(errors, this, KSTR(kPortKey),
                                          klocalize("Invalid SSH port specified", "VL settings bad ssh port"));
    return errors;
}

KSmartPtr<KArray> SSHServerSettings::formModel(KString*, KObject*) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    VLSettingsModel::addSectionHeader(form, klocalize("SSH server", "SSH Server section"), 0, nullptr, nullptr);
    VLSettingsModel::addStringItem(form, KSTR(kHostKey), klocalize("Host", "SSH Host"),
                                   klocalize("required", "SSH Username prompt"), false, false);
    VLSettingsModel::addIntItem(form, KSTR(kPortKey), klocalize("Port", "SSH Port"), klocalize("22", "SSH port prompt"),
                                false);
    VLSettingsModel::addStringItem(form, KSTR(kUsernameKey), klocalize("Username", "SSH Username"),
                                   klocalize("required", "SSH Username prompt"), false, false);
    VLSettingsModel::addSectionHeader(form, klocalize("Authentication", "SSH Server Auth section"), 0, nullptr,
                                      nullptr);
    KSmartPtr<KMutableDictionary> select = KMutableDictionary::dictionary();
    select->setObjectForKey(KSTR(kAuthTypeKey), KSTR("id"));
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    types->addObject(KSTR(kAuthPassword));
    types->addObject(KSTR(kAuthPublicKey));
    select->setObjectForKey(types, KSTR("values"));
    select->setObjectForKey(KSTR("select"), KSTR("type"));
    form->addObject(select);
    KSmartPtr<KString> type = tunnelAuthType();
    if (isText(type, kAuthPassword)) {
        VLSettingsModel::addPasswordItem(form, KSTR(kPasswordKey), klocalize("Password", "SSH Password"),
                                         klocalize("password", "ssh tunnel password prompt"), true);
    } else if (isText(type, kAuthPublicKey)) {
        VLSettingsModel::addPrivateKeyItem(form, KSTR(kPrivateKeyKey), nullptr,
                                           klocalize("Select a private key file.", "SSH private key content prompt"));
        VLSettingsModel::addPasswordItem(form, KSTR(kPassphraseKey), klocalize("Passphrase", "SSH Passphrase"),
                                         klocalize("passphrase", "ssh tunnel passphrase prompt"), true);
    }
    return form;
}
