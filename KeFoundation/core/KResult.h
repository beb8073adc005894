// Result codes: 0 is success, every failure is negative. This is the one registry of codes for
// the whole program (docs/architecture.md lists the ranges); every code has its text in
// resultDescription.
#pragma once

#include <cstdint>

typedef int32_t KResult;

// Every code with its value, one line each; new codes go here. The enum below and the check in
// KResult.cpp are made from this one list, so that two codes of one value do not build.
#define K_RESULT_CODES(X)                                                                                              \
    X(KResultOK, 0)                                                                                                    \
    X(KResultFail, -1)                                                                                                 \
    X(KResultTimeout, -2)                                                                                              \
    X(KResultCancelled, -3)                                                                                            \
    X(KResultOverflow, -4)                                                                                             \
    X(KResultInvalidArguments, -5)                                                                                     \
    X(KResultIncomplete, -6)                                                                                           \
    X(KResultNotImplemented, -7)                                                                                       \
    X(KResultNoPermission, -8)                                                                                         \
    X(KResultNotFound, -9)                                                                                             \
    X(KResultInsufficientData, -10)                                                                                    \
    X(KResultPacketTooLong, -12) /* a datagram's payload beyond its record's capacity; no text of its own */           \
    X(KResultBadDescriptor, -14)                                                                                       \
    X(KResultFileStatusUnnamed, -15)  /* the file service's status -13; no text of its own */                          \
    X(KResultKeyUnwrapMalformed, -16) /* a wrapped key that opens to no valid record; no text of its own */            \
    X(KResultNoDataSource, -50)       /* a transfer with nothing to read from; no text of its own */                   \
                                                                                                                       \
    X(KResultSocketAddressInUse, -100)                                                                                 \
    X(KResultInProgress, -101)                                                                                         \
    X(KResultNoData, -102)                                                                                             \
    X(KResultEndOfStream, -103)                                                                                        \
    X(KResultConnectionRefused, -104)                                                                                  \
    X(KResultHostUnreachable, -105)                                                                                    \
    X(KResultConnectionReset, -106)                                                                                    \
    X(KResultHostDown, -107)                                                                                           \
    /* -108, -109 and -111 to -114 come from errno and have no text of their own. */                                   \
    X(KResultNotConnected, -108)                                                                                       \
    X(KResultBrokenPipe, -109)                                                                                         \
                                                                                                                       \
    X(KResultBufferFull, -110)                                                                                         \
    X(KResultNetworkDown, -111)                                                                                        \
    X(KResultNetworkUnreachable, -112)                                                                                 \
    X(KResultAddressNotAvailable, -113)                                                                                \
    X(KResultNotSupported, -114)                                                                                       \
    X(KResultNotReady, -120)                                                                                           \
                                                                                                                       \
    X(KResultZlibError, -130)                                                                                          \
    X(KResultZlibBufError, -131)                                                                                       \
                                                                                                                       \
    X(KResultFileIOError, -500)                                                                                        \
    X(KResultFileAccessDenied, -501)                                                                                   \
    X(KResultFileBusy, -502)                                                                                           \
    X(KResultFileExists, -503)                                                                                         \
    X(KResultFileReadOnlyFS, -504)                                                                                     \
    X(KResultFileInsufficientPermissions, -505)                                                                        \
    X(KResultFileNoSuchFile, -506)                                                                                     \
    X(KResultFileQuotaExceeded, -507)                                                                                  \
    X(KResultFileTooLarge, -508)                                                                                       \
    X(KResultFileNoSpace, -509)                                                                                        \
    X(KResultFileInvalidName, -510) /* a name that is not one path component */                                        \
                                                                                                                       \
    X(KResultServiceExists, -550)                                                                                      \
    X(KResultServiceMarkedForDelete, -551)                                                                             \
    X(KResultServiceDoesNotExist, -552)                                                                                \
    X(KResultServiceAlreadyRunning, -553)                                                                              \
                                                                                                                       \
    X(KResultHTTPStatus, -600)                                                                                         \
    X(KResultHTTPNoInternet, -605)                                                                                     \
    /* The cloud account service gave no usable reply (no head, no body, no dictionary, no "status"). */               \
    X(KResultCloudServerError, -601)                                                                                   \
    X(KResultHTTPBadRequest, -603)                                                                                     \
    X(KResultHTTPUnauthorized, -604)                                                                                   \
                                                                                                                       \
    /* The connection through a proxy client could not be made (also: no proxy could be reached). */                   \
    X(KResultProxyConnectFailed, -700)                                                                                 \
    X(KResultProxyAuthFailed, -701)                                                                                    \
    X(KResultProxyAuthTypeInvalid, -702)                                                                               \
    X(KResultProxyAuthRequired, -703) /* no text of its own */                                                         \
    /* TLS failures of the HTTP client. */                                                                             \
    X(KResultTLSNegotiationFailed, -12000)                                                                             \
    X(KResultTLSInvalidChain, -12001)                                                                                  \
    X(KResultTLSNameMismatch, -12002)                                                                                  \
    X(KResultTLSSelfSigned, -12003)                                                                                    \
                                                                                                                       \
    X(KResultFBUnsupportedDepth, -1000)                                                                                \
    X(KResultFBInvalidMessage, -1001)                                                                                  \
    X(KResultFBDecoderError, -1002)                                                                                    \
                                                                                                                       \
    X(KResultRFBResolveError, -1500)                                                                                   \
    X(KResultRFBConnectTimeout, -1501)                                                                                 \
    X(KResultRFBConnectError, -1502)                                                                                   \
    /* The address the user would connect to is this computer's own screen. */                                         \
    X(KResultRFBConnectToOwnScreen, -1503)                                                                             \
    /* An operation that would send while the session reconnects; nothing was sent. */                                 \
    X(KResultRFBReconnecting, -1504)                                                                                   \
                                                                                                                       \
    X(KResultRFBVersionInvalid, -2000)                                                                                 \
    X(KResultRFBVersionUnsupported, -2001)                                                                             \
    X(KResultRFBManagementAppOpen, -2002)                                                                              \
    X(KResultRFBExtendedSecurity, -2003)                                                                               \
    /* The Apple server's local user closed the connection. */                                                         \
    X(KResultRFBRemoteUserClosed, -2006)                                                                               \
    /* The server sent a value that cannot be right (a zero screen size, a length past every bound). */                \
    X(KResultRFBInvalidServerData, -2007)                                                                              \
    /* The server announced a frame buffer past the entry's bound on its sides or its pixels. */                       \
    X(KResultRFBFramebufferTooLarge, -2008)                                                                            \
    /* The server sent a rectangle in an encoding the client did not ask for. */                                       \
    X(KResultRFBEncodingNotOffered, -2009)                                                                             \
    /* The server offers the password only unencrypted, and the entry does not allow that. */                          \
    X(KResultRFBUnencryptedPassword, -2010)                                                                            \
    /* The user, or the entry, did not accept the server's untrusted certificate. */                                   \
    X(KResultRFBCertificateRefused, -2011)                                                                             \
    /* The server answered the VeNCrypt type the client chose with a refusal. */                                       \
    X(KResultRFBVeNCryptSubtypeRefused, -2012)                                                                         \
    /* The server sent a message type the client does not know: nothing after it can be read. */                       \
    X(KResultRFBUnknownMessage, -2013)                                                                                 \
    /* The server sent a colour map, which the client does not take (it asks for true colour). */                      \
    X(KResultRFBColourMapUnsupported, -2014)                                                                           \
    X(KResultRFBAuthFailed, -2050)                                                                                     \
    /* The rest of the SecurityResult words the client knows. */                                                       \
    X(KResultRFBTooManyConnections, -2051)                                                                             \
    X(KResultRFBRequestDeclined, -2053)                                                                                \
    X(KResultRFBConnectingToItself, -2054)                                                                             \
    /* The refusals of an AMT server. */                                                                               \
    X(KResultRFBAMTAuditLogFull, -2055)                                                                                \
    X(KResultRFBAMTClientBusy, -2056)                                                                                  \
    X(KResultRFBAMTAuthUnsupported, -2057)                                                                             \
    X(KResultRFBAuthResultAll, -2058)                                                                                  \
    /* The security negotiation and session start of the VNC connection. */                                            \
    X(KResultRFBSecurityTypeNotOffered, -2052) /* also: the user's answer named no offered type */                     \
    X(KResultRFBVeNCryptVersion, -2059)                                                                                \
    X(KResultRFBVeNCryptNoSubtype, -2060)                                                                              \
    X(KResultRFBCredentialNoMatch, -2061) /* a common credential fits no offered type */                               \
    X(KResultRFBCommonCredentialFailed, -2062)                                                                         \
    X(KResultRFBRemoteUserTimeout, -2063) /* the server's user did not answer */                                       \
    /* The user would have to be asked while reconnecting. */                                                          \
    X(KResultRFBAskDuringReconnect, -2070)                                                                             \
    X(KResultRFBIdleLimit, -2072)                                                                                      \
                                                                                                                       \
    X(KResultSSHFailed, -2105)                                                                                         \
    X(KResultSSHNegotiation, -2106)                                                                                    \
    X(KResultSSHUnverifiedHostKey, -2107) /* no text of its own */                                                     \
    X(KResultSSHAuthentication, -2108)                                                                                 \
    X(KResultSSHPasswordExpired, -2109)           /* no text of its own */                                             \
    X(KResultSSHUnsupportedAuthentication, -2110) /* the entry's authentication is not among the server's */           \
    X(KResultSSHFileNotFound, -2111)                                                                                   \
    X(KResultSSHDestinationUnreachable, -2112) /* no text of its own */                                                \
    X(KResultSSHChannelRequestDenied, -2113)   /* no text of its own */                                                \
    X(KResultSSHKeyExchangeFailed, -2114)      /* no text of its own */                                                \
    X(KResultSSHPrivateKeyNotSet, -2115)                                                                               \
                                                                                                                       \
    /* The RDP core's own failures. */                                                                                 \
    X(KResultRDPTransportFailed, -3300)                                                                                \
    X(KResultRDPProtocolError, -3301)                                                                                  \
    X(KResultRDPNegotiationFailed, -3302)                                                                              \
    X(KResultRDPTLSFailed, -3303)                                                                                      \
    X(KResultRDPCertificateRejected, -3304)                                                                            \
    X(KResultRDPMCSConnectFailed, -3305)                                                                               \
    X(KResultRDPChannelJoinFailed, -3306)                                                                              \
    X(KResultRDPLicensingFailed, -3307)                                                                                \
    X(KResultRDPSecurityFailed, -3308)                                                                                 \
    X(KResultRDPServerDisconnected, -3309)                                                                             \
    X(KResultRDPConnectTimeout, -3310)                                                                                 \
    X(KResultRDPAuthenticationCancelled, -3311)                                                                        \
    X(KResultRDPNotConnected, -3312)                                                                                   \
    X(KResultRDPUnsupportedSecurity, -3313)                                                                            \
    X(KResultRDPServerError, -3314)                                                                                    \
    X(KResultRDPUnsupportedRequest, -3315)                                                                             \
    X(KResultRDPSurfaceTooLarge, -3316) /* a graphics surface larger than can be allocated and shown */                \
    X(KResultRDPWindowTooLarge, -3317)  /* a remote application window larger than can be shown */                     \
                                                                                                                       \
    /* -3000 ... -3999 are the RDP client's, -4000 ... -4999 the VUNE client's (besides the */                         \
    /* cloud gateway's codes below); their codes come with those clients. */                                           \
                                                                                                                       \
    /* The RDP session's codes (-3300 ... -3399 are the RDP core's). */                                                \
    /* The server's reasons for ending a session, as MS-RDPBCGR's error info gives them. */                            \
    X(KResultRDPAdminDisconnected, -3001)                                                                              \
    X(KResultRDPAdminLoggedOff, -3002)                                                                                 \
    X(KResultRDPIdleTimeout, -3003)                                                                                    \
    X(KResultRDPLogonTimeout, -3004)                                                                                   \
    X(KResultRDPDisconnectedByOtherConnection, -3005)                                                                  \
    X(KResultRDPServerDeniedConnection, -3006)                                                                         \
    X(KResultRDPInsufficientPrivileges, -3007)                                                                         \
    X(KResultRDPFreshCredentialsRequired, -3008)                                                                       \
    X(KResultRDPAdminDisconnectOwnSession, -3009)                                                                      \
    X(KResultRDPLoggedOutByUser, -3010)                                                                                \
    X(KResultRDPSessionLicensingFailed, -3011)                                                                         \
    X(KResultRDPLogonPasswordMustChange, -3012) /* no text of its own */                                               \
    X(KResultRDPTLSConnectError, -3013)                                                                                \
    X(KResultRDPNoAuthority, -3014) /* no text of its own */                                                           \
    X(KResultRDPLogonBadPassword, -3015)                                                                               \
    X(KResultRDPLogonUpdatePassword, -3016)                                                                            \
    X(KResultRDPLogonFailedOther, -3017)                                                                               \
    X(KResultRDPLogonWarning, -3018)                                                                                   \
    X(KResultRDPLogonBumpOptions, -3019)                                                                               \
    X(KResultRDPLogonSessionContinue, -3020)                                                                           \
    X(KResultRDPLogonSessionTerminate, -3021)                                                                          \
    X(KResultRDPLogonNoPermission, -3022)                                                                              \
    X(KResultRDPLogonDisconnectRefused, -3023)                                                                         \
    X(KResultRDPLogonReconnectOptions, -3024)                                                                          \
    X(KResultRDPLogonUnknown, -3025)                                                                                   \
    X(KResultRDPTrustRelationshipFailed, -3027) /* no text of its own */                                               \
    X(KResultRDPDisplayDriverTimeout, -3028)    /* no text of its own */                                               \
    X(KResultRDPGatewayConnectFailed, -3030)                                                                           \
    /* The RD gateway's refusals and failures. */                                                                      \
    X(KResultRDPGatewayAuthFailed, -3031)        /* no text of its own */                                              \
    X(KResultRDPGatewayRAPDenied, -3032)         /* no text of its own */                                              \
    X(KResultRDPGatewayNAPDenied, -3033)         /* no text of its own */                                              \
    X(KResultRDPGatewayRPCError, -3034)          /* no text of its own */                                              \
    X(KResultRDPGatewayTargetUnreachable, -3035) /* no text of its own */                                              \
    X(KResultRDPGatewayInternalError, -3036)     /* no text of its own */                                              \
    /* A remote application the server would not start. */                                                             \
    X(KResultRDPRemoteAppNotAllowed, -3100)                                                                            \
    X(KResultRDPRemoteAppFileNotFound, -3102)                                                                          \
    X(KResultRDPRemoteAppSessionLocked, -3103)                                                                         \
    X(KResultRDPRemoteAppFailed, -3104)                                                                                \
    /* The vendor's remote desktop control, and the account failures it reports. */                                    \
    X(KResultRDPControlMissing, -3200)      /* no text of its own */                                                   \
    X(KResultRDPControlOutdated, -3201)     /* no text of its own */                                                   \
    X(KResultRDPControlNLARequired, -3202)  /* no text of its own */                                                   \
    X(KResultRDPControlUnknownError, -3203) /* no text of its own */                                                   \
    X(KResultRDPControlFatalError, -3204)   /* no text of its own */                                                   \
    X(KResultRDPAccountDisabled, -3206)     /* no text of its own */                                                   \
    X(KResultRDPAccountLocked, -3207)       /* no text of its own */                                                   \
    X(KResultRDPAccountRestricted, -3208)   /* no text of its own */                                                   \
    X(KResultRDPPasswordExpired, -3209)     /* no text of its own */                                                   \
    X(KResultRDPPasswordMustChange, -3210)  /* no text of its own */                                                   \
    /* The relayed connection to the RDP service of a cloud agent failed. */                                           \
    X(KResultRDPRelayStartFailed, -10148)                                                                              \
                                                                                                                       \
    /* The VUNE client. */                                                                                             \
    X(KResultVLPFrameTooLarge, -4001)   /* a frame or packet above the session's limit */                              \
    X(KResultVLPNoSessionKey, -4002)    /* authenticated without a key for the stream encryption */                    \
    X(KResultVLPBadDHParameters, -4003) /* the server's Diffie-Hellman group or public value is unsafe */              \
    X(KResultVLPDisplayTooLarge, -4004) /* a display larger than can be allocated and shown */                         \
    X(KResultVLPNegativeLength, -4005)  /* a frame or packet whose length is negative */                               \
    X(KResultVLPNotVUNEServer, -4006)   /* the server's first bytes are not a VUNE hello */                            \
    X(KResultVLPUndecipherable, -4007)  /* the encrypted stream does not decipher into frames */                       \
    X(KResultVLPPictureTooLarge, -4008) /* a video picture larger than can be allocated and shown */                   \
    X(KResultVLPBadRelayMessage, -4009) /* the cloud relay sent a frame or message the rendezvous cannot read */       \
    X(KResultVLPUnexpectedMessage, -10103)                                                                             \
    X(KResultVLPBrokenMessage, -10104)                                                                                 \
    X(KResultVLPRemoteUserNoResponse, -10109)                                                                          \
    X(KResultVLPNoUserLoggedOn, -10119)                                                                                \
    X(KResultVLPNoVideoDecoder, -10120) /* no video decoder takes the stream's format */                               \
    X(KResultVLPConsoleLocked, -10121)                                                                                 \
    X(KResultVLPNoAuthType, -10122)                                                                                    \
    X(KResultVLPFileTransferDeclined, -10124)                                                                          \
    X(KResultVLPBadTrailer, -10127)                                                                                    \
    X(KResultVLPTemporaryBan, -10129)                                                                                  \
    X(KResultVLPNoUserSession, -10131)                                                                                 \
    X(KResultVLPNewSessionFailed, -10132)                                                                              \
    X(KResultVLPDisplayStreamFailed, -10133) /* the remote computer could not start capturing its display */           \
    X(KResultVLPSessionExpired, -10134)                                                                                \
    X(KResultVLPSessionLimit, -10138)                                                                                  \
    X(KResultVLPBadDisplayInfo, -10139)                                                                                \
    X(KResultVLPForcedReconnect, -10141)                                                                               \
    X(KResultVLPNoLogonServers, -10142)                                                                                \
    X(KResultVLPBadPlaybackFile, -10143)                                                                               \
    /* The VUNE server's refusals and failures of video. */                                                            \
    X(KResultVLPUserNotTrusted, -10102)             /* no text of its own */                                           \
    X(KResultVLPVideoEncoderFailed, -10110)         /* no text of its own */                                           \
    X(KResultVLPVideoCaptureFailed, -10116)         /* no text of its own */                                           \
    X(KResultVLPVideoCaptureFailedPipeWire, -10149) /* no text of its own */                                           \
    X(KResultVLPElevationRejected, -10146)                                                                             \
    X(KResultVLPAgentStartFailed, -10150)                                                                              \
    X(KResultVLPAuthenticationError, -10151)                                                                           \
    X(KResultVLPAccountRestricted, -13)                                                                                \
                                                                                                                       \
    X(KResultGSWrongMachine, -10001)                                                                                   \
    X(KResultGSTargetOffline, -10002)                                                                                  \
    X(KResultGSNoTunnels, -10003)                                                                                      \
    X(KResultGSWrongAccessCode, -10008)                                                                                \
    X(KResultGSWrongRequest, -10004)              /* no text of its own */                                             \
    X(KResultGSWrongMachineOrAccessCode, -10010)  /* no text of its own */                                             \
    X(KResultGSConnectionsDisabledByTeam, -10022) /* no text of its own */                                             \
    X(KResultGSClientTooOld, -10053)              /* no text of its own */                                             \
    X(KResultGSWorkloadOffline, -14056)           /* no text of its own */                                             \
    /* The cloud account service: the session is no longer valid, the client is too old, and the */                    \
    /* connection fell into its server-error state while a message waited for it. */                                   \
    X(KResultGSSessionExpired, -10005)                                                                                 \
    X(KResultGSUpgradeRequired, -10009)                                                                                \
    X(KResultGSServerError, -10051)                                                                                    \
    X(KResultGSNoTunnelsConnectable, -10055)                                                                           \
    /* The other side of a rendezvous speaks a version older than 1.1. */                                              \
    X(KResultGSPeerTooOld, -10052)                                                                                     \
    /* A one-time connect token of the cloud that has expired, and a remote agent too old for this client. */          \
    X(KResultGSConnectTokenExpired, -10014)                                                                            \
    X(KResultGSAgentTooOld, -10117)                                                                                    \
    /* The cloud asks for an access code (only outdated agents do), and its server's address could not be resolved. */ \
    X(KResultGSAccessCodeRequired, -10007)                                                                             \
    X(KResultGSResolveFailed, -10054)                                                                                  \
    /* The user at the remote computer ended the session (it still counts as established), and a */                    \
    /* played recording that ended before anything was shown. */                                                       \
    X(KResultRemoteUserEnded, -10135)                                                                                  \
    X(KResultRecordingEmpty, -10144)                                                                                   \
    /* The group policy does not allow cloud connections. */                                                           \
    X(KResultCloudDisabledByPolicy, -10145)                                                                            \
    /* The agent cannot reach the VNC service on its computer, as the agent and as the session reports it. */          \
    X(KResultGSAgentNoService, -10100)    /* no text of its own */                                                     \
    X(KResultGSAgentNoVNCService, -10147) /* no text of its own */                                                     \
    /* The cloud connection cannot be established. */                                                                  \
    X(KResultGSCloudConnectFailed, -14058) /* no text of its own */                                                    \
    /* A cloud request refused because nobody is signed in. */                                                         \
    X(KResultCloudNotLoggedIn, -30001) /* no text of its own */                                                        \
    /* The management console's answers: no plan with the feature on the workload, and its server's failures. */       \
    X(KResultPolicyNotDeployed, -50000)        /* no text of its own */                                                \
    X(KResultPolicyFeatureNotDeployed, -50001) /* no text of its own */                                                \
    X(KResultConsoleUnknownError, -99990)      /* no text of its own */                                                \
    X(KResultConsoleTokenExpired, -99991)      /* no text of its own */                                                \
    X(KResultConsoleServerError, -99992)       /* no text of its own */                                                \
    X(KResultConsoleProxyError, -99993)        /* no text of its own */                                                \
    /* The cloud file service's own answers: a status that still counts as success, an item that */                    \
    /* is not there (a deletion takes it as done) and a session that has expired. */                                   \
    X(KResultCloudStorageSuccess, -30000)        /* no text of its own */                                              \
    X(KResultCloudStorageNotFound, -40001)       /* no text of its own */                                              \
    X(KResultCloudStorageSessionExpired, -40002) /* no text of its own */                                              \
    /* VUNE server answers that are no failure: the session ended on purpose (by the client's */                       \
    /* request, by the server), the remote session changed under the connection, a played */                           \
    /* recording's reconnect marker; and the server's video decoder lost the session. */                               \
    X(KResultVLPGracefulClose, -10128)         /* no text of its own */                                                \
    X(KResultVLPGracefulCloseByServer, -10108) /* no text of its own */                                                \
    X(KResultVLPSessionChanged, -10118)        /* no text of its own */                                                \
    X(KResultVLPReconnectMarker, -10126)       /* no text of its own */                                                \
    X(KResultVLPVideoSessionInvalid, -10112)   /* no text of its own */

enum KResultCode : KResult {
#define K_RESULT_ENUMERATOR(name, value) name = value,
    K_RESULT_CODES(K_RESULT_ENUMERATOR)
#undef K_RESULT_ENUMERATOR
};

inline bool kFailed(KResult r) { return r < 0; }
inline bool kSucceeded(KResult r) { return r >= 0; }

// A fixed English text for the code; "Unknown" for codes outside the table. Never null.
const char* resultDescription(KResult code);
