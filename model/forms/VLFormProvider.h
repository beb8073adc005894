// The base of the form providers: the sections that the desktop, kiosk, mobile and TV forms
// share. Each builder appends to the form it is given; the settings are only read. The builders
// sit here rather than with the provider interface because whether a shared credential is in use
// is asked of the server list's storage.
#pragma once

#include "entries/VLCommonModel.h"

#include <initializer_list>

class RFBServerSettings;
class VLSettingsModel;

K_CLASS_STATICS(VLFormProvider);

class VLFormProvider : public KInherits<VLCommonModel, VLFormProvider_statics::typeNameVal> {
public:
    // The "Use credentials" chooser of a shared credential.
    static void addCommonCredentialItem(VLSettingsModel* settings, KMutableArray* form);
    // The chooser, then, without a credential in use, the security type and its credential keys.
    static void addVNCAuthenticationItems(VLSettingsModel* settings, KMutableArray* form);
    static void addVNCSettingsItems(VLSettingsModel* settings, KMutableArray* form, KString* kind);
    static void addSSHTunnelSection(VLSettingsModel* settings, KMutableArray* form, bool disabled, bool withHeader,
                                    bool showHint);
    static void addRDGatewaySection(VLSettingsModel* settings, KMutableArray* form, bool disabled, bool withHeader,
                                    bool showHint);
    static void addAgentItems(VLSettingsModel* settings, KMutableArray* form, bool computerIDEnabled);
    static void addComputerIDItem(KMutableArray* form, bool disabled);
    static void addVLPProtocolSelect(KMutableArray* form);
    // The key is one of "vlp.display0ModeID" to "vlp.display9ModeID".
    static void addDisplayResolutionSelect(KString* key, VLSettingsModel* settings, KMutableArray* form);

    // The entry's "commonCredentialUID" names a credential that the server list's storage holds.
    static bool isCommonCredentialInUse(VLSettingsModel* settings);
    // The stored "connectionType" equals the type name.
    static bool hasConnectionType(VLSettingsModel* settings, const char* type);
    static void addKey(KMutableArray* form, const char* key);
    static void addKeys(KMutableArray* form, std::initializer_list<const char*> keys);
    // A level-0 header without submodel or icon, the one header of the flat layouts.
    static void addPlainHeader(KMutableArray* form, const char* text, const char* note);
    // The experience switches of the custom RDP performance profile.
    static void addRDPExperienceKeys(KMutableArray* form);
    // The RDP entry's paths, one at a time: a chosen gateway locks the tunnel's chooser, a chosen
    // tunnel the gateway's.
    static void addRDPPathSections(VLSettingsModel* settings, KMutableArray* form, bool withHeaders, bool showHints);
    // The flat layouts' RDP desktop section: the size profile (with its width and height when
    // custom), the scale profile and the hint, a text and its translator's note.
    static void addFlatRDPDesktopSection(KMutableArray* form, VLSettingsModel* settings, const char* hint,
                                         const char* hintNote);
    // The flat layouts' RDP performance section: the profile, compression and depth, the custom
    // profile's switches and codecs, and the graphics pipeline.
    static void addFlatRDPPerformanceSection(VLSettingsModel* settings, KMutableArray* form);
    // The VUNE password item of the authentication type: the user's password for none or 6, the
    // access code for 5; nothing for the others. The user name comes first for none or 6.
    struct PasswordTexts {
        const char* passwordTitle;
        const char* passwordTitleNote;
        const char* passwordPrompt;
        const char* passwordPromptNote;
        const char* accessCodeTitle;
        const char* accessCodeTitleNote;
        const char* accessCodePrompt;
        const char* accessCodePromptNote;
    };
    static void addVLPCredentialItems(VLSettingsModel* settings, KMutableArray* form, const PasswordTexts& texts);
    static bool equalsText(KString* string, const char* text);

protected:
    VLFormProvider() = default;
};
