// The settings of a VNC server entry: ports, the security type and its credentials, the kind of
// server, encodings and depth, keyboard, cursor and Apple Screen Sharing options, and what the
// VNC client learns about the server during a session. Every value lives in the entry's values
// dictionary; the class adds no state of its own.
#pragma once

#include "entries/RFBServerSettings.h"

K_CLASS_STATICS(RFBSettings);

class RFBSettings : public KInherits<RFBServerSettings, RFBSettings_statics::typeNameVal> {
public:
    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    KSmartPtr<KDictionary> formDescription(KString* key) override;
    KSmartPtr<KArray> validate() override;

    // Port 5900 when none is stored.
    const ProtocolKeys* protocolKeys() override;
    // The default encodings are a new list on every request.
    KSmartPtr<KObject> defaultValueForKeyInternal(KString* key) override;
    // The keychain item holds the login of the security type only.
    void loadCredentialsInternal(KDictionary* credentials) override;
    void saveCredentialsInternal(KMutableDictionary* credentials) override;
    bool needStoreAuth() override;
    void clearAuthInfo() override;
    void applyURLParameters(KDictionary* parameters) override;
    KSmartPtr<KString> authUsername() override;
    const DisplayKeys* displayKeys() override;
    KSmartPtr<KString> protocolName() override;
    void normalizeValues() override;

    // The X.509 server certificates the user accepted although the system does not trust them:
    // a dictionary of "host:port" (the entry's address in lower case) to the hex SHA-256 of the
    // certificate. Kept on the device with the entry.
    static const char* const kAcceptedCertificatesKey;

    // ---- Security type and credentials.
    int32_t securityType();
    bool hasSecurityType();
    // A negative type means "ask if needed" and removes the key.
    KResult setSecurityType(int32_t type);
    KSmartPtr<KArray> supportedSecurityTypes();
    void setSupportedSecurityTypes(KArray* types);
    KSmartPtr<KString> vncPassword();
    bool hasVncPassword();
    void setVncPassword(KString* password);
    KSmartPtr<KString> appleUsername();
    KSmartPtr<KString> applePassword();
    void setApplePassword(KString* password);
    void setAppleUsername(KString* username, KString* password);
    KSmartPtr<KString> ultraUsername();
    KSmartPtr<KString> ultraPassword();
    void setUltraPassword(KString* password);
    void setUltraUsername(KString* username, KString* password);
    KSmartPtr<KString> plainUsername();
    KSmartPtr<KString> plainPassword();
    void setPlainPassword(KString* password);
    void setPlainCredentials(KString* username, KString* password);

    // ---- Kind of server.
    KSmartPtr<KString> serverType();
    // Also picks the host OS for the server types that imply one.
    void setServerType(KString* type);
    bool isAppleServer();
    bool isAppleServer10_4();
    void setAppleServer10_4(bool flag);
    bool isAppleServerAfter10_4();
    void setHostOS(KString* os);
    int64_t ardPort();
    void setArdPort(int64_t port);
    // The largest frame buffer the session takes from a server, per side and in pixels; a
    // ServerInit or resize beyond either fails the session (KResultRFBFramebufferTooLarge).
    static constexpr int64_t kDefaultMaximumFramebufferSide = 16384;
    static constexpr int64_t kDefaultMaximumFramebufferPixels = 256ll * 1024 * 1024;
    // Whether a picture of that size stays within those bounds, so that a texture and the memory
    // of a frame buffer can hold it: the bound on every size a peer announces (VUNE displays and
    // pictures, RDP surfaces and remote windows). Sizes of zero or below are the caller's to judge.
    static constexpr bool isWithinDefaultFramebufferBounds(int64_t width, int64_t height) {
        return width <= kDefaultMaximumFramebufferSide && height <= kDefaultMaximumFramebufferSide &&
               (width <= 0 || height <= 0 || width * height <= kDefaultMaximumFramebufferPixels);
    }
    // Whether a password may go to the server unencrypted (VeNCrypt Plain without TLS); off
    // unless the entry says so.
    bool allowsUnencryptedPasswords();
    void setAllowsUnencryptedPasswords(bool flag);
    int64_t maximumFramebufferSide();
    int64_t maximumFramebufferPixels();

    // ---- Encodings and depth. The preferred encodings are read and written as
    // [name, enabled] pairs and stored as [number, enabled].
    KSmartPtr<KArray> preferredEncodings();
    KResult setPreferredEncodings(KArray* encodings);
    KSmartPtr<KArray> supportedEncodings();
    void setSupportedEncodings(KArray* encodings);
    KSmartPtr<KNumber> preferredBpp();
    int32_t preferredBppValue();
    void setPreferredBpp(KNumber* bpp);
    // Null for a number outside the encoding table.
    static KSmartPtr<KString> nameOfEncoding(int32_t number);
    // -1 for a name outside the encoding table; names are case-sensitive.
    static int32_t encodingName(KString* name);

    // ---- Apple Screen Sharing options.
    KSmartPtr<KString> appleQualityLevel();
    void setAppleQualityLevel(KString* level);
    bool isAppleServerScalingEnabled();
    void setAppleServerScalingEnabled(bool flag);
    bool isAppleAutoUpdateFramebuffer();
    void setAppleAutoUpdateFramebuffer(bool flag);
    bool appleKeyboardModeSendClipboard();
    void setAppleKeyboardModeSendClipboard(bool flag);
    bool isAppleDisplayTypeSupported();
    void setAppleDisplayTypeSupported(bool flag);
    KSmartPtr<KString> appleDisplayType();
    // Null is ignored.
    void setAppleDisplayType(KString* type);
    KSmartPtr<KString> appleEncryptionMode();
    void setAppleEncryptionMode(KString* mode);

    // ---- Cursor, keyboard and what the client learned.
    bool wantsCursorBitmap();
    void setWantsCursorBitmap(bool flag);
    bool wantsCursorPosition();
    void setWantsCursorPosition(bool flag);
    bool isFileTransferAvailable();
    void setFileTransferAvailable(bool flag);
    bool isDraggingAvailable();
    void setDraggingAvailable(bool flag);
    KSmartPtr<KString> vncKeyboardMode();
    void setVncKeyboardMode(KString* mode);

private:
    KSmartPtr<KArray> namedEncodings(KArray* stored);
    KSmartPtr<KMutableArray> numberedEncodings(KObject* named);
};
