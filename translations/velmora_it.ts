<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>klocalize</name>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>%.0f B/s</source>
        <extracomment>Connection Info - rate string; rate in bytes per second</extracomment>
        <translation>%.0f B/s</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>%.1f KB</source>
        <extracomment>Connection Info - size string; size in kilobytes</extracomment>
        <translation>%.1f KB</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>%.1f KB/s</source>
        <extracomment>Connection Info - rate string; rate in kilobytes per second</extracomment>
        <translation>%.1f KB/s</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>%.1f MB</source>
        <extracomment>Connection Info - size string; size in megabytes | [Desktop] FT - size string; size in megabytes</extracomment>
        <translation>%.1f MB</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>%.2f GB</source>
        <extracomment>Connection Info - size string; size in gigabytes | [Desktop] FT - size string; size in gigabytes</extracomment>
        <translation>%.2f GB</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>%.2f MB/s</source>
        <extracomment>Connection Info - rate string; rate in megabytes per second</extracomment>
        <translation>%.2f MB/s</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>%1 - Computer list</source>
        <extracomment>[Qt] Main Window - title</extracomment>
        <translation>%1 - Elenco computer</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLChatWindowController.cpp"/>
        <source>%1 Chat</source>
        <extracomment>[Qt] Chat - window title</extracomment>
        <translation>Chat di %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 Error</source>
        <extracomment>[qt] Updater - error title</extracomment>
        <translation>Errore di %1</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 Master Password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>Password principale di %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 for Linux</source>
        <extracomment>[qt] About Dialog - label | [qt] Updater - application name</extracomment>
        <translation>%1 per Linux</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 from %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 da %2</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway</source>
        <extracomment>[qt] Gateway Editor - title; Velmora Gateway</extracomment>
        <translation>Gateway %1</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway cannot be connected. Check the network connectivity.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Impossibile connettersi al gateway %1. Verificare la connessione di rete.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Errore del gateway %1. Verificare che l&apos;URL del gateway %1 sia corretto.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>%1 is currently using the display on &quot;%2&quot;</source>
        <extracomment>[qt] Session Selector - label; %1 - username, %2 - computer name</extracomment>
        <translation>%1 sta usando lo schermo su «%2»</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 is password-protected. Enter the master password:</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>%1 è protetto da password. Inserire la password principale:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>%1 keychain password</source>
        <translation>Password del portachiavi di %1</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>%1 master password</source>
        <extracomment>[Qt] Master Password Editor - dialog title</extracomment>
        <translation>Password principale di %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 of %2</source>
        <extracomment>FT Window - status text; % - size in kbytes</extracomment>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>%1 sec</source>
        <extracomment>[Qt] Multiviewer settings dialog - label; slideshow period</extracomment>
        <translation>%1 s</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 to %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>%1 will be asked to grant permission and will be able to see all your actions on the workload.</source>
        <extracomment>[Qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>A %1 verrà chiesto il permesso e potrà vedere tutte le tue azioni sulla postazione.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtMultiViewer.cpp"/>
        <source>%K - Observing (%d)</source>
        <extracomment>[qt] Multiviewer - window title</extracomment>
        <translation>%K - Osservazione (%d)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>%K HTTP API</source>
        <extracomment>[qt] API Settings Editor - title</extracomment>
        <translation>API HTTP di %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>%K Keychain</source>
        <extracomment>Alert - title</extracomment>
        <translation>Portachiavi %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>%K Recording (*.vrec)</source>
        <translation>Registrazione di %K (*.vrec)</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K is up to date</source>
        <extracomment>[Common] Updater - title; app name</extracomment>
        <translation>%K è aggiornato</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K keychain:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Portachiavi di %K:</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K of %K</source>
        <extracomment>[Common] Updater - size description template; X of Y bytes</extracomment>
        <translation>%K di %K</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K preferences</source>
        <extracomment>[Qt] App Advanced Settings - dialog title | [Qt] App Settings - dialog title</extracomment>
        <translation>Preferenze di %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>%K recording</source>
        <extracomment>[Desktop] Recording save panel - file filter; product name</extracomment>
        <translation>Registrazione di %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>%K uses separate storage for each account. You can import computers and settings from the legacy storage by using the File &gt; Import legacy storage menu. If you want to import them now, click Import.</source>
        <extracomment>[Desktop] Storage Dialog - label</extracomment>
        <translation>%K usa un archivio separato per ogni account. Puoi importare computer e impostazioni dall&apos;archivio precedente con il menu File &gt; Importa archivio precedente. Se vuoi importarli ora, fai clic su Importa.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%s %s is currently the latest available version.</source>
        <extracomment>[qt] Updater - up to date</extracomment>
        <translation>%s %s è l&apos;ultima versione disponibile.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>(%llu items)</source>
        <extracomment>[Desktop] FT Task - items count</extracomment>
        <translation>(elementi: %llu)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>(0/0) - none</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>(0/0) - nessuno</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>0.00 MB of 0.00MB - 0.00 KB/s 0 minutes remaining</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>0,00 MB di 0,00 MB - 0,00 KB/s, 0 minuti rimanenti</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>0.5 A</source>
        <extracomment>linea usb charge 0.5 A</extracomment>
        <translation>0,5 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>1 A</source>
        <extracomment>linea usb charge 1.0 A</extracomment>
        <translation>1 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>100%</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>100%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1024 x 640</source>
        <translation>1024 x 640</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1024 x 768</source>
        <translation>1024 x 768</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1136 x 640</source>
        <translation>1136 x 640</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>125%</source>
        <translation>125%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1280 x 1024</source>
        <translation>1280 x 1024</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1280 x 800</source>
        <translation>1280 x 800</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1334 x 750</source>
        <translation>1334 x 750</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1440 x 900</source>
        <translation>1440 x 900</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>150%</source>
        <translation>150%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>16 bits</source>
        <extracomment>VL settings bpp 16</extracomment>
        <translation>16 bit</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>16992</source>
        <extracomment>Netscanner AMT management port placeholder</extracomment>
        <translation>16992</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>175%</source>
        <translation>175%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>1920 x 1080</source>
        <translation>1920 x 1080</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>1x</source>
        <extracomment>1x cursor scale</extracomment>
        <translation>1x</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>2.1 A</source>
        <extracomment>linea usb charge 2.1 A</extracomment>
        <translation>2,1 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>2.4 A</source>
        <extracomment>linea usb charge 2.4 A</extracomment>
        <translation>2,4 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>200%</source>
        <translation>200%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>2048 x 1536</source>
        <translation>2048 x 1536</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>22</source>
        <extracomment>SSH port prompt | VL settings SSH port placeholder | Netscanner SSH port placeholder</extracomment>
        <translation>22</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>2x</source>
        <extracomment>2x cursor scale</extracomment>
        <translation>2x</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>32 bits</source>
        <extracomment>VL settings bpp 32</extracomment>
        <translation>32 bit</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>3283</source>
        <extracomment>Netscanner ARD management port placeholder</extracomment>
        <translation>3283</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>3389</source>
        <extracomment>VL settings RDP port placeholder | Netscanner RDP port placeholder</extracomment>
        <translation>3389</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>3G</source>
        <extracomment>RDP perf profile modem/3g | VL RDP performance 3G</extracomment>
        <translation>3G</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>3x</source>
        <extracomment>3x cursor scale</extracomment>
        <translation>3x</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>443</source>
        <extracomment>TSG port prompt</extracomment>
        <translation>443</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>5800</source>
        <extracomment>Agent port prompt</extracomment>
        <translation>5800</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>5850</source>
        <translation>5850</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>5900</source>
        <extracomment>VL settings VNC port placeholder | Netscanner RFB port placeholder</extracomment>
        <translation>5900</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>8 bits</source>
        <extracomment>VL settings bpp 8</extracomment>
        <translation>8 bit</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>800 x 600</source>
        <translation>800 x 600</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>960 x 640</source>
        <translation>960 x 640</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>&lt;empty host&gt;</source>
        <extracomment>No SSH host</extracomment>
        <translation>&lt;host vuoto&gt;</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>A Remote Desktop application is open on to which you are trying to connect.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Sul computer a cui si sta tentando di connettersi è aperta un&apos;applicazione di desktop remoto.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>A file transfer is in progress</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>È in corso un trasferimento di file</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>A new version is available: </source>
        <extracomment>[qt] Updater - new version</extracomment>
        <translation>È disponibile una nuova versione: </translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC per packet, fixed IV, no MAC</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>AES-128-CBC per pacchetto, IV fisso, senza MAC</translation>
    </message>
    <message>
        <location filename="../vnc/RFBConnection.cpp"/>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC, one chain from a zero IV</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>AES-128-CBC, una catena da un IV nullo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>About</source>
        <extracomment>[Qt] App Settings - about button</extracomment>
        <translation>Informazioni</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>About %1</source>
        <extracomment>[qt] About Dialog - title | [Qt] Main Window - menu item</extracomment>
        <translation>Informazioni su %1</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <source>Accept</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Accetta</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Access Code</source>
        <extracomment>Access code</extracomment>
        <translation>Codice di accesso</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Access code</source>
        <extracomment>VLP auth access code | Access code | [Mobile] Server settings - text field name</extracomment>
        <translation>Codice di accesso</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Access denied</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Accesso negato</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Account</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Account</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Account restriction</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Restrizione dell&apos;account</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Actions</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Desktop] Hub Page Window - window title | [qt] File Transfer - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Azioni</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Active</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Attiva</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Adaptive</source>
        <extracomment>VL settings apple quality level adaptive</extracomment>
        <translation>Adattiva</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add</source>
        <extracomment>[Qt] App Settings Dialog - button | [Qt] Group editor - label</extracomment>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add new group:</source>
        <extracomment>[Qt] Group editor - label</extracomment>
        <translation>Aggiungi nuovo gruppo:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Address</source>
        <extracomment>[Qt] Multiviewer settings dialog - combobox value | [qt] Computer List Table Mode - header</extracomment>
        <translation>Indirizzo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Address:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Indirizzo:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Advanced</source>
        <extracomment>[Mobile] Server settings - section name | VL RDP advanced section header</extracomment>
        <translation>Avanzate</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLServerList.cpp"/>
        <source>All computers</source>
        <extracomment>All computers scanner</extracomment>
        <translation>Tutti i computer</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>All data (slower)</source>
        <extracomment>Apple encrypt mode all data</extracomment>
        <translation>Tutti i dati (più lento)</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>All files</source>
        <extracomment>RDP disk redirection all disks</extracomment>
        <translation>Tutti i file</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>All shares</source>
        <extracomment>[Desktop] FT - shares selector</extracomment>
        <translation>Tutte le condivisioni</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>All your stored passwords will be reset.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>Tutte le password salvate verranno reimpostate.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp"/>
        <source>Alt</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Alt</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>An error occurred while validating your password.</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Si è verificato un errore durante la verifica della password.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Apply to all select session requests</source>
        <extracomment>[qt] Session Selector - checkbox</extracomment>
        <translation>Applica a tutte le richieste di selezione della sessione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Arabic</source>
        <extracomment>Arabic keyboard layout</extracomment>
        <translation>Arabo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Are you sure you want to end this session? If you end the session now, the current file transfers will be cancelled.</source>
        <extracomment>[qt] File Transfer - message box text</extracomment>
        <translation>Terminare davvero questa sessione? Se la si termina ora, i trasferimenti di file in corso verranno annullati.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Ask for confirmation when closing a viewer</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Chiedi conferma alla chiusura di un visualizzatore</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Ask for master password to show toolbar</source>
        <extracomment>[Kiosk] ios keyboard toolbar</extracomment>
        <translation>Chiedi la password principale per mostrare la barra degli strumenti</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask for permission to transfer files</source>
        <extracomment>[qt] vlp auth ask for ft</extracomment>
        <translation>Chiedi il permesso di trasferire file</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Ask if needed</source>
        <extracomment>VL settings security ask on connect | VLP auth ask if needed</extracomment>
        <translation>Chiedi se necessario</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to control</source>
        <extracomment>[qt] vlp auth ask for control</extracomment>
        <translation>Chiedi il permesso di controllare</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to observe</source>
        <extracomment>[qt] vlp auth ask for observe</extracomment>
        <translation>Chiedi il permesso di osservare</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Asking for the remote clipboard...</source>
        <translation>Richiesta degli appunti remoti…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Audio</source>
        <extracomment>VL RDP audio section header</extracomment>
        <translation>Audio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Audio playback</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>Riproduzione audio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Audio recording</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>Registrazione audio</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <source>Authenticating...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string</extracomment>
        <translation>Autenticazione…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Authentication</source>
        <extracomment>[qt] Init Dialog - label | SSH Server Auth section | VL settings section server auth | RDP connection section header | VLP settings section auth | VL settings section RDP auth | [Mobile] Server settings - section name | [Qt] App Settings Dialog - label</extracomment>
        <translation>Autenticazione</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Authentication failed</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Autenticazione non riuscita</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check if the common credentials are valid.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Autenticazione non riuscita. Verificare che le credenziali comuni siano valide.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check the validity of the credentials.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Autenticazione non riuscita. Verificare le credenziali.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Authentication type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Tipo di autenticazione:</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto</source>
        <extracomment>Auto scale | RDP perf profile auto | VL settings host os - auto | VL settings droid keyboard type autodetect | VL RDP performance auto</extracomment>
        <translation>Automatico</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto reconnect</source>
        <extracomment>[Kiosk] auto reconnect</extracomment>
        <translation>Riconnessione automatica</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Autodetect</source>
        <extracomment>VL settings server type - auto</extracomment>
        <translation>Rilevamento automatico</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Autofit</source>
        <extracomment>RDP desktop size profile autofit</extracomment>
        <translation>Adatta automaticamente</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Automatic</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Automatico</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Automatically synchronize clipboard</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Sincronizza automaticamente gli appunti</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Back</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Indietro</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Bad descriptor</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Descrittore non valido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Balanced</source>
        <extracomment>VLP balanced quality</extracomment>
        <translation>Bilanciata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Barcode scan</source>
        <extracomment>[Kiosk] linea barcode scan mode</extracomment>
        <translation>Scansione codici a barre</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic computer parameters</source>
        <extracomment>VL settings connection section hint</extracomment>
        <translation>Parametri di base del computer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic connection settings</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Impostazioni di connessione di base</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Belgian</source>
        <extracomment>Belgian keyboard layout</extracomment>
        <translation>Belga</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Black</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Nero</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Black &amp; white</source>
        <extracomment>VL settings apple quality level lowest</extracomment>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Bluetooth mouse</source>
        <extracomment>[iOS] Swiftpoint mouse settings section header</extracomment>
        <translation>Mouse Bluetooth</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Bonjour</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Bonjour</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Bring all to front</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Porta tutto in primo piano</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Broadband</source>
        <extracomment>RDP perf profile broadband | VL RDP performance broadband</extracomment>
        <translation>Banda larga</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Sfoglia in locale</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Sfoglia:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Sfoglia: annullato.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: close error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Sfoglia: errore di chiusura: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: directory is empty</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Sfoglia: la cartella è vuota</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: done, got %llu item(s).</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Sfoglia: completato, elementi: %llu.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Sfoglia: errore: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: open error: %s</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Sfoglia: errore di apertura: %s</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Buffer full</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Buffer pieno</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Bypass for local IP addresses</source>
        <extracomment>[Qt] App Settings Dialog - checkbox</extracomment>
        <translation>Escludi IP locali</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Bypass for local addresses</source>
        <extracomment>TSG bypass local</extracomment>
        <translation>Ignora per gli indirizzi locali</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Bytes in/out:</source>
        <extracomment>Connection info str</extracomment>
        <translation>Byte in entrata/uscita:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Calculating size...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Calcolo della dimensione…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/requesters/VLStringRequester.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>Cancel</source>
        <extracomment>clipboard download dialog cancel button text - qt | [Qt] App Settings Dialog - message box button | [Qt] Confirmation button | [Qt] SSH Key Dialog - button | [Qt] Cancel button in server settings</extracomment>
        <translation>Annulla</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Cancel all</source>
        <extracomment>[qt auth dialog - button]</extracomment>
        <translation>Annulla tutto</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Canceled</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Desktop] FT Task - progress string</extracomment>
        <translation>Annullato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Cancelled</source>
        <extracomment>[Desktop] MultiViewer - item status string | FT Window - session status</extracomment>
        <translation>Annullato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Category</source>
        <extracomment>VL settings category</extracomment>
        <translation>Categoria</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>Certificato</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Change master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Cambia password principale</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Change password</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Cambia password</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Changing session...</source>
        <extracomment>Changing session...</extracomment>
        <translation>Cambio di sessione…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Chat</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Main Window - menu item</extracomment>
        <translation>Chat</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Chat:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Chat:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>Check fields:</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Controlla campi:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <source>Check for updates</source>
        <extracomment>[Qt] App Advanced Settings - checkbox</extracomment>
        <translation>Controlla aggiornamenti</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Check for updates...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Controlla aggiornamenti…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Check proxy</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Verifica proxy</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Checking</source>
        <extracomment>[Common] Updater - title</extracomment>
        <translation>Verifica</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Checking...</source>
        <extracomment>[qt] Gateway Editor - label | [qt] App Settings Dialog - label</extracomment>
        <translation>Verifica in corso…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Clear</source>
        <extracomment>FT Window - button</extracomment>
        <translation>Pulisci</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Clear finished</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>Rimuovi completati</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Clear history</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Cancella cronologia</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Click sound</source>
        <extracomment>[Kiosk] click sound option</extracomment>
        <translation>Suono dei clic</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard received.</source>
        <translation>Appunti ricevuti.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard sent.</source>
        <translation>Appunti inviati.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard transfer</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Trasferimento degli appunti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Appunti:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Close</source>
        <extracomment>[qt] Init Dialog - button | [qt] About Dialog - button | [qt] Auth Dialog - button | [qt] File Transfer - alert button</extracomment>
        <translation>Chiudi</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Close viewer</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>Chiudi visualizzatore</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Close when idle:</source>
        <extracomment>[qt] App Settings Dialog - label; close viewer after a period of inactivity</extracomment>
        <translation>Chiudi se inattivo:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Close window</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Chiudi finestra</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Cloud Login</source>
        <translation>Accesso al cloud</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud connections are disabled by group policy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Le connessioni cloud sono disattivate da un criterio di gruppo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Cloud connections are disabled by group policy.</source>
        <extracomment>[common] cloud disabled policy enforced</extracomment>
        <translation>Le connessioni cloud sono disattivate da un criterio di gruppo.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Cloud connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Connessioni cloud:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Cloud credentials storage is disabled.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>L&apos;archiviazione delle credenziali nel cloud è disattivata.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Errore del server cloud</translation>
    </message>
    <message>
        <location filename="../app/webapi/VLWebAPISwitch.cpp"/>
        <source>Cloud storage error</source>
        <extracomment>Alert - title</extracomment>
        <translation>Errore dell&apos;archivio cloud</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp"/>
        <source>Cmd</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Cmd</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Codec: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Codec: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Color depth</source>
        <extracomment>VL settings bpp | RDP color depth</extracomment>
        <translation>Profondità di colore</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Columns</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Colonne</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined</source>
        <extracomment>Combined display</extracomment>
        <translation>Combinato</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Combined %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Combinato %dx%d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined: %dx%d</source>
        <extracomment>Apple display selector</extracomment>
        <translation>Combinato: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Command line</source>
        <extracomment>VL RDP remote app cmdline</extracomment>
        <translation>Riga di comando</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Comment:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Commento:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Compression</source>
        <extracomment>VL RDP compression</extracomment>
        <translation>Compressione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Computer</source>
        <extracomment>VL settings connection section header</extracomment>
        <translation>Computer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Computer ID</source>
        <extracomment>Agent Machine UID | [qt] Main Window - placeholder</extracomment>
        <translation>ID computer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Computer address</source>
        <extracomment>VL settings address placeholder</extracomment>
        <translation>Indirizzo del computer</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Computer information:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Informazioni sul computer:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Computer list:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Elenco computer:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>Computer settings</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Impostazioni del computer</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Configure</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Configura</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Confirm Required</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Conferma richiesta</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Confirm new password:</source>
        <extracomment>[Qt] Master Password Editor - label</extracomment>
        <translation>Conferma nuova password:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Confirm password:</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Conferma password:</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Confirm required</source>
        <extracomment>Cloud state</extracomment>
        <translation>Conferma richiesta</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Connect</source>
        <extracomment>[qt] Init Dialog - button | [qt] Main Window - button | [qt] Tray Menu - menu item</extracomment>
        <translation>Connetti</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Control mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Connetti in modalità Controllo</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Curtain mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Connetti in modalità Tenda</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Observe mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Connetti in modalità Osservazione</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <source>Connect:</source>
        <extracomment>[qt] Password Requester - label</extracomment>
        <translation>Connetti:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Connected computers cannot be removed. Disconnect the computer, and then try removing it again.</source>
        <translation>Impossibile rimuovere i computer connessi. Disconnettere il computer e riprovare.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connecting to itself is prohibited.</source>
        <extracomment>[Common] Error description - auth fail (connect to itself)</extracomment>
        <translation>Non è consentito connettersi a se stessi.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Connecting...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string | Cloud state</extracomment>
        <translation>Connessione…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Connection</source>
        <extracomment>VL settings connection section header | VL settings groups section | VLP section settings</extracomment>
        <translation>Connessione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection are disabled by team administrator.</source>
        <extracomment>[vantordesktop] conn disabled by team admin on hub</extracomment>
        <translation>Le connessioni sono disattivate dall&apos;amministratore del team.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection cannot be established. Please reconnect from the console.</source>
        <extracomment>[vantordesktop] broken connection</extracomment>
        <translation>Impossibile stabilire la connessione. Riconnettersi dalla console.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection error</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Errore di connessione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection refused</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Connessione rifiutata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection reset by peer</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Connessione reimpostata dal peer</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Connection settings</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Impostazioni di connessione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection timeout</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Timeout della connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [VLP] rdp relay fail</extracomment>
        <translation>Impossibile connettersi al servizio Desktop remoto. Assicurarsi che il servizio sia attivo sulla postazione di destinazione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote Screen Sharing service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[VLP] vnc relay fail</extracomment>
        <translation>Impossibile connettersi al servizio remoto Condivisione schermo. Assicurarsi che il servizio sia attivo sulla postazione di destinazione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote service cannot be established. Ensure that VNC or RDP are enabled on the computer.</source>
        <extracomment>[VLP] relay fail</extracomment>
        <translation>Impossibile connettersi al servizio remoto. Assicurarsi che VNC o RDP siano attivi sul computer.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Connection type</source>
        <extracomment>VL settings connection type</extracomment>
        <translation>Tipo di connessione</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Connessioni:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Console session</source>
        <extracomment>RDP console session</extracomment>
        <translation>Sessione console</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Contact the Support team...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Contatta l&apos;assistenza…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Continue editing</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Continua a modificare</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Control</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Controlla</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Control mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Modalità Controllo</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListTableView.cpp"/>
        <source>Copy</source>
        <extracomment>[Qt] Chat - context menu</extracomment>
        <translation>Copia</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerOverlays.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Copy to clipboard</source>
        <extracomment>[qt] Viewer - connection info | [qt] File Transfer - alert button</extracomment>
        <translation>Copia negli appunti</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create</source>
        <extracomment>[qt] File Manager - dialog button label</extracomment>
        <translation>Crea</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create Folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Crea cartella</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Crea cartella</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Crea cartella</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create local directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Crea cartella locale</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Create new session</source>
        <extracomment>[Desktop] Init Dialog - button</extracomment>
        <translation>Crea nuova sessione</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Create the password which will encrypt all your credentials.
You will need to enter this password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Crea la password che cifrerà tutte le tue credenziali.
Dovrai inserirla su ogni dispositivo con cui le credenziali vengono sincronizzate.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Crea:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Crea: annullato.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Crea: completato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Crea: errore: %s</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Credentials</source>
        <extracomment>Credential section | [qt] App Settings Dialog - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Credenziali</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Credentials are valid, but your account has authentication restrictions. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (auth restriction)</extracomment>
        <translation>Le credenziali sono valide, ma l&apos;account ha restrizioni di autenticazione. Contattare l&apos;amministratore di sistema.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Credentials synchronized with cloud.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Credenziali sincronizzate con il cloud.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp"/>
        <source>Ctrl</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Ctrl</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Current password:</source>
        <extracomment>[Qt] Master Password Editor - label</extracomment>
        <translation>Password attuale:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Currently, there are no available logon servers to check the user authentication.
If the computer is in a domain, check the availability of the domain controller.</source>
        <extracomment>[common] No logon servers</extracomment>
        <translation>Al momento non ci sono server di accesso disponibili per verificare l&apos;autenticazione dell&apos;utente.
Se il computer fa parte di un dominio, verificare la disponibilità del controller di dominio.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor blinking</source>
        <extracomment>RDP enable cursor settings</extracomment>
        <translation>Lampeggiamento del cursore</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor scale</source>
        <extracomment>[iOS] cursor size</extracomment>
        <translation>Dimensione del cursore</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor shadow</source>
        <extracomment>RDP enable cursor shadow</extracomment>
        <translation>Ombra del cursore</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Curtain</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Tenda</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Curtain mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Modalità Tenda</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Custom</source>
        <extracomment>RDP desktop size custom | RDP perf profile custom | VL RDP desktop size | VL RDP performance custom | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom HTTPS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>HTTPS personalizzato</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom HTTPS Proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy HTTPS personalizzato</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom SOCKS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>SOCKS personalizzato</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom SOCKS5 proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy SOCKS5 personalizzato</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Custom folder</source>
        <extracomment>RDP disk redirection custom folder</extracomment>
        <translation>Cartella personalizzata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Czech</source>
        <extracomment>Czech keyboard layout</extracomment>
        <translation>Ceco</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Danish</source>
        <extracomment>Danish keyboard layout</extracomment>
        <translation>Danese</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date created</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Data di creazione</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date modified</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Data di modifica</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Decoder internal error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Errore interno del decodificatore</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Default</source>
        <extracomment>[qt] Entry editor - port | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>Predefinito</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Qt] File Manager - button | [qt] Delete - scanner context menu | [Desktop] FT Task - name; path follows | [Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Elimina</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete cloud keychain</source>
        <extracomment>[qt] App Settings Dialog - message box title</extracomment>
        <translation>Elimina portachiavi cloud</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete keychain</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Elimina portachiavi</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Elimina in locale</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Elimina cartella locale</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Elimina file locale</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Elimina elementi locali</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Elimina cartella remota</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Elimina file remoto</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Elimina elementi remoti</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Elimina:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Elimina: annullato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Elimina: completato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Deleting %llu items:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Eliminazione degli elementi (%llu):</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Desktop</source>
        <extracomment>RDP section settings | [Desktop] FT - share name</extracomment>
        <translation>Scrivania</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop composition</source>
        <extracomment>RDP enable desktop composition</extracomment>
        <translation>Composizione desktop</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop height</source>
        <extracomment>RDP desktop height</extracomment>
        <translation>Altezza del desktop</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop scale</source>
        <extracomment>VL RDP desktop scale</extracomment>
        <translation>Scala del desktop</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop size</source>
        <extracomment>VL RDP desktop size</extracomment>
        <translation>Dimensione del desktop</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop width</source>
        <extracomment>RDP desktop width</extracomment>
        <translation>Larghezza del desktop</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Diagnostic</source>
        <extracomment>magtek diagnostic</extracomment>
        <translation>Diagnostica</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Directory stats</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Statistiche della cartella</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Directory up</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Cartella superiore</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Disable hardware decoders</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Disattiva i decodificatori hardware</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Disabled</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled | [Qt] App Settings - label</extracomment>
        <translation>Disattivato</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Discard changes</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Scarta modifiche</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Disconnect</source>
        <extracomment>Disconnect button | [Qt] Main Window - menu item</extracomment>
        <translation>Disconnetti</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Disconnected by another connection</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Disconnesso da un&apos;altra connessione</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Disk full</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Disco pieno</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display</source>
        <extracomment>Display | VLP Display</extracomment>
        <translation>Schermo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display %d resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Risoluzione dello schermo %d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Display %d: %dx%d</source>
        <extracomment>Apple display selector | VLP display selector</extracomment>
        <translation>Schermo %d: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Display capture failed to start on the remote Mac. Verify that Torvane Vantor Quellink Agent has the required permissions.
See</source>
        <extracomment>[Common] VLP display stream fail; help URL follows.</extracomment>
        <translation>Impossibile avviare la cattura dello schermo sul Mac remoto. Verificare che Torvane Vantor Quellink Agent abbia i permessi necessari.
Vedere</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Display name</source>
        <extracomment>Credential display name</extracomment>
        <translation>Nome visualizzato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Risoluzione dello schermo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display type</source>
        <extracomment>VL settings apple display type</extracomment>
        <translation>Tipo di schermo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Do not close</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>Non chiudere</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Do not dim display</source>
        <extracomment>[iOS] Dim screen in app settings | [Kiosk] don&apos;t dim screen option</extracomment>
        <translation>Non oscurare lo schermo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Do nothing</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Non fare nulla</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you really want to remove %1?</source>
        <translation>Rimuovere davvero %1?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>Do you want an easy access to all your computers from anywhere? Create an account at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and sign in.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>Vuoi accedere facilmente a tutti i tuoi computer da qualsiasi luogo? Crea un account su &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; e accedi.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Do you want to close the connection to %1?</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>Chiudere la connessione a %1?</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove %K?</source>
        <extracomment>[qt] File Manager - dialog text</extracomment>
        <translation>Rimuovere %K?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove the computers (local: %d, %K: %d)?</source>
        <translation>Rimuovere i computer (locali: %d, %K: %d)?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Documents</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Documenti</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Documents folder</source>
        <extracomment>RDP disk redirection documents folder</extracomment>
        <translation>Cartella Documenti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Domain</source>
        <extracomment>RDP domain | VL RDP TSG Domain</extracomment>
        <translation>Dominio</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Domain:</source>
        <extracomment>[qt] RDP Password Requester - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Dominio:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>Don&apos;t show again</source>
        <extracomment>[qt] Storage Dialog - checkbox</extracomment>
        <translation>Non mostrare più</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Done</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Fatto</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Download</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Scarica</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Downloading update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>Download dell&apos;aggiornamento...</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Downloads</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Scaricati</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Duplicate</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Duplica</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Durata: %02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Durata: %02d:%02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Dynamic quality</source>
        <extracomment>RDP sound quality dynamic</extracomment>
        <translation>Qualità dinamica</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>EOF</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fine del file</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Edit</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Modifica</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit RD gateways...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Modifica gateway RD…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit SSH tunnels...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Modifica tunnel SSH…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Edit connection</source>
        <extracomment>[Qt] Server Settings - label</extracomment>
        <translation>Modifica connessione</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit credentials...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Modifica credenziali…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Edit groups</source>
        <extracomment>[Qt] Categories editor dialog - title</extracomment>
        <translation>Modifica gruppi</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit...</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Server Settings - redirection</extracomment>
        <translation>Modifica…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Enable HTTP API</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>Attiva API HTTP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enable RemoteApp</source>
        <extracomment>VL RDP remote app mode</extracomment>
        <translation>Attiva RemoteApp</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable UDP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Attiva UDP</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable full screen mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Attiva modalità a schermo intero</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable local TCP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Attiva TCP locale</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Enable remote sound</source>
        <extracomment>[desktop] sound | [mobile] sound</extracomment>
        <translation>Attiva audio remoto</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enable synchronizing credentials between your devices</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sincronizza le credenziali tra i dispositivi</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable to reconnect automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Attiva per riconnettere automaticamente</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enabled</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Attivato</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Enclosing folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Cartella contenitore</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Encryption</source>
        <extracomment>Apple server encryption</extracomment>
        <translation>Cifratura</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Encryption: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Cifratura: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>End address</source>
        <extracomment>Network range scanner IP address end</extracomment>
        <translation>Indirizzo finale</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Great Britain)</source>
        <extracomment>English GB keyboard layout</extracomment>
        <translation>Inglese (Regno Unito)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Ireland)</source>
        <extracomment>English Ireland keyboard layout</extracomment>
        <translation>Inglese (Irlanda)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (US)</source>
        <extracomment>English US keyboard layout</extracomment>
        <translation>Inglese (USA)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enhanced graphics (H.264)</source>
        <extracomment>RDP enable EGFX</extracomment>
        <translation>Grafica migliorata (H.264)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Enter</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Invio</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Enter RD gateway host.</source>
        <extracomment>RD gateway host not entered</extracomment>
        <translation>Inserire l&apos;host del gateway RD.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH host.</source>
        <extracomment>Error on not-typing ssh host</extracomment>
        <translation>Inserire l&apos;host SSH.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH username.</source>
        <extracomment>Error on not-typing ssh username</extracomment>
        <translation>Inserire il nome utente SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter VNC password.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Inserire la password VNC.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows login.</source>
        <extracomment>Kiosk ultra username error</extracomment>
        <translation>Inserire l&apos;accesso Windows.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows password.</source>
        <extracomment>Kiosk ultra password error</extracomment>
        <translation>Inserire la password Windows.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new group name:</source>
        <extracomment>[Qt] New Category Name Dialog - label</extracomment>
        <translation>Inserire un nuovo nome di gruppo:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new name for the group:</source>
        <extracomment>[Qt] Rename Group Dialog - label</extracomment>
        <translation>Inserire un nuovo nome per il gruppo:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter an IP address or hostname.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Inserire un indirizzo IP o un nome host.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter category name.</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Inserire un nome di categoria.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter computer ID</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Inserire l&apos;ID computer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter computer ID.</source>
        <extracomment>Agent computer id error</extracomment>
        <translation>Inserire l&apos;ID computer.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter login.</source>
        <extracomment>Kiosk rdp username error</extracomment>
        <translation>Inserire l&apos;accesso.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS login.</source>
        <extracomment>Kiosk apple username error</extracomment>
        <translation>Inserire l&apos;accesso macOS.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS password.</source>
        <extracomment>Kiosk apple password error</extracomment>
        <translation>Inserire la password macOS.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Enter name.</source>
        <extracomment>name is required</extracomment>
        <translation>Inserire un nome.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter network address describing the subnet that you intend to scan.</source>
        <extracomment>Network netmask scanner wrong netmask</extracomment>
        <translation>Inserire l&apos;indirizzo di rete della sottorete da analizzare.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter password.</source>
        <extracomment>password is required | Password prompt | Kiosk rdp password error</extracomment>
        <translation>Inserire la password.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server hostname or IP address.</source>
        <extracomment>VL settings bad server host</extracomment>
        <translation>Inserire il nome host o l&apos;indirizzo IP del server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server name.</source>
        <extracomment>VL settings bad server name</extracomment>
        <translation>Inserire il nome del server.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter the computer ID as displayed in %1 on the target computer.</source>
        <extracomment>[qt] Main Window - label; %1 - Velmora Agent</extracomment>
        <translation>Inserire l&apos;ID computer mostrato da %1 sul computer di destinazione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the end address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Inserire l&apos;indirizzo finale dell&apos;intervallo.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Enter the new password. You will need to enter this new password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Inserire la nuova password. Dovrà essere inserita su ogni dispositivo con cui le credenziali vengono sincronizzate.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the start address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Inserire l&apos;indirizzo iniziale dell&apos;intervallo.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Enter username</source>
        <extracomment>SSH username prompt</extracomment>
        <translation>Inserire il nome utente</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Error</source>
        <extracomment>[qt] Init Dialog - label | [qt] Auth Dialog - label | [Qt] Server list - connection status. | [qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Errore</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Error during RDP connection</source>
        <extracomment>[RDP] msrdp fatal error</extracomment>
        <translation>Errore durante la connessione RDP</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Error of create or write file data</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Errore di creazione o scrittura dei dati del file</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Error: %1</source>
        <extracomment>[qt] Updater - error text</extracomment>
        <translation>Errore: %1</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Error: %d</source>
        <extracomment>[Common] Updater - label; error code</extracomment>
        <translation>Errore: %d</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Establishing</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Connessione in corso</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Establishing SSH tunnel</source>
        <translation>Creazione del tunnel SSH</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>European (ISO)</source>
        <extracomment>VL settings keyb type ISO</extracomment>
        <translation>Europeo (ISO)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Events</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>Eventi</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: decoder internal error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: errore interno del decodificatore</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: invalid message format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: formato del messaggio non valido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: unsupported color depth</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: profondità di colore non supportata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Fail</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Non riuscito</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to change the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Impossibile cambiare la password (%1).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to Torvane Cloud server. Check your Internet connection.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Impossibile connettersi al server Torvane Cloud. Verificare la connessione a Internet.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the RD gateway server.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] gateway error</extracomment>
        <translation>Impossibile connettersi al server del gateway RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the Torvane Cloud servers. Your network configuration prohibits outbound connections.</source>
        <extracomment>[GS] no tunnels can be connected</extracomment>
        <translation>Impossibile connettersi ai server Torvane Cloud. La configurazione di rete vieta le connessioni in uscita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to create a new session.</source>
        <extracomment>Failed to create new session during system logon</extracomment>
        <translation>Impossibile creare una nuova sessione.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to create the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Impossibile creare la password (%1).</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXGetIconTask.cpp"/>
        <source>Failed to fetch icon.</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Impossibile recuperare l&apos;icona.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Failed to get the shares list.</source>
        <extracomment>[Desktop] FT - error message</extracomment>
        <translation>Impossibile ottenere l&apos;elenco delle condivisioni.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to initialize Microsoft Remote Desktop Control.</source>
        <extracomment>[VL] msrdp no component</extracomment>
        <translation>Impossibile inizializzare Microsoft Remote Desktop Control.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Failed to load the page.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>Impossibile caricare la pagina.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Failed to obtain the sandbox bookmark.</source>
        <extracomment>[Qt] Server Settings - alert message</extracomment>
        <translation>Impossibile ottenere il segnalibro della sandbox.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Failed to open the output file</source>
        <extracomment>[Desktop] Recording error -  message</extracomment>
        <translation>Impossibile aprire il file di output</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computer because it is connected. Disconnect the computer and try again.</source>
        <translation>Impossibile rimuovere il computer perché è connesso. Disconnetterlo e riprovare.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computers because one of the selected computers is connected.</source>
        <translation>Impossibile rimuovere i computer perché uno dei computer selezionati è connesso.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Failed to select a session</source>
        <translation>Impossibile selezionare una sessione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to start Agent on the remote computer.</source>
        <extracomment>[common] agent kickstart fail</extracomment>
        <translation>Impossibile avviare l&apos;agente sul computer remoto.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>File</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Trasferimento file</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer - %1</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Trasferimento file - %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File Transfers</source>
        <extracomment>FT Window - title</extracomment>
        <translation>Trasferimenti file</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>File download failed</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Scaricamento del file non riuscito</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>File transfer</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Main Window - radio button</extracomment>
        <translation>Trasferimento file</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File transfer error</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>Errore di trasferimento file</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer failed</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Trasferimento file non riuscito</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer not allowed.</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Trasferimento file non consentito.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File transfers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Trasferimenti file</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: I/O error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: errore di I/O</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: access denied</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: accesso negato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: busy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: occupato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: esiste già</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: insufficient permissions</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: permessi insufficienti</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: invalid name</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: nome non valido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no space left on device</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: spazio esaurito sul dispositivo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no such file or directory</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: file o cartella inesistente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: quota exceeded</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: quota superata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: readonlyfs</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>File: file system di sola lettura</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp"/>
        <source>Filter</source>
        <extracomment>[qt] Main Window - placeholder</extracomment>
        <translation>Filtro</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Fingerprint:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Impronta digitale:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Finnish</source>
        <extracomment>Finnish keyboard layout</extracomment>
        <translation>Finlandese</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Fit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Adatta</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Fit screen</source>
        <extracomment>[Kiosk] fit screen option</extracomment>
        <translation>Adatta allo schermo</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Nessuna cartella selezionata.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder redirection</source>
        <extracomment>[Qt] Server Settings - alert title</extracomment>
        <translation>Reindirizzamento cartella</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Follow %K</source>
        <extracomment>[Qt] Main Window - menu item; twitter, follow kestal</extracomment>
        <translation>Segui %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Font smoothing</source>
        <extracomment>RDP enable font smoothing</extracomment>
        <translation>Smussatura dei caratteri</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 hour</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 hour]</extracomment>
        <translation>Per 1 ora</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 minute</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 min]</extracomment>
        <translation>Per 1 minuto</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 15 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 15 min]</extracomment>
        <translation>Per 15 minuti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 2 hours</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 2 hours]</extracomment>
        <translation>Per 2 ore</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 3 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 3 min]</extracomment>
        <translation>Per 3 minuti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 30 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 30 min]</extracomment>
        <translation>Per 30 minuti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 5 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 5 min]</extracomment>
        <translation>Per 5 minuti</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>For a Windows domain, enter the username in the form domain\username. For a VUNE access code, enter it in the password field.</source>
        <extracomment>Credential hint | [qt] App Settings Dialog - label</extracomment>
        <translation>Per un dominio Windows, inserire il nome utente nella forma dominio\utente. Per un codice di accesso VUNE, inserirlo nel campo della password.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows</source>
        <extracomment>RDP work dir</extracomment>
        <translation>Ad esempio, c:\windows</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows\notepad.exe</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Ad esempio, c:\windows\
otepad.exe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>For more information about how to find nearby computers and connect via RDP and VNC, see &lt;a href=&quot;%1&quot;&gt;Finding computers&lt;/a&gt;.</source>
        <extracomment>[qt] Splash - label, second line</extracomment>
        <translation>Per sapere come trovare i computer vicini e connettersi tramite RDP e VNC, vedere &lt;a href=&quot;%1&quot;&gt;Trovare i computer&lt;/a&gt;.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force hide cursor</source>
        <extracomment>VL settings hide local cursor</extracomment>
        <translation>Nascondi sempre il cursore</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force show cursor</source>
        <extracomment>[Common] Server settings</extracomment>
        <translation>Mostra sempre il cursore</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Forgot password</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Password dimenticata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French</source>
        <extracomment>French keyboard layout</extracomment>
        <translation>Francese</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Canadian</source>
        <extracomment>French Canadian keyboard layout</extracomment>
        <translation>Francese canadese</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Swiss</source>
        <extracomment>French Swiss keyboard layout</extracomment>
        <translation>Francese svizzero</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>From:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>Da:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full</source>
        <extracomment>VL settings apple quality level full</extracomment>
        <translation>Completa</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Full Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Schermo intero</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full screen</source>
        <extracomment>RDP desktop size profile fullscreen | VL RDP desktop size</extracomment>
        <translation>Schermo intero</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Full screen (or double-click the toolbar)</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Schermo intero (o doppio clic sulla barra degli strumenti)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Full screen mode</source>
        <extracomment>[iOS] fullcreen mode button</extracomment>
        <translation>Modalità a schermo intero</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full window drag</source>
        <extracomment>RDP full window drag</extracomment>
        <translation>Trascinamento della finestra intera</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: access code required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: codice di accesso richiesto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels can be connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: nessun tunnel connettibile</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels from server</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: nessun tunnel dal server</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: one-time connect token has expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: il token di connessione monouso è scaduto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: errore del server</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: sessione scaduta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: target is offline</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: la destinazione non è in linea</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the agent on the remote computer is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: l&apos;agente sul computer remoto è troppo vecchio</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the cloud server&apos;s address could not be resolved</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: impossibile risolvere l&apos;indirizzo del server cloud</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the other side of the rendezvous is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: l&apos;altro lato del rendezvous è troppo vecchio</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: upgrade required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: aggiornamento richiesto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong access code</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: codice di accesso errato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong machineuid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: machineuid errato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Gateway</source>
        <extracomment>Gateway connection section header</extracomment>
        <translation>Gateway</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Gateway:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Gateway:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>General</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Generale</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German</source>
        <extracomment>German keyboard layout</extracomment>
        <translation>Tedesco</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German Swiss</source>
        <extracomment>German swiss keyboard layout</extracomment>
        <translation>Tedesco svizzero</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Get Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Ottieni appunti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Gray</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Grigio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Grayscale</source>
        <extracomment>VL settings apple quality level grayscale</extracomment>
        <translation>Scala di grigi</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Greek</source>
        <extracomment>Greek keyboard layout</extracomment>
        <translation>Greco</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Grid</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Griglia</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Group name</source>
        <extracomment>Scanner settings category name | [Qt] Group editor - placeholder</extracomment>
        <translation>Nome del gruppo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Groups</source>
        <extracomment>VL settings groups</extracomment>
        <translation>Gruppi</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Groups:</source>
        <extracomment>[Qt] Group editor- label</extracomment>
        <translation>Gruppi:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>HTTP API:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>API HTTP:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: bad request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: richiesta non valida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: no internet connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: nessuna connessione a Internet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: unauthorized</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: non autorizzato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hardware</source>
        <extracomment>VL settings apple display type hardware</extracomment>
        <translation>Hardware</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hardware keyboard</source>
        <extracomment>VL settings droid keyboard type hardware</extracomment>
        <translation>Tastiera fisica</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hebrew</source>
        <extracomment>Hebrew keyboard layout</extracomment>
        <translation>Ebraico</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Help</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Aiuto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Hide connection info</source>
        <extracomment>[iOS] hide connection info</extracomment>
        <translation>Nascondi informazioni di connessione</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Hide group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nascondi pannello dei gruppi</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hide mouse cursor</source>
        <extracomment>[Kiosk] hide mouse cursor option</extracomment>
        <translation>Nascondi puntatore del mouse</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>High quality</source>
        <extracomment>RDP sound quality high | [Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Alta qualità</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Home</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT - share name</extracomment>
        <translation>Home</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Home folder</source>
        <extracomment>RDP disk redirection home folder</extracomment>
        <translation>Cartella home</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Host</source>
        <extracomment>SSH Host | VL settings server address | SSH host | VL RDP TSG Host</extracomment>
        <translation>Host</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Host:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Host:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hungarian</source>
        <extracomment>Hungarian keyboard layout</extracomment>
        <translation>Ungherese</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>IP address</source>
        <extracomment>Network address scanner IP address</extracomment>
        <translation>Indirizzo IP</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete these computers, your %K account will be removed from their Trusted users lists. You will not be able to connect to the computers remotely without an access code.</source>
        <translation>Se elimini questi computer, il tuo account %K verrà rimosso dai loro elenchi di utenti fidati. Non potrai connetterti ai computer da remoto senza un codice di accesso.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete this computer, your %K account will be removed from its Trusted users list. You will not be able to connect to the computer remotely without an access code.</source>
        <translation>Se elimini questo computer, il tuo account %K verrà rimosso dal suo elenco di utenti fidati. Non potrai connetterti al computer da remoto senza un codice di accesso.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>If you want to add a connection manually, in the &lt;b&gt;File&lt;/b&gt; menu, select &lt;b&gt;New connection&lt;/b&gt;.</source>
        <extracomment>[qt] Splash - label, third line | [qt] Splash - label, second line</extracomment>
        <translation>Per aggiungere una connessione manualmente, nel menu &lt;b&gt;File&lt;/b&gt; selezionare &lt;b&gt;Nuova connessione&lt;/b&gt;.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Image</source>
        <extracomment>RDP RemoteFX mode image</extracomment>
        <translation>Immagine</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>Import</source>
        <extracomment>[qt] Storage Dialog - button</extracomment>
        <translation>Importa</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import .rdp or .vncloc...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Importa .rdp o .vncloc…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Import RDP or VNCLOC files</source>
        <translation>Importa file RDP o VNCLOC</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Import SSH private key.</source>
        <extracomment>Error on non-selecting ssh private key</extracomment>
        <translation>Importa chiave privata SSH.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import legacy storage</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Importa archivio precedente</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Import...</source>
        <extracomment>[Qt] App Settings Dialog - button</extracomment>
        <translation>Importa…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>In %K</source>
        <extracomment>[Qt] App Settings - label; store computers in Velmora Cloud</extracomment>
        <translation>In %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Incomlete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Incompleto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Incompatible version</source>
        <extracomment>Incompatible version</extracomment>
        <translation>Versione incompatibile</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Incomplete settings</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Impostazioni incomplete</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Indicators:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Indicatori:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Input mode:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Modalità di input:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Install updates automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Installa aggiornamenti automaticamente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Insufficient data</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Dati insufficienti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Interface</source>
        <extracomment>Scanner network interface</extracomment>
        <translation>Interfaccia</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Invalid SSH port specified</source>
        <extracomment>VL settings bad ssh port</extracomment>
        <translation>Porta SSH indicata non valida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate chain</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Catena di certificati SSL non valida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate common name</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Nome comune del certificato SSL non valido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL self-signed certificate</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Certificato SSL autofirmato non valido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC protocol version. Verify that the VNC server is running and the port is correct.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Versione del protocollo VNC non valida. Verificare che il server VNC sia in esecuzione e che la porta sia corretta.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC server data received</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Ricevuti dati non validi dal server VNC</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Invalid arguments</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Argomenti non validi</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Invalid password.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Password non valida.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invalid port specified</source>
        <extracomment>RD gateway bad port | VL settings bad server host</extracomment>
        <translation>Porta indicata non valida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invert scroll</source>
        <extracomment>[iOS] invert scroll option</extracomment>
        <translation>Inverti scorrimento</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued by:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Emesso da:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued to:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Emesso per:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Italian</source>
        <extracomment>Italian keyboard layout</extracomment>
        <translation>Italiano</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Item not available</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Elemento non disponibile</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Item size</source>
        <extracomment>[qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Dimensione dell&apos;elemento</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keep Wi-Fi alive</source>
        <extracomment>[Kiosk-Droid] keep wifi on option</extracomment>
        <translation>Mantieni attivo il Wi-Fi</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Key files (*.*)</source>
        <extracomment>Win32 ssh key file</extracomment>
        <translation>File di chiave (*.*)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Key passphrase:</source>
        <extracomment>[Qt] Password Requester - label</extracomment>
        <translation>Passphrase della chiave:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Keyboard</source>
        <extracomment>RDP section keyboard | [Droid] keyboard section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>Tastiera</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard Layout</source>
        <extracomment>VL settings keyboard layout</extracomment>
        <translation>Layout della tastiera</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Keyboard mode</source>
        <extracomment>VL settings Mac/Win keyboard mode | VL settings iOS RDP keyboard mode | VLP keyboard mode | [Qt] App Settings - switch</extracomment>
        <translation>Modalità tastiera</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard through clipboard paste</source>
        <extracomment>VL settings keyboard via clipboard</extracomment>
        <translation>Tastiera tramite incolla dagli appunti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard type</source>
        <extracomment>VL settings droid keyboard type | VL settings Win keyboard type</extracomment>
        <translation>Tipo di tastiera</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>Keychain</source>
        <extracomment>[qt] Keychain - title</extracomment>
        <translation>Portachiavi</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keycodes</source>
        <extracomment>VL settings Mac/Win keyboard mode keysyms | VLP keyboard mode</extracomment>
        <translation>Codici tasto</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Keyfile is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Nessun file di chiave selezionato.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Keymap editor</source>
        <extracomment>[qt] Keymap editor - title</extracomment>
        <translation>Editor della mappatura dei tasti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Kiosk mode</source>
        <extracomment>[Kiosk] linea kiosk mode</extracomment>
        <translation>Modalità chiosco</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Kiosk settings</source>
        <extracomment>Kiosk section settings</extracomment>
        <translation>Impostazioni chiosco</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Korean</source>
        <extracomment>Korean keyboard layout</extracomment>
        <translation>Coreano</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>LAN</source>
        <extracomment>RDP perf profile LAN | VL RDP performance LAN</extracomment>
        <translation>LAN</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Last seen %K</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Visto l&apos;ultima volta %K</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Launch</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Avvia</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank if the same</source>
        <extracomment>SSH host prompt</extracomment>
        <translation>Lasciare vuoto se uguale</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Leave blank to ask for a password</source>
        <extracomment>SSH password prompt</extracomment>
        <translation>Lasciare vuoto per chiedere una password</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank to ask for key passphrase</source>
        <extracomment>SSH private key passphrase prompt</extracomment>
        <translation>Lasciare vuoto per chiedere la passphrase della chiave</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Left %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 sx:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Licensing failed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Licenza non riuscita.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Like %K on Facebook</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Metti «Mi piace» a %K su Facebook</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Linux</source>
        <extracomment>VL settings host os - linux</extracomment>
        <translation>Linux</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>List</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Elenco</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Loading...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Caricamento…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Local</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>Locale</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Local Network</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Rete locale</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Locally</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>In locale</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Lock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Blocca schermo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock and fit screen</source>
        <extracomment>[Kiosk] lock and fit screen option</extracomment>
        <translation>Blocca e adatta allo schermo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Lock remote screen</source>
        <extracomment>[iOS] lock remote screen</extracomment>
        <translation>Blocca schermo remoto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock screen</source>
        <extracomment>[Kiosk] lock screen option</extracomment>
        <translation>Blocca schermo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Log in</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Accedi</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in as &quot;%1&quot; without interrupting &quot;%2&quot; and view your desktop.</source>
        <extracomment>[qt] Session Selector - hint; %1 - user logging in, %2 - remote user</extracomment>
        <translation>Accedi come «%1» senza interrompere «%2» e visualizza il tuo desktop.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Log in to synchronize credentials between your devices.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Accedi per sincronizzare le credenziali tra i tuoi dispositivi.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Log in to view the content.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>Accedi per visualizzare il contenuto.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in without interrupting %1.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Accedi senza interrompere %1.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Log out</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Window - context menu item</extracomment>
        <translation>Esci</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Logged in: %1</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Accesso eseguito: %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Logged out by user</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Disconnesso dall&apos;utente</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Logging out...</source>
        <extracomment>Cloud state</extracomment>
        <translation>Uscita in corso…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Logging:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Registro:</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Logon screen</source>
        <extracomment>[qt] Session Select - label</extracomment>
        <translation>Schermata di accesso</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Long tap to drag</source>
        <extracomment>[Kiosk] long tap for drag option</extracomment>
        <translation>Tocco prolungato per trascinare</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Low battery notifier</source>
        <extracomment>[Kiosk] low battery notifier</extracomment>
        <translation>Avviso di batteria scarica</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Low quality</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Bassa qualità</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>MS logon (UltraVNC only)</source>
        <extracomment>VL settings security ultra</extracomment>
        <translation>Accesso MS (solo UltraVNC)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Mac - Screen Sharing</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac - Condivisione schermo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Mac - VUNE</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac - VUNE</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Magtek iDynamo mode</source>
        <extracomment>[Kiosk] magtek iDynamo mode</extracomment>
        <translation>Modalità Magtek iDynamo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Make new connection</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Crea nuova connessione</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Map the modifiers from this computer to the remote computer. If you want to keep a modifier (and all modifier associated shortcuts) on this computer, set the mapping to &quot;None&quot;. For example, you might want to map the left Win key to the remote Cmd or Win key, but keep the right Win key on this computer for using Windows shortcuts, like Win+R.</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>Mappa i tasti modificatori di questo computer su quelli del computer remoto. Per mantenere un modificatore (e tutte le scorciatoie associate) su questo computer, imposta la mappatura su «Nessuno». Ad esempio, puoi mappare il tasto Win sinistro sul tasto Cmd o Win remoto e tenere il tasto Win destro su questo computer per le scorciatoie di Windows come Win+R.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mask bits</source>
        <extracomment>Network mask scanner mask bits</extracomment>
        <translation>Bit della maschera</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Master password</source>
        <extracomment>[Kiosk] master password</extracomment>
        <translation>Password principale</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is not set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>La password principale non è impostata.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>La password principale è impostata.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Password principale:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Medium</source>
        <extracomment>VL settings apple quality level medium</extracomment>
        <translation>Media</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Medium quality</source>
        <extracomment>RDP sound quality</extracomment>
        <translation>Qualità media</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Membri: %lu</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu; online: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Membri: %lu; in linea: %lu</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Menu animations</source>
        <extracomment>RDP enable menu animations</extracomment>
        <translation>Animazioni dei menu</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Modifier mappings</source>
        <extracomment>[qt] App Settings Dialog - button | [qt] Modifier Mapping Dialog - title</extracomment>
        <translation>Mappatura dei modificatori</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Motion detect</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Rilevamento del movimento</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mouse sensitivity</source>
        <extracomment>[iOS] mouse sensitivity</extracomment>
        <translation>Sensibilità del mouse</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Move mouse on connect</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Muovi il mouse alla connessione</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Scansione multipla</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan, no duplicates</source>
        <extracomment>linea barcode no duplicates</extracomment>
        <translation>Scansione multipla senza duplicati</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Multi view</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Vista multipla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Multimedia redirection</source>
        <extracomment>VL RDP tsmf</extracomment>
        <translation>Reindirizzamento multimediale</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>NAP access denied. Verify that the RD gateway connection authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Accesso NAP negato. Verificare che il criterio di autorizzazione delle connessioni del gateway RD sia corretto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>NSCodec</source>
        <extracomment>RDP enable NSCodec</extracomment>
        <translation>NSCodec</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Name</source>
        <extracomment>VL settings server name | Category name | [Common] Common credentials | [Qt] Multiviewer settings dialog - combobox value | [qt] File Manager - table header | [qt] Computer List Table Mode - header</extracomment>
        <translation>Nome</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Name:</source>
        <extracomment>[qt] Entry editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Nome:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour + LAN)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Nelle vicinanze (Bonjour + LAN)</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Nelle vicinanze (Bonjour)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Nearby Computers</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Computer nelle vicinanze</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>NetBIOS</source>
        <extracomment>Scanner type title</extracomment>
        <translation>NetBIOS</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Network</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Rete</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Address</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Indirizzo di rete</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Netmask</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Maschera di rete</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Range</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Intervallo di rete</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Network address</source>
        <extracomment>Network mask scanner address</extracomment>
        <translation>Indirizzo di rete</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Network timeout</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Timeout di rete</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Never</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [never]</extracomment>
        <translation>Mai</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Never been online</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Mai stato in linea</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>New Group</source>
        <extracomment>[Qt] New Group Name Dialog - default name | [Qt] New Category Name Dialog - title</extracomment>
        <translation>Nuovo gruppo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Nuovo gateway RD</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Nuovo tunnel SSH</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>New computer</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Nuovo computer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>New connection</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Server Settings - label</extracomment>
        <translation>Nuova connessione</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New credentials</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Nuove credenziali</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Nuova cartella</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>New group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nuovo gruppo…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New local directory name:</source>
        <extracomment>[qt] File Manager - dialog label</extracomment>
        <translation>Nome della nuova cartella locale:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>New password:</source>
        <extracomment>[qt] Keychain Password Dialog - label | [Qt] Master Password Editor - label</extracomment>
        <translation>Nuova password:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New remote directory name:</source>
        <extracomment>[Qt] File Manager - dialog label</extracomment>
        <translation>Nome della nuova cartella remota:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Next page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Pagina successiva</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>No</source>
        <extracomment>[qt] Quit - button | Not using agent | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>No</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No Internet connection</source>
        <extracomment>Cloud connect fails</extracomment>
        <translation>Nessuna connessione a Internet</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No actions</source>
        <extracomment>[qt] Actions panel - label; no available actions for selected servers</extracomment>
        <translation>Nessuna azione</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>No authentication</source>
        <extracomment>VLP auth no auth</extracomment>
        <translation>Nessuna autenticazione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No authority could be contacted for authentication. The domain name of the authenticating party could be wrong, the domain could be unreachable, or there might have been a trust relationship failure.</source>
        <extracomment>[Common] Error description - auth fail (no logon servers)</extracomment>
        <translation>Impossibile contattare un&apos;autorità per l&apos;autenticazione. Il nome di dominio dell&apos;autenticatore potrebbe essere errato, il dominio irraggiungibile oppure una relazione di trust potrebbe non essere riuscita.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>No available authentication types</source>
        <extracomment>[VUNE] no avail auth, user is not allowed</extracomment>
        <translation>Nessun tipo di autenticazione disponibile</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No bonjour computers have been found.</source>
        <extracomment>Bonjour scanner no servers</extracomment>
        <translation>Nessun computer Bonjour trovato.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>No cloud connection</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Nessuna connessione cloud</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No computers</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>Nessun computer</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>No computers currently use it.</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Al momento nessun computer lo usa.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No computers were found.</source>
        <extracomment>Other scanners no computers</extracomment>
        <translation>Nessun computer trovato.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>No new data was found.</source>
        <translation>Nessun nuovo dato trovato.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No permission</source>
        <extracomment>[Desktop] MultiViewer - item status string | No permission nresult</extracomment>
        <translation>Nessun permesso</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>No security</source>
        <extracomment>VL settings security none</extracomment>
        <translation>Nessuna sicurezza</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No selection</source>
        <extracomment>[qt] Actions panel - label; no selected servers</extracomment>
        <translation>Nessuna selezione</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No suitable computers. You can only observe via VUNE or VNC connections.</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>Nessun computer adatto. È possibile osservare solo tramite connessioni VUNE o VNC.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No suitable user session is found.</source>
        <extracomment>No user session is found</extracomment>
        <translation>Nessuna sessione utente adatta trovata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No supported connection types</source>
        <extracomment>[VL] no supported connection types</extracomment>
        <translation>Nessun tipo di connessione supportato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No user is logged on the computer to which you are trying to connect.</source>
        <extracomment>No console user</extracomment>
        <translation>Nessun utente ha eseguito l&apos;accesso al computer a cui si sta tentando di connettersi.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>None</source>
        <extracomment>RDP sound no redirection | RDP disk redirection none | [qt] Modifier Mappings Dialog - combo box item | [Qt] Server Settings - file path selector</extracomment>
        <translation>Nessuno</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Normal</source>
        <extracomment>magtek raw</extracomment>
        <translation>Normale</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Norwegian</source>
        <extracomment>Norwegian keyboard layout</extracomment>
        <translation>Norvegese</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Non trovato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not implemented</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Non implementato</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Not logged in</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Menu - label</extracomment>
        <translation>Accesso non eseguito</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not ready</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Non pronto</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Not set</source>
        <extracomment>[Qt] App Settings Dialog - label | [qt] Keymap editor - label</extracomment>
        <translation>Non impostata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Note: Autofit and Desktop Scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Nota: Adatta automaticamente e Scala del desktop sono disponibili solo nelle edizioni di Windows non server a partire da Windows 8.1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Note: Autofit and Desktop scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Nota: Adatta automaticamente e Scala del desktop sono disponibili solo nelle edizioni di Windows non server a partire da Windows 8.1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Note: startup options are only available on Windows Server.</source>
        <extracomment>RDP Startup comment</extracomment>
        <translation>Nota: le opzioni di avvio sono disponibili solo in Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Notes</source>
        <extracomment>notes section | Credential notes | [desktop] notes field | [Common] Common credentials</extracomment>
        <translation>Note</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../app/requesters/VLStringRequester.cpp"/>
        <location filename="../app/webapi/VLWebAPISwitch.cpp"/>
        <source>OK</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Qt] Multiviewer settings dialog - button | [Qt] SSH Key Dialog - button | [ClipboardAlert] gray button text | TVPC file download error on clipboard paste dialog button</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>OS</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>SO</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Observe</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Viewer - toolbar</extracomment>
        <translation>Osserva</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Observe mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Modalità Osservazione</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Observer error</source>
        <extracomment>[qt] Auth Dialog - title</extracomment>
        <translation>Errore dell&apos;osservatore</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Observing: this computer does not accept your input.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Osservazione: questo computer non accetta il tuo input.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer beta updates</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Proponi aggiornamenti beta</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer to save credentials by default</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Proponi sempre di salvare le credenziali</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Offline</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Non in linea</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>On the target computer, go to &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and install %3. After you add your email to the Trusted Users list, your computer will appear here.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>Sul computer di destinazione, vai su &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; e installa %3. Dopo aver aggiunto la tua email all&apos;elenco degli utenti fidati, il computer apparirà qui.</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Online</source>
        <extracomment>Chat - single dialog subtitle | [Qt] Server list - server status.</extracomment>
        <translation>In linea</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Only a file on this computer can be read as a key: %1</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Solo un file su questo computer può essere letto come chiave: %1</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Only recommended for connections to Windows 10, Windows Server 2016, and later.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Consigliato solo per le connessioni a Windows 10, Windows Server 2016 e successivi.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Only trusted users are allowed to log in.</source>
        <extracomment>[Common] VLP no auth types</extracomment>
        <translation>Solo gli utenti fidati possono accedere.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Open</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - progress string</extracomment>
        <translation>Apri</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Open %1</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Apri %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open in Explorer</source>
        <extracomment>[qt] File Manager - context menu item</extracomment>
        <translation>Apri nel gestore file</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Open logs folder</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Apri cartella dei registri</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Open recording file</source>
        <translation>Apri file di registrazione</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open remote files</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Apri file remoti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Operating system</source>
        <extracomment>VL settings host os</extracomment>
        <translation>Sistema operativo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Optimize for Retina displays</source>
        <extracomment>[desktop] sound</extracomment>
        <translation>Ottimizza per schermi Retina</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Other</source>
        <extracomment>VL settings server type - other</extracomment>
        <translation>Altro</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Other - VNC</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Altro - VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Other sessions:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Altre sessioni:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Overflow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Overflow</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Overview</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Panoramica</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>PNG images</source>
        <extracomment>[Desktop] Screenshot - PNG filter</extracomment>
        <translation>Immagini PNG</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>POS server</source>
        <extracomment>VL settings VLPPOS connection type</extracomment>
        <translation>Server POS</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Page loading status: [%d], [0x%x]</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Stato di caricamento della pagina: [%d], [0x%x]</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Parse error</source>
        <extracomment>[Common] Invalid URL alert - error text</extracomment>
        <translation>Errore di analisi</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Passphrase</source>
        <extracomment>SSH Passphrase</extracomment>
        <translation>Passphrase</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Password</source>
        <extracomment>[Qt] Password Requester - label | SSH Password | Credential password | Password | VL settings apple password | VL settings ultra password | VL settings plain password | SSH auth type password or interactive | SSH password | RDP password | VL RDP TSG Password | [Common] Common credentials | VLP password | [Mobile] Server settings - text field name | [Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Password</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Password is not set.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>La password non è impostata.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password is too weak.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>La password è troppo debole.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Password strength:</source>
        <extracomment>[qt] Master Password Editor - validator label; strength string follows</extracomment>
        <translation>Sicurezza della password:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password strength: </source>
        <extracomment>[qt] Keychain Password Dialog - label; strength string follows</extracomment>
        <translation>Sicurezza della password: </translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Password:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label | [qt] Keychain Password Dialog - label</extracomment>
        <translation>Password:</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>Passwords &amp; key presses</source>
        <extracomment>Apple encrypt mode passwords and key presses</extracomment>
        <translation>Password e tasti premuti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Passwords do not match.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Le password non corrispondono.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Paste, drop, or import the private key.</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Incolla, trascina o importa la chiave privata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Performance</source>
        <extracomment>VL RDP performance section header | RDP section perf | VL RDP performance</extracomment>
        <translation>Prestazioni</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Play on computer</source>
        <extracomment>RDP sound play on computer</extracomment>
        <translation>Riproduci sul computer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Play recording...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Riproduci registrazione…</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Port</source>
        <extracomment>SSH Port | VL settings vnc server port | VL settings rdp server port | SSH port | VL RDP TSG Port | VLP port</extracomment>
        <translation>Porta</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Port:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Porta:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Preferences</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Preferenze</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Preferences...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Preferenze…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Preferred encodings</source>
        <extracomment>VL settings encodings</extracomment>
        <translation>Codifiche preferite</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Preparing</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Preparazione</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Previous page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Pagina precedente</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key</source>
        <extracomment>SSH private key</extracomment>
        <translation>Chiave privata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key passphrase</source>
        <extracomment>SSH public key passphrase</extracomment>
        <translation>Passphrase della chiave privata</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key passphrase:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Passphrase della chiave privata:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Chiave privata:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Proceed</source>
        <extracomment>[Qt] File Manager - button</extracomment>
        <translation>Procedi</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH key passphrase...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Si procede con la passphrase della chiave SSH…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH password...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Si procede con la password SSH…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Proceeding with session selection...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Si procede con la selezione della sessione…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Program</source>
        <extracomment>VL RDP remote app program</extracomment>
        <translation>Programma</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Protocol</source>
        <extracomment>Direct VUNE protocol selection</extracomment>
        <translation>Protocollo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Protocols</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Protocolli</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy connection error. Please make sure your proxy configuration is correct.</source>
        <extracomment>[common] proxy error</extracomment>
        <translation>Errore di connessione al proxy. Assicurarsi che la configurazione del proxy sia corretta.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Proxy error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Errore del proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Proxy error. Verify that you entered the correct %1 gateway URL and your proxy settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Errore del proxy. Verificare che l&apos;URL del gateway %1 sia corretto e che le impostazioni del proxy siano valide.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy settings</source>
        <extracomment>[qt] Proxy Settings Editor - title</extracomment>
        <translation>Impostazioni proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Tipo di proxy:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Proxy:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Proxy:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: authentication is required</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy: autenticazione richiesta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: connection failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy: connessione non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Common] Error description</extracomment>
        <translation>Proxy: tipo di autenticazione non valido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid response</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy: risposta non valida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid username or password</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy: nome utente o password non validi</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: wrong user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy: nome utente o password errati</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Public key</source>
        <extracomment>SSH auth type public key | [Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Chiave pubblica</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality</source>
        <extracomment>VLP quality</extracomment>
        <translation>Qualità</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality level</source>
        <extracomment>VL settings apple quality level</extracomment>
        <translation>Livello di qualità</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Quick Look</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Anteprima</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Quit</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Esci</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Quit %1</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Tray Menu - menu item</extracomment>
        <translation>Esci da %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: application is not in the allowed list</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: l&apos;applicazione non è nell&apos;elenco di quelle consentite</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: file non trovato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote application could not be started</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: impossibile avviare l&apos;applicazione remota</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: la sessione remota è bloccata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAP access denied. Verify that the RD gateway resource authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Accesso RAP negato. Verificare che il criterio di autorizzazione delle risorse del gateway RD sia corretto.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RD gateway</source>
        <extracomment>RD Gateway section | VL settings section RD gateway | RD gateway tunnel</extracomment>
        <translation>Gateway RD</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway RPC error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Errore RPC del gateway RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway authentication failed.</source>
        <extracomment>[RDP] gateway error</extracomment>
        <translation>Autenticazione al gateway RD non riuscita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway error: </source>
        <translation>Errore del gateway RD: </translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway internal error</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Errore interno del gateway RD</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>RD gateways</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Gateway RD</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RDP</source>
        <extracomment>RDP connection section header | VNC connection section header | VL settings RDP connection type</extracomment>
        <translation>RDP</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>RDP Authentication</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Autenticazione RDP</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>RDP Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>Certificato RDP</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>RDP EGFX: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>RDP EGFX: %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>RDP Gateway Authentication</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Autenticazione del gateway RD</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RDP TLS connection error. Check if the credentials are valid.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] RDP connection error code</extracomment>
        <translation>Errore di connessione TLS RDP. Verificare che le credenziali siano valide.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Autenticazione RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication parameters</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Parametri di autenticazione RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RDP port</source>
        <extracomment>Subnet scanner RDP port</extracomment>
        <translation>Porta RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>RDP settings</source>
        <extracomment>VL settings section RDP settings | [iOS] rdp settings item in settings</extracomment>
        <translation>Impostazioni RDP</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>RDP transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Trasporto RDP: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: another session of the user is being replaced</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: è in corso la sostituzione di un&apos;altra sessione dell&apos;utente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: licensing with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: licenza con il server non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: no credentials were given</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: nessuna credenziale fornita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: standard RDP security failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: sicurezza RDP standard non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the TLS handshake with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: handshake TLS con il server non riuscito</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection did not become active in time</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la connessione non è diventata attiva in tempo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection to the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: connessione al server non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the logon failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: accesso non riuscito</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the password must be changed before logging on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la password deve essere cambiata prima dell&apos;accesso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the request is not supported by this connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: questa connessione non supporta la richiesta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the security protocol the server chose is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il protocollo di sicurezza scelto dal server non è supportato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server announced a remote application window larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha annunciato una finestra di applicazione remota troppo grande per essere mostrata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server created a graphics surface larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha creato una superficie grafica troppo grande per essere mostrata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server ended the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha terminato la connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server offers to reconnect to an existing session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server propone di riconnettersi a una sessione esistente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the conference (MCS connect)</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha rifiutato la conferenza (MCS connect)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the requested security protocols</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha rifiutato i protocolli di sicurezza richiesti</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha rifiutato il nome utente o la password</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to disconnect the other session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha rifiutato di disconnettere l&apos;altra sessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to join a channel</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha rifiutato di unirsi a un canale</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server reported an error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha segnalato un errore</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a logon warning</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha inviato un avviso di accesso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a malformed or truncated message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha inviato un messaggio malformato o troncato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent an unknown logon notice</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il server ha inviato un avviso di accesso sconosciuto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server&apos;s certificate was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: il certificato del server non è stato accettato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session continues</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la sessione continua</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is ending</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la sessione sta terminando</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la sessione non è connessa</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the user has no permission to log on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: l&apos;utente non ha il permesso di accedere</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>REC: %K</source>
        <extracomment>[qt] Viewer - recording indicator; recorded time</extracomment>
        <translation>REG: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: address resolve error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: errore di risoluzione dell&apos;indirizzo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: auth failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: autenticazione non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: errore di connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection timeout error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: timeout della connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: extended security error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: errore di sicurezza esteso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: management application is open</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: è aperta un&apos;applicazione di gestione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version string invalid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: stringa di versione del protocollo non valida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version unsupported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: versione del protocollo non supportata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server asks for an unsupported authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server AMT richiede un tipo di autenticazione non supportato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server is busy with another client</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server AMT è occupato con un altro client</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server&apos;s audit log is full or locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il registro di controllo del server AMT è pieno o bloccato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the address is this computer&apos;s own screen</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: l&apos;indirizzo è lo schermo di questo computer</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection is being made again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la connessione viene ristabilita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection leads back to this computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la connessione riporta a questo computer</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection needs an answer from the user and cannot be made again by itself</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la connessione richiede una risposta dell&apos;utente e non può essere ristabilita da sola</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection was idle for too long</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la connessione è rimasta inattiva troppo a lungo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential could not be used</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: impossibile usare le credenziali salvate</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential fits no security type the server offers</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: le credenziali salvate non corrispondono ad alcun tipo di sicurezza offerto dal server</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server asks for the password without encryption, which this entry does not allow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server chiede la password senza cifratura, cosa che questa voce non consente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server declined the request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha rifiutato la richiesta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server does not offer a security type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server non offre alcun tipo di sicurezza utilizzabile da questa connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server has too many connections</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha troppe connessioni</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server offers no VeNCrypt type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server non offre alcun tipo VeNCrypt utilizzabile da questa connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the authentication</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha rifiutato l&apos;autenticazione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the secure connection type the client chose</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha rifiutato il tipo di connessione sicura scelto dal client</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a colour map, which the client does not support</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha inviato una mappa dei colori, che il client non supporta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a message the client does not understand</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha inviato un messaggio che il client non comprende</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent an encoding that was not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha inviato una codifica non offerta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent data that cannot be right</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il server ha inviato dati non plausibili</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s VeNCrypt version is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la versione VeNCrypt del server non è supportata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s certificate is not trusted, and it was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: il certificato del server non è attendibile e non è stato accettato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s screen is larger than this connection allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: lo schermo del server è più grande di quanto consenta questa connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer closed the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: l&apos;utente del computer remoto ha chiuso la connessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer did not answer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: l&apos;utente del computer remoto non ha risposto</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Rate in/out:</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Velocità in entrata/uscita:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Grezzo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Raw keys with all shortcuts</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Tasti grezzi con tutte le scorciatoie</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw, all shortcuts</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Grezzo, tutte le scorciatoie</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Read file</source>
        <extracomment>[Qt] SSH Key Dialog - button</extracomment>
        <translation>Leggi file</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Ready</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Pronto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RealVNC</source>
        <extracomment>VL settings server type - realvnc</extracomment>
        <translation>RealVNC</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Receive</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Ricevi</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Receive clipboard</source>
        <extracomment>[iOS] recv cb action | [ClipboardAlert] button</extracomment>
        <translation>Ricevi appunti</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Received</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Ricevuto</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Receiving clipboard...</source>
        <translation>Ricezione degli appunti…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving screen</source>
        <translation>Ricezione dello schermo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Receiving screen...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Ricezione dello schermo…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving: %d %%...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Ricezione: %d%%…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Recent connections</source>
        <extracomment>Main Window - menu item</extracomment>
        <translation>Connessioni recenti</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Reconnect</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Riconnetti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reconnect automatically:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Riconnetti automaticamente:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <source>Reconnecting</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Riconnessione</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../ui/VLQtViewerReconnect.cpp"/>
        <source>Reconnecting...</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] Viewer - reconnect screen</extracomment>
        <translation>Riconnessione…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Record</source>
        <extracomment>[Desktop] Recording save panel - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>Registrazione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect files</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Reindirizza file</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect printers</source>
        <extracomment>VL RDP redirect printers</extracomment>
        <translation>Reindirizza stampanti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Redirect sound</source>
        <extracomment>[iOS] Redirect Sound</extracomment>
        <translation>Reindirizza audio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirected folder</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Cartella reindirizzata</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Refresh</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Reload</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Ricarica</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Reload page</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Ricarica pagina</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Remind me later</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Ricordamelo più tardi</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Remote</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>Remoto</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remote Desktop files (*.rdp)</source>
        <translation>File Desktop remoto (*.rdp)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Remote Quick Look</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Anteprima remota</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Remote control</source>
        <extracomment>[qt] Main Window - radio button</extracomment>
        <translation>Controllo remoto</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Remote user</source>
        <extracomment>[qt] Session Selector - user name</extracomment>
        <translation>Utente remoto</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Remote workload credentials</source>
        <extracomment>VLP auth system logon</extracomment>
        <translation>Credenziali della postazione remota</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RemoteFX</source>
        <extracomment>RDP enable RemoteFX</extracomment>
        <translation>RemoteFX</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RemoteFX mode</source>
        <extracomment>RemoteFX mode</extracomment>
        <translation>Modalità RemoteFX</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] App Settings Dialog - button | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Rimuovi gateway RD</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Rimuovi tunnel SSH</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer</source>
        <translation>Rimuovi computer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer from %K</source>
        <translation>Rimuovi computer da %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers</source>
        <translation>Rimuovi computer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from %K</source>
        <translation>Rimuovi computer da %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from local storage or %K</source>
        <translation>Rimuovi computer dall&apos;archivio locale o da %K</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove credentials</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Rimuovi credenziali</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove from %K</source>
        <translation>Rimuovi da %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from console</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Rimuovi dalla console</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from group</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Rimuovi dal gruppo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove group</source>
        <translation>Rimuovi gruppo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove scanner</source>
        <translation>Rimuovi scanner</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Remove selected server</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Rimuovi server selezionato</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - name</extracomment>
        <translation>Rinomina</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Rename group</source>
        <extracomment>[Qt] Rename Group Dialog - title</extracomment>
        <translation>Rinomina gruppo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Rename group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Rinomina gruppo…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename local</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Rinomina in locale</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <source>Rename...</source>
        <extracomment>[qt] Rename - scanner context menu</extracomment>
        <translation>Rinomina…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Rinomina:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Rinomina: annullato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Rinomina: completato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Rinomina: errore: %s</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Reports</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Rapporti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Require authentication</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>Richiedi autenticazione</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset all</source>
        <translation>Reimposta tutto</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Reset password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>Reimposta password</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset stored passwords</source>
        <extracomment>[Qt] App Settings Dialog - Message box title</extracomment>
        <translation>Reimposta password salvate</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Reset to defaults</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Ripristina predefiniti</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Resolution: %dx%d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Risoluzione: %dx%d</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Restarting playback...</source>
        <extracomment>Restarting playback...</extracomment>
        <translation>Riavvio della riproduzione…</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Retrieving information about latest update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>Recupero delle informazioni sull&apos;ultimo aggiornamento...</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Retry</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Riprova</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Revert</source>
        <extracomment>[qt] Keymap Editor - button</extracomment>
        <translation>Ripristina</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Right %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 dx:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>In esecuzione</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running (%llu remaining)</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>In esecuzione (rimanenti: %llu)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Russian</source>
        <extracomment>Russian keyboard layout</extracomment>
        <translation>Russo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>SSH</source>
        <extracomment>VL settings SSH connection type</extracomment>
        <translation>SSH</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>SSH Private Key</source>
        <extracomment>[Qt] SSH Key Dialog - window title</extracomment>
        <translation>Chiave privata SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>SSH authentication</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Autenticazione SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH authentication failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Autenticazione SSH non riuscita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH channel request denied</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Richiesta di canale SSH negata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH non riuscito.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH key exchange failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Scambio di chiavi SSH non riuscito.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Negoziazione SSH non riuscita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>SSH port</source>
        <extracomment>Subnet scanner SSH port</extracomment>
        <translation>Porta SSH</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>SSH server</source>
        <extracomment>SSH Server section</extracomment>
        <translation>Server SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>SSH tunnel</source>
        <extracomment>SSH tunnel | SSH section</extracomment>
        <translation>Tunnel SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>SSH tunnel </source>
        <extracomment>SSH section</extracomment>
        <translation>Tunnel SSH </translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>SSH tunnels</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Tunnel SSH</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: autenticazione non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication method not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: metodo di autenticazione non offerto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: non riuscito</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: file non trovato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: negoziazione non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: private key not set</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: chiave privata non impostata</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>SSL error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Errore SSL</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>SSL error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Errore SSL. Verificare che l&apos;URL del gateway %1 sia corretto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSL/TLS negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Negoziazione SSL/TLS non riuscita.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save</source>
        <extracomment>[Qt] Save button in server settings</extracomment>
        <translation>Salva</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save and continue</source>
        <extracomment>[Qt] Save and Continue button in server settings</extracomment>
        <translation>Salva e continua</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <source>Save credentials</source>
        <extracomment>[qt] Password Requester - switch | [qt] RDP Password Requester - switch</extracomment>
        <translation>Salva credenziali</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Save password</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>Salva password</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save recording</source>
        <extracomment>[Desktop] Recording save panel - title | [Desktop] Recording error - panel title</extracomment>
        <translation>Salva registrazione</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save screenshot</source>
        <extracomment>[Desktop] Viewer Toolbar - screenshot save dialog</extracomment>
        <translation>Salva schermata</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/VLQtViewerScaleBar.cpp"/>
        <source>Scale</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Scala</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan RDP</source>
        <extracomment>Subnet scanner scan RDP</extracomment>
        <translation>Analizza RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan SSH</source>
        <extracomment>Subnet scanner scan SSH</extracomment>
        <translation>Analizza SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan VNC</source>
        <extracomment>Subnet scanner scan VNC</extracomment>
        <translation>Analizza VNC</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scan parameters</source>
        <extracomment>Scanner settings parameters section header</extracomment>
        <translation>Parametri di analisi</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanner settings</source>
        <extracomment>Scanner settings section header</extracomment>
        <translation>Impostazioni dello scanner</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanning...</source>
        <extracomment>Other scanners in progress</extracomment>
        <translation>Analisi in corso…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Screen Sharing</source>
        <extracomment>VL settings server type - apple</extracomment>
        <translation>Condivisione schermo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Screen Sharing files (*.vncloc)</source>
        <translation>File Condivisione schermo (*.vncloc)</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnection.cpp"/>
        <source>Screen locked by %K</source>
        <extracomment>Curtain message</extracomment>
        <translation>Schermo bloccato da %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Screenshot</source>
        <extracomment>[Desktop] Screenshot - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>Schermata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scroll sensitivity</source>
        <extracomment>[iOS] mouse scroll sensitivity</extracomment>
        <translation>Sensibilità dello scorrimento</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Search servers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Cerca server</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Security</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sicurezza</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Seleziona</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select a key file</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Seleziona un file di chiave</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Select a private key file</source>
        <extracomment>[Qt] SSH Key Dialog - dialog title</extracomment>
        <translation>Seleziona un file di chiave privata</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Select a private key file.</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Selezionare un file di chiave privata.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLServerListTableView.cpp"/>
        <source>Select all</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Select All - server context menu</extracomment>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Select either SSH tunnel or RD gateway</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Selezionare il tunnel SSH o il gateway RD</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select file save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Seleziona la destinazione del file</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Select private key file</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Seleziona il file di chiave privata</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select redirected folder</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Seleziona la cartella reindirizzata</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Seleziona la destinazione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Select security type.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Selezionare il tipo di sicurezza.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Select session</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Seleziona sessione</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Selected: %d</source>
        <extracomment>[qt] Actions panel - label</extracomment>
        <translation>Selezionati: %d</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Send</source>
        <extracomment>[qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Invia</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Invia appunti</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Ctrl+Alt+Del</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Invia Ctrl+Alt+Canc</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Force Quit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Invia Uscita forzata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Send clipboard</source>
        <extracomment>[iOS] send cb action</extracomment>
        <translation>Invia appunti</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Send feedback...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Invia commenti…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Send keyboard events:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Invia eventi della tastiera:</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>Send message</source>
        <extracomment>[Qt] Chat - button</extracomment>
        <translation>Invia messaggio</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Send selected</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Invia selezionati</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Send to remote computer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>Invia al computer remoto</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Sending clipboard...</source>
        <translation>Invio degli appunti…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Sends the raw codes of the pressed keys that work depending on the remote keyboard layout, and also sends all system shortcuts to the remote computer.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Invia i codici grezzi dei tasti premuti, il cui effetto dipende dal layout della tastiera remota, e invia anche tutte le scorciatoie di sistema al computer remoto.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Sent</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Inviato</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Server error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Errore del server</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Server error. Please try connecting again.</source>
        <extracomment>[common] server reporting error</extracomment>
        <translation>Errore del server. Provare a riconnettersi.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Server name</source>
        <extracomment>VL settings name placeholder</extracomment>
        <translation>Nome del server</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Server scaling</source>
        <extracomment>VL settings server scaling | [mobile] Server settings - bool field name | [iOS] Server Scaling</extracomment>
        <translation>Ridimensionamento sul server</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: already running</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servizio: già in esecuzione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: does not exist</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servizio: non esiste</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servizio: esiste già</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: marked for delete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servizio: contrassegnato per l&apos;eliminazione</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Session on display:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Sessione sullo schermo:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Set</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Impostata</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Set master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Imposta password principale</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Settings</source>
        <extracomment>VL settings VNC settings section | RDP section settings | VL settings VLP params section | [Mobile] Server settings - section name | [mobile] RDP section settings | Scanner settings section header | [Qt] Multiviewer Toolbar - settings pulldown | [Qt] Multiviewer settings dialog - title</extracomment>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Settings which affect the performance of your RDP connection</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Impostazioni che influiscono sulle prestazioni della connessione RDP</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Share control with user</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Condividi il controllo con l&apos;utente</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Share the display with %1 and see all actions.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Condividi lo schermo con %1 e vedi tutte le azioni.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Condivisioni</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Condivisioni: annullato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: done (got %d).</source>
        <extracomment>[Desktop] FT Task - event; count</extracomment>
        <translation>Condivisioni: completato (ricevute: %d).</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: error:</source>
        <extracomment>[Desktop] FT Task - event; error follows</extracomment>
        <translation>Condivisioni: errore:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: loading...</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Condivisioni: caricamento…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Sharp</source>
        <extracomment>VLP sharp quality</extracomment>
        <translation>Nitida</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp"/>
        <source>Shift</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Shift</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Shortcut sent to the remote computer.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Scorciatoia inviata al computer remoto.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show OS column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostra colonna SO</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Protocols column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostra colonna Protocolli</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Username column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostra colonna Nome utente</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show chat window when new message arrives</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Mostra la chat all&apos;arrivo di un messaggio</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show computer information</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Mostra informazioni sul computer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Show computer list</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Mostra elenco computer</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show computer list at startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Mostra elenco computer all&apos;avvio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Show connection info</source>
        <extracomment>[iOS] show connection info</extracomment>
        <translation>Mostra informazioni di connessione</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostra pannello dei gruppi</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Show hidden files</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Mostra file nascosti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show icon in tray</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Mostra icona nell&apos;area di notifica</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Show keyboard toolbar</source>
        <extracomment>[Kiosk] droid keyboard toolbar | [Kiosk] ios keyboard toolbar</extracomment>
        <translation>Mostra barra degli strumenti della tastiera</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Show password</source>
        <extracomment>[qt] Password Requester - show password | [qt] RDP Password Requester - show password | [Qt] Password Requester - show password</extracomment>
        <translation>Mostra password</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show user icon</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Mostra icona dell&apos;utente</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Sign in</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Accedi</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Sign in to your Torvane Cloud account first.</source>
        <extracomment>Cloud not logged in</extracomment>
        <translation>Accedi prima al tuo account Torvane Cloud.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Scansione singola</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan release</source>
        <extracomment>linea barcode single scan release</extracomment>
        <translation>Scansione singola al rilascio</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <source>Size</source>
        <extracomment>[qt] File Manager - table header</extracomment>
        <translation>Dimensione</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Skip</source>
        <extracomment>[qt] auth dialog - button</extracomment>
        <translation>Salta</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Skip this version</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Salta questa versione</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Slideshow page delay:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Ritardo della presentazione:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Smart</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Intelligente</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Smart keyboard</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Tastiera intelligente</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Smooth</source>
        <extracomment>VLP smooth quality</extracomment>
        <translation>Uniforme</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Address in use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: indirizzo in uso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: vuoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Host is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: l&apos;host non è attivo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: In progress</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: in corso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: address not available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: indirizzo non disponibile</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: broken pipe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: pipe interrotta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: connection refused</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: connessione rifiutata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: host unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: host non raggiungibile</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: la rete non è attiva</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: rete non raggiungibile</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: non connesso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: operation not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: operazione non supportata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: reset by peer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: reimpostato dal peer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Software keyboard</source>
        <extracomment>VL settings droid keyboard type software</extracomment>
        <translation>Tastiera virtuale</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by OS</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordina per SO</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by address</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordina per indirizzo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by name</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordina per nome</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by online status</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordina per stato in linea</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by protocols</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordina per protocolli</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Spanish</source>
        <extracomment>Spanish keyboard layout</extracomment>
        <translation>Spagnolo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Specify the &apos;byName&apos; parameter.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Specificare il parametro «byName».</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Splitted %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Diviso %dx%d</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Start %K at system startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Avvia %K all&apos;avvio del sistema</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Start Transfer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>Avvia trasferimento</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Start address</source>
        <extracomment>Network range scanner IP address start</extracomment>
        <translation>Indirizzo iniziale</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Start apps</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Avvia app</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Start slideshow</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip | [Qt] Viewer Toolbar - button</extracomment>
        <translation>Avvia presentazione</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Starting recording...</source>
        <extracomment>[common] start record message in viewer</extracomment>
        <translation>Avvio della registrazione…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Starting...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Avvio…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Startup</source>
        <extracomment>VL RDP startup section header</extracomment>
        <translation>Avvio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Startup and console options are only available on Windows Server.</source>
        <extracomment>[Mobile] Server settings - RDP Startup comment | RDP Startup comment</extracomment>
        <translation>Le opzioni di avvio e della console sono disponibili solo in Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Startup program</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Programma di avvio</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats:</source>
        <extracomment>[Desktop] FT Task - event; path follows | [Desktop] FT Task - event; path and stats follows</extracomment>
        <translation>Statistiche:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: %llu items</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistiche: elementi: %llu</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistiche: annullato.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistiche: completato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: error:</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Statistiche: errore:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Status</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Stato</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stop</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>Interrompi</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Stop slideshow</source>
        <extracomment>[Qt] Viewer Toolbar - button</extracomment>
        <translation>Interrompi presentazione</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Store computers:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Archivia computer:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Store thumbnail</source>
        <extracomment>Store screen thumbnail</extracomment>
        <translation>Salva miniatura</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stored</source>
        <extracomment>Scanner type title | [Qt] Main Window - label</extracomment>
        <translation>Salvati</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Stored passwords:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Password salvate:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Support page</source>
        <extracomment>[qt] Main Window - url name in error message; contact us at Torvane forum</extracomment>
        <translation>Pagina di assistenza</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Suspend connection</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Sospendi connessione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Swedish</source>
        <extracomment>Swedish keyboard layout</extracomment>
        <translation>Svedese</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Sync</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sincronizzazione</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Sync Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Sincronizza appunti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize clipboard</source>
        <extracomment>Enable clipboard autosync option</extracomment>
        <translation>Sincronizza appunti</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize while charging</source>
        <extracomment>[Kiosk] linea usb passthrough sync</extracomment>
        <translation>Sincronizza durante la ricarica</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Synchronizing...</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sincronizzazione…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>System proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy di sistema</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>System:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Sistema:</translation>
    </message>
    <message>
        <location filename="../vnc/RFBConnection.cpp"/>
        <source>TLS to the relay</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>TLS fino al relay</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: certificate name mismatch</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: il nome del certificato non corrisponde</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: invalid certificate chain</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: catena di certificati non valida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: negoziazione non riuscita</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: self-signed certificate</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: certificato autofirmato</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Table</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Tabella</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Take complete control</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Prendi il controllo completo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Take screenshot</source>
        <extracomment>[iOS] take screenshot button</extracomment>
        <translation>Acquisisci schermata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Tap with three fingers to exit</source>
        <extracomment>[Kiosk] three finger tap to exit option</extracomment>
        <translation>Tocca con tre dita per uscire</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Tasks</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>Attività</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>The HTTP API settings could not be stored.</source>
        <extracomment>[qt] API Settings Editor - message</extracomment>
        <translation>Impossibile salvare le impostazioni dell&apos;API HTTP.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RD gateway cannot connect to the target server. Check the server hostname and port.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Il gateway RD non riesce a connettersi al server di destinazione. Verificare il nome host e la porta del server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server did not accept the connection&apos;s settings.</source>
        <extracomment>RDP MCS connect failed</extracomment>
        <translation>Il server RDP non ha accettato le impostazioni della connessione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a channel of the connection.</source>
        <extracomment>RDP channel join failed</extracomment>
        <translation>Il server RDP ha rifiutato un canale della connessione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a request of the connection.</source>
        <extracomment>RDP unsupported request</extracomment>
        <translation>Il server RDP ha rifiutato una richiesta della connessione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server requires a security type the viewer does not support.</source>
        <extracomment>RDP unsupported security</extracomment>
        <translation>Il server RDP richiede un tipo di sicurezza che il visualizzatore non supporta.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server sent data that could not be read.</source>
        <extracomment>RDP protocol error</extracomment>
        <translation>Il server RDP ha inviato dati che non è stato possibile leggere.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server&apos;s certificate was rejected.</source>
        <extracomment>RDP certificate rejected</extracomment>
        <translation>Il certificato del server RDP è stato rifiutato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH password of the selected user has expired.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La password SSH dell&apos;utente selezionato è scaduta.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key file cannot be found or decrypted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Il file della chiave privata SSH non è stato trovato o non può essere decifrato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key is not set.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La chiave privata SSH non è impostata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server cannot establish a connection to the destination host.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Il server SSH non riesce a stabilire una connessione con l&apos;host di destinazione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server does not support the selected authentication.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Il server SSH non supporta l&apos;autenticazione selezionata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The TLS connection to the RDP server failed.</source>
        <extracomment>RDP TLS failed</extracomment>
        <translation>La connessione TLS al server RDP non è riuscita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud computer ID is incorrect.</source>
        <extracomment>[GS] wrong computer id</extracomment>
        <translation>L&apos;ID computer Torvane Cloud non è corretto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud relay sent data that could not be read. Please try again later.</source>
        <extracomment>VLP bad relay message</extracomment>
        <translation>Il relay di Torvane Cloud ha inviato dati che non è stato possibile leggere. Riprovare più tardi.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The URL may not change the address or the credentials of a stored server.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>L&apos;URL non può modificare l&apos;indirizzo o le credenziali di un server salvato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server announced a screen too large to show.</source>
        <extracomment>RFB framebuffer too large</extracomment>
        <translation>Il server VNC ha annunciato uno schermo troppo grande per essere visualizzato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server refused the security type the viewer chose.</source>
        <extracomment>RFB VeNCrypt subtype refused</extracomment>
        <translation>Il server VNC ha rifiutato il tipo di sicurezza scelto dal visualizzatore.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server returned invalid data. If the problem persists, disable server scaling.</source>
        <extracomment>[Common] Error description - Apple sent us wrong FB size</extracomment>
        <translation>Il server VNC ha restituito dati non validi. Se il problema persiste, disattivare il ridimensionamento sul server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sends the password only unencrypted, which the connection&apos;s settings do not allow.</source>
        <extracomment>RFB unencrypted password refused</extracomment>
        <translation>Il server VNC invia la password solo non crittografata, cosa che le impostazioni della connessione non consentono.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a color map, which the viewer does not support.</source>
        <extracomment>RFB color map</extracomment>
        <translation>Il server VNC ha inviato una mappa dei colori, che il visualizzatore non supporta.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a message the viewer does not know.</source>
        <extracomment>RFB unknown message</extracomment>
        <translation>Il server VNC ha inviato un messaggio che il visualizzatore non conosce.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is disabled.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>L&apos;account è disattivato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is locked.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>L&apos;account è bloccato.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The active session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Il timer del limite delle sessioni attive sul server è scaduto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The audit log is full or locked.</source>
        <extracomment>[Common] Error description - auth fail (AMT audit log failure)</extracomment>
        <translation>Il registro di controllo è pieno o bloccato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The authentication was cancelled.</source>
        <extracomment>RDP authentication cancelled</extracomment>
        <translation>L&apos;autenticazione è stata annullata.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; cannot be verified back to the root certificate. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Il certificato dell&apos;host «%1» non può essere verificato fino al certificato radice. Continuare?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; has changed since it was last accepted. Someone may be intercepting the connection. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Il certificato dell&apos;host «%1» è cambiato dall&apos;ultima accettazione. Qualcuno potrebbe intercettare la connessione. Continuare?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>The certificate of this server could not be verified.</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Impossibile verificare il certificato di questo server.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>The changes could not be saved.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Impossibile salvare le modifiche.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The client is busy.</source>
        <extracomment>[Common] Error description - auth fail (AMT client busy)</extracomment>
        <translation>Il client è occupato.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The clipboard could not be sent.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Impossibile inviare gli appunti.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The computer is turned off or is not connected to the Internet.</source>
        <extracomment>[GS] target machine offline</extracomment>
        <translation>Il computer è spento o non è connesso a Internet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server failed.</source>
        <extracomment>RDP transport failed</extracomment>
        <translation>La connessione al server RDP non è riuscita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server is not established.</source>
        <extracomment>RDP not connected</extracomment>
        <translation>La connessione al server RDP non è stabilita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection token has expired. Please try again.</source>
        <extracomment>[GS] one-time connect token has expired</extracomment>
        <translation>Il token di connessione è scaduto. Riprovare.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was closed by the remote user.</source>
        <extracomment>[RFB] closed by remote user</extracomment>
        <translation>La connessione è stata chiusa dall&apos;utente remoto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was interrupted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La connessione è stata interrotta.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The console session is locked.</source>
        <extracomment>[Common] VLP console locked</extracomment>
        <translation>La sessione console è bloccata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The credentials are right, but the password must be changed. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (RDP password must change)</extracomment>
        <translation>Le credenziali sono corrette, ma la password deve essere cambiata. Contattare l&apos;amministratore di sistema.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The current password that you entered is wrong.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>La password attuale inserita è errata.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was due to a forced log out initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>La disconnessione è dovuta a una disconnessione forzata avviata da uno strumento di amministrazione sul server in un&apos;altra sessione.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>La disconnessione è stata avviata da uno strumento di amministrazione sul server in un&apos;altra sessione.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server running in the user&apos;s session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>La disconnessione è stata avviata da uno strumento di amministrazione sul server in esecuzione nella sessione dell&apos;utente.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The display driver in the remote session did not report any status within the time allotted for startup.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Il driver video della sessione remota non ha segnalato alcuno stato entro il tempo previsto per l&apos;avvio.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The encrypted data from the remote computer could not be deciphered.</source>
        <extracomment>VLP undecipherable stream</extracomment>
        <translation>Non è stato possibile decifrare i dati cifrati del computer remoto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or directory already exists.</source>
        <extracomment>File exists nresult</extracomment>
        <translation>Il file o la cartella esiste già.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or folder cannot be used: its permissions do not allow it.</source>
        <extracomment>File insufficient permissions nresult</extracomment>
        <translation>Impossibile usare il file o la cartella: le autorizzazioni non lo consentono.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>The gateway settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Le impostazioni del gateway sono valide.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>L&apos;host non è raggiungibile.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host is offline.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>L&apos;host non è in linea.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The hostname cannot be resolved.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Impossibile risolvere il nome host.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The idle session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Il timer del limite delle sessioni inattive sul server è scaduto.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>The keychain file could not be opened. Saved passwords cannot be read, and new passwords will not be saved until the keychain opens again.</source>
        <extracomment>[qt] Keychain - message</extracomment>
        <translation>Impossibile aprire il file del portachiavi. Le password salvate non possono essere lette e le nuove password non verranno salvate finché il portachiavi non si aprirà di nuovo.</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>The latest available version of %K is %K.</source>
        <extracomment>[Common] Updater - label; app name, version</extracomment>
        <translation>L&apos;ultima versione disponibile di %K è %K.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The logon request failed because the trust relationship between this workstation and the primary domain failed.</source>
        <extracomment>[Common] Error description - auth fail (trusted relationship failure)</extracomment>
        <translation>L&apos;accesso non è riuscito perché la relazione di trust tra questa workstation e il dominio primario non è riuscita.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>The mask bits value must be in the range from 8 to 32.</source>
        <extracomment>Network netmask scanner wrong mask bits</extracomment>
        <translation>I bit della maschera devono essere compresi tra 8 e 32.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The master password could not be changed.</source>
        <extracomment>[Qt] Master Password Editor - message</extracomment>
        <translation>Impossibile cambiare la password principale.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>The master password is wrong.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>La password principale è errata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La rete non è raggiungibile.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>The network interface is unavailable.</source>
        <extracomment>Local net scanner no interface message in server list</extracomment>
        <translation>L&apos;interfaccia di rete non è disponibile.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network is down.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La rete non è attiva.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The new passwords that you entered do not match.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>Le nuove password inserite non corrispondono.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The password was changed externally. Please go to the %K settings and enable cloud keychain synchronization again.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>La password è stata modificata altrove. Apri le impostazioni di %K e riattiva la sincronizzazione del portachiavi nel cloud.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>The password you entered is not valid.</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>La password inserita non è valida.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be kept from starting at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Impossibile impedire l&apos;avvio del programma all&apos;avvio del sistema.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be set to start at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Impossibile impostare l&apos;avvio del programma all&apos;avvio del sistema.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The protocol version is not supported.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>La versione del protocollo non è supportata.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy password could not be stored in the keychain.</source>
        <extracomment>[qt] Proxy Settings Editor - message</extracomment>
        <translation>Impossibile salvare la password del proxy nel portachiavi.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy settings are valid.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Le impostazioni del proxy sono valide.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session file is corrupted.</source>
        <extracomment>[common] bad .vlrec</extracomment>
        <translation>Il file della sessione registrata è danneggiato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session was reconnected here.</source>
        <extracomment>VLP reconnect marker</extracomment>
        <translation>La sessione registrata è stata riconnessa qui.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The recording is empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>La registrazione è vuota</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recording is empty.</source>
        <extracomment>[common] no video data in .vlrec</extracomment>
        <translation>La registrazione è vuota.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The remote clipboard could not be received.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Impossibile ricevere gli appunti remoti.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced a screen too large to show.</source>
        <extracomment>VLP display too large</extracomment>
        <translation>Il computer remoto ha annunciato uno schermo troppo grande da visualizzare.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced an application window too large to show.</source>
        <extracomment>RDP RemoteApp window too large</extracomment>
        <translation>Il computer remoto ha annunciato una finestra di applicazione troppo grande per essere mostrata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer authenticated without a key for the encryption.</source>
        <extracomment>VLP no session key</extracomment>
        <translation>Il computer remoto si è autenticato senza una chiave per la crittografia.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer created a graphics surface too large to show.</source>
        <extracomment>RDP surface too large</extracomment>
        <translation>Il computer remoto ha creato una superficie grafica troppo grande per essere mostrata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer did not answer as a VUNE server.</source>
        <extracomment>VLP not a VUNE server</extracomment>
        <translation>Il computer remoto non ha risposto come un server VUNE.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer offered unsafe encryption parameters.</source>
        <extracomment>VLP bad DH parameters</extracomment>
        <translation>Il computer remoto ha offerto parametri di crittografia non sicuri.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a message larger than the session allows.</source>
        <extracomment>VLP frame too large</extracomment>
        <translation>Il computer remoto ha inviato un messaggio più grande di quanto consentito dalla sessione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a picture too large to show.</source>
        <extracomment>VLP picture too large</extracomment>
        <translation>Il computer remoto ha inviato un’immagine troppo grande per essere mostrata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent data with a negative length.</source>
        <extracomment>VLP negative length</extracomment>
        <translation>Il computer remoto ha inviato dati con una lunghezza negativa.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent display information without a size.</source>
        <extracomment>VLP display info without size</extracomment>
        <translation>Il computer remoto ha inviato informazioni sullo schermo senza dimensioni.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer&apos;s video session was lost.</source>
        <extracomment>VLP video session invalid</extracomment>
        <translation>La sessione video del computer remoto è andata persa.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote session changed.</source>
        <extracomment>VLP session changed</extracomment>
        <translation>La sessione remota è cambiata.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>The sandbox bookmark became invalid.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Il segnalibro della sandbox non è più valido.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security exchange with the RDP server failed.</source>
        <extracomment>RDP security failed</extracomment>
        <translation>Lo scambio di sicurezza con il server RDP non è riuscito.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security negotiation with the RDP server failed.</source>
        <extracomment>RDP negotiation failed</extracomment>
        <translation>La negoziazione di sicurezza con il server RDP non è riuscita.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server &apos;%K&apos; was not found.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Il server «%K» non è stato trovato.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server denied the connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Il server ha rifiutato la connessione.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server does not accept saved user credentials and requires that the users enter their credentials for each connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Il server non accetta le credenziali utente salvate e richiede che gli utenti le inseriscano a ogni connessione.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server does not support known security types.</source>
        <extracomment>[Desktop] Init Dialog - Failing if we do not support server offered security</extracomment>
        <translation>Il server non supporta tipi di sicurezza noti.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session because of an error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Il server ha terminato la sessione a causa di un errore.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Il server ha terminato la sessione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server to which you are trying to connect requires NLA authentication. If your operating system is Windows XP, you might need to explicitly enable it.</source>
        <extracomment>[VL] msrdp nla req</extracomment>
        <translation>Il server a cui si sta tentando di connettersi richiede l&apos;autenticazione NLA. Con Windows XP potrebbe essere necessario attivarla esplicitamente.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server&apos;s certificate was not accepted.</source>
        <extracomment>RFB certificate refused</extracomment>
        <translation>Il certificato del server non è stato accettato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service already exists.</source>
        <extracomment>Service exists nresult</extracomment>
        <translation>Il servizio esiste già.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service does not exist.</source>
        <extracomment>Service does not exist nresult</extracomment>
        <translation>Il servizio non esiste.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is already running.</source>
        <extracomment>Service already running nresult</extracomment>
        <translation>Il servizio è già in esecuzione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is marked for deletion.</source>
        <extracomment>Service marked for delete nresult</extracomment>
        <translation>Il servizio è contrassegnato per l&apos;eliminazione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The session was closed.</source>
        <extracomment>VLP graceful close</extracomment>
        <translation>La sessione è stata chiusa.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The sessions limit was reached. There is an existing session on the remote computer.</source>
        <extracomment>[common] Session limit reached</extracomment>
        <translation>È stato raggiunto il limite di sessioni. Esiste già una sessione sul computer remoto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The specified common credentials cannot be used for authentication.</source>
        <extracomment>[Common] Error description - cannot apply common credential</extracomment>
        <translation>Le credenziali comuni indicate non possono essere usate per l&apos;autenticazione.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The user at the remote computer ended the session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>L&apos;utente del computer remoto ha terminato la sessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user cannot connect to the server due to insufficient access privileges.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>L&apos;utente non può connettersi al server per privilegi di accesso insufficienti.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user of the computer failed to respond in a timely manner.</source>
        <extracomment>auth result user did not respond</extracomment>
        <translation>L&apos;utente del computer non ha risposto in tempo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user rejected the Windows UAC prompt.</source>
        <extracomment>[common] user cancelled UAC prompt</extracomment>
        <translation>L&apos;utente ha rifiutato la richiesta UAC di Windows.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update Vantor Quellink Agent to the latest version.</source>
        <extracomment>[GS] old agent</extracomment>
        <translation>La versione di Torvane Vantor Quellink Agent sul computer remoto è obsoleta. Aggiornare Vantor Quellink Agent all&apos;ultima versione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update the agent to the latest version.</source>
        <extracomment>VLP agent too old</extracomment>
        <translation>La versione di Torvane Vantor Quellink Agent sul computer remoto è obsoleta. Aggiornare l&apos;agente all&apos;ultima versione.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The workload is turned off or is not connected to the Internet</source>
        <extracomment>[vantordesktop] target machine offline</extracomment>
        <translation>La postazione è spenta o non è connessa a Internet</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Theming</source>
        <extracomment>RDP enable theming</extracomment>
        <translation>Temi</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>There are no computers in this group yet.</source>
        <extracomment>No computers in group</extracomment>
        <translation>Non ci sono ancora computer in questo gruppo.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>There is no history.</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Nessuna cronologia.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>These computers currently use it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Questi computer lo usano attualmente:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>This computer currently uses it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Questo computer lo usa attualmente:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Timeout</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Timeout</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update Vantor Quellink.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Per connettersi alla versione di Torvane Vantor Quellink Agent sul computer remoto, aggiornare Vantor Quellink.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp"/>
        <source>To search, start typing a word.</source>
        <extracomment>[qt] Main Window - tooltip</extracomment>
        <translation>Per cercare, inizia a digitare una parola.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, log in with your %1 account.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Per inviare messaggi, accedi con il tuo account %1.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, select the computer.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Per inviare messaggi, seleziona il computer.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>To use the specified gateway, update your %1 client.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Per usare il gateway indicato, aggiorna il client %1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.</source>
        <extracomment>[common] policy not deployed</extracomment>
        <translation>Per usare questa funzione, applica alla postazione un piano di gestione remota con la funzione attivata.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>To:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>A:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Too many connections</source>
        <extracomment>[Common] Error description - auth fail (too many connections)</extracomment>
        <translation>Troppe connessioni</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud server error. Please try again later.</source>
        <extracomment>[GS] old client | [GS] wrong request</extracomment>
        <translation>Errore del server Torvane Cloud. Riprovare più tardi.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud servers are under maintenance. Please try again later.</source>
        <extracomment>[GS] no tunnels</extracomment>
        <translation>I server Torvane Cloud sono in manutenzione. Riprovare più tardi.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Torvane Vantor Quellink Agent port</source>
        <extracomment>Agent Port</extracomment>
        <translation>Porta di Torvane Vantor Quellink Agent</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: canceled.</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Trasferimento: annullato.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: completed</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Trasferimento: completato</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: copying file:</source>
        <extracomment>[Desktop] File Oeration - event; name follows</extracomment>
        <translation>Trasferimento: copia del file:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating directory:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Trasferimento: creazione della cartella:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating symlink:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Trasferimento: creazione del collegamento simbolico:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Trasferimento: errore: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: receiving...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Trasferimento: ricezione…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: sending...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Trasferimento: invio…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: unknown operation:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Trasferimento: operazione sconosciuta:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Transfers: %d</source>
        <extracomment>Qt FT Window - status bar</extracomment>
        <translation>Trasferimenti: %d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Trasporto: %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Try to reload the page by selecting a scanner or a group in the sidebar, and then returning to this page. If the problem persists, contact us at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</source>
        <extracomment>[qt] Main Window - web view error label; %1 - link url; %2 - link name (support page, Torvane forum)</extracomment>
        <translation>Ricarica la pagina selezionando uno scanner o un gruppo nella barra laterale e tornando poi a questa pagina. Se il problema persiste, contattaci su &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Turkish</source>
        <extracomment>Turkish keyboard layout</extracomment>
        <translation>Turco</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Type</source>
        <extracomment>VL settings security type | SSH auth type | Scanner type | VLP Authentication</extracomment>
        <translation>Tipo</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListDelegateList.cpp"/>
        <source>Typing...</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>Sta scrivendo…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL %K cannot be opened.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Impossibile aprire l&apos;URL %K.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL error</source>
        <extracomment>[Common] Invalid URL alert - title | Invalid URL - title</extracomment>
        <translation>Errore URL</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>US (ANSI)</source>
        <extracomment>VL settings keyb type ANSI</extracomment>
        <translation>USA (ANSI)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>USB Lightning charge current</source>
        <extracomment>[Kiosk] linea usb charge current</extracomment>
        <translation>Corrente di ricarica USB Lightning</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>UltraVNC</source>
        <extracomment>VL settings server type - ultra</extracomment>
        <translation>UltraVNC</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Unable to write to destination</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Impossibile scrivere nella destinazione</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Unicode</source>
        <extracomment>VL settings Mac/Win keyboard mode unicode | VLP keyboard mode</extracomment>
        <translation>Unicode</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>Unix Login (VeNCrypt)</source>
        <extracomment>VL vencrypt auth</extracomment>
        <translation>Accesso Unix (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Unknown</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] unknown auth</extracomment>
        <translation>Sconosciuto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown Microsoft Remote Desktop component error</source>
        <extracomment>msrdp unknown error</extracomment>
        <translation>Errore sconosciuto del componente Desktop remoto di Microsoft</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown authentication error.</source>
        <extracomment>[common] logon error</extracomment>
        <translation>Errore di autenticazione sconosciuto.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLSettingsFromURL.cpp"/>
        <source>Unknown connection type &apos;%K&apos;</source>
        <extracomment>URL error</extracomment>
        <translation>Tipo di connessione sconosciuto «%K»</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Errore sconosciuto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown server error. Please reconnect from the console.</source>
        <extracomment>[common] unknown server error</extracomment>
        <translation>Errore del server sconosciuto. Riconnettersi dalla console.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Unlock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Sblocca schermo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Unlock remote screen</source>
        <extracomment>[iOS] unlock remote screen</extracomment>
        <translation>Sblocca schermo remoto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported AMT authentication type</source>
        <extracomment>[Common] Error description - auth fail (AMT unsupported)</extracomment>
        <translation>Tipo di autenticazione AMT non supportato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported color depth</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Profondità di colore non supportata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unverified SSH public key</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Chiave pubblica SSH non verificata</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Update</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Update Microsoft Remote Desktop Control to the latest version. For more details, see </source>
        <extracomment>[VL] msrdp old component</extracomment>
        <translation>Aggiornare Microsoft Remote Desktop Control all&apos;ultima versione. Per maggiori dettagli, vedere </translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Update required</source>
        <extracomment>Cloud state</extracomment>
        <translation>Aggiornamento richiesto</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Updater</source>
        <extracomment>[qt] Updater - title</extracomment>
        <translation>Aggiornamenti</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Updates:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Aggiornamenti:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Upload VNC/RDP session information to %K</source>
        <extracomment>[Qt] App Settings - switch; upload to Velmora Hub</extracomment>
        <translation>Invia le sessioni VNC/RDP a %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Immersive mode</source>
        <extracomment>[Kiosk] droid immersive mode</extracomment>
        <translation>Usa modalità immersiva</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Use LAN scanner</source>
        <extracomment>Use LAN scanner | [qt] Main Window - context menu item</extracomment>
        <translation>Usa scanner LAN</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Use SSH tunnel</source>
        <extracomment>Use SSH tunnel</extracomment>
        <translation>Usa tunnel SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Torvane Cloud</source>
        <extracomment>Use cloud selector</extracomment>
        <translation>Usa Torvane Cloud</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use all monitors for the remote session</source>
        <extracomment>VL RDP multi-monitor mode</extracomment>
        <translation>Usa tutti i monitor per la sessione remota</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Use credentials</source>
        <extracomment>[Common] Server Settings - label</extracomment>
        <translation>Usa credenziali</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Use on the other computers</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>Usa sugli altri computer</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Use system settings</source>
        <extracomment>[qt] App Settings Dialog - label; system proxy</extracomment>
        <translation>Usa impostazioni di sistema</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Use the same credentials</source>
        <extracomment>TSG use same credentials | [Qt] App Settings Dialog - checkbox</extracomment>
        <translation>Stesse credenziali</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Use your local keyboard layout and input source to type on the remote computer. The remote computer&apos;s keyboard layout and language settings are ignored. This option might not work in certain situations, for example, in VMware Workstation in VUNE session.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Usa il layout di tastiera e la sorgente di input locali per digitare sul computer remoto. Il layout della tastiera e le impostazioni della lingua del computer remoto vengono ignorati. Questa opzione potrebbe non funzionare in alcune situazioni, ad esempio in VMware Workstation in una sessione VUNE.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Username</source>
        <extracomment>SSH Username | Credential username | VL settings apple username | VL settings ultra username | VL settings plain username | SSH username | RDP username | VL RDP TSG Username | [Common] Common credentials | VLP username | [qt] Computer List Table Mode - header</extracomment>
        <translation>Nome utente</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Username:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Nome utente:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: authentication error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: errore di autenticazione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no logon servers are available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: nessun server di accesso disponibile</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no suitable user session on the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: nessuna sessione utente adatta sul computer remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no user is logged on at the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: nessun utente ha eseguito l&apos;accesso al computer remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no video decoder takes the stream&apos;s format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: nessun decodificatore video supporta il formato del flusso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the account&apos;s restrictions do not allow this logon</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: le restrizioni dell&apos;account non consentono questo accesso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the cloud relay sent a message that is not a rendezvous message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il relay cloud ha inviato un messaggio che non è un messaggio di rendezvous</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the file is not a readable recording</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il file non è una registrazione leggibile</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the recording&apos;s trailer has an unknown format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la coda della registrazione ha un formato sconosciuto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote agent failed to start</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: impossibile avviare l&apos;agente remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not create a new session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il computer remoto non è riuscito a creare una nuova sessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not start capturing its display</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il computer remoto non è riuscito ad avviare l&apos;acquisizione del suo schermo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s console session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la sessione console del computer remoto è bloccata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s session limit was reached</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: è stato raggiunto il limite di sessioni del computer remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user declined the file transfer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: l&apos;utente remoto ha rifiutato il trasferimento di file</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user rejected the elevation prompt</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: l&apos;utente remoto ha rifiutato l&apos;elevazione dei privilegi</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server announced a display larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server ha annunciato uno schermo troppo grande da visualizzare</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server did not answer with a VUNE hello</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server non ha risposto con un saluto VUNE</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server offers no usable authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server non offre alcun tipo di autenticazione utilizzabile</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame larger than the session allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server ha inviato un fotogramma più grande di quanto consenta la sessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame or packet with a negative length</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server ha inviato un frame o un pacchetto con una lunghezza negativa</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a malformed message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server ha inviato un messaggio malformato</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a picture larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server ha inviato un’immagine troppo grande per essere mostrata</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent an unexpected message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il server ha inviato un messaggio inatteso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s display information has no size</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: le informazioni sullo schermo del server non hanno dimensioni</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s encrypted stream does not decipher with the session key</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: il flusso cifrato del server non si decifra con la chiave della sessione</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s key exchange parameters are not safe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: i parametri di scambio di chiavi del server non sono sicuri</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la sessione è scaduta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session has no key to encrypt its stream</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la sessione non ha una chiave per cifrare il flusso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session is being connected again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la sessione viene riconnessa</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the user at the remote computer did not respond</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: l&apos;utente del computer remoto non ha risposto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: too many wrong attempts; try again later</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: troppi tentativi errati; riprovare più tardi</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC</source>
        <extracomment>VNC connection section header | VL settings VNC connection type</extracomment>
        <translation>VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>VNC authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Schema di autenticazione VNC</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC password</source>
        <extracomment>VL settings security vnc password | VL settings vnc password</extracomment>
        <translation>Password VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC port</source>
        <extracomment>Subnet scanner VNC port</extracomment>
        <translation>Porta VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC server type</source>
        <extracomment>VL settings server type</extracomment>
        <translation>Tipo di server VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>VNC settings</source>
        <extracomment>VL settings VNC settings section | [iOS] vnc settings item in settings</extracomment>
        <translation>Impostazioni VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>VNC/Screen Sharing authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Schema di autenticazione VNC/Condivisione schermo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VUNE</source>
        <extracomment>VUNE connection section header | VL settings VUNE connection type</extracomment>
        <translation>VUNE</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>VUNE authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Schema di autenticazione VUNE</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>VUNE formats: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Formati VUNE: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>VUNE settings</source>
        <extracomment>[iOS] rdp settings item in settings</extracomment>
        <translation>Impostazioni VUNE</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Validate gateway</source>
        <extracomment>[qt] Gateway Editor - button</extracomment>
        <translation>Convalida gateway</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <source>Version %1 (%2) %3</source>
        <extracomment>[qt] About Dialog; %1 - version, %2 - build number</extracomment>
        <translation>Versione %1 (%2) %3</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Video</source>
        <extracomment>RDP RemoteFX mode video</extracomment>
        <translation>Video</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video capture failed on the remote workload. Please check latest updates and graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail pipewire</extracomment>
        <translation>La cattura video sulla postazione remota non è riuscita. Verificare che siano installati gli ultimi aggiornamenti e driver grafici.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video capture failed on the remote workload. Please check the latest graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail</extracomment>
        <translation>La cattura video sulla postazione remota non è riuscita. Verificare che siano installati i driver grafici più recenti.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video encoder failed</source>
        <extracomment>VLP video enc fail</extracomment>
        <translation>Codificatore video non riuscito</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>View</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Visualizza</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer</source>
        <extracomment>[iOS] Viewer settings section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>Visualizzatore</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer background color:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Colore di sfondo del visualizzatore:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Vine (OSXvnc)</source>
        <extracomment>VL settings server type - vine</extracomment>
        <translation>Vine (OSXvnc)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Virtual</source>
        <extracomment>VL settings apple display type virtual</extracomment>
        <translation>Virtuale</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Visualize clicks</source>
        <extracomment>[Kiosk] visualize touches option</extracomment>
        <translation>Mostra i clic</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>WARNING!</source>
        <translation>ATTENZIONE!</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH key passphrase</source>
        <translation>In attesa della passphrase della chiave SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH password</source>
        <translation>In attesa della password SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for authentication</source>
        <translation>In attesa dell&apos;autenticazione</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Waiting for network...</source>
        <extracomment>Cloud state</extracomment>
        <translation>In attesa della rete…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Waiting for remote user...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>In attesa dell&apos;utente remoto…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for session selection</source>
        <translation>In attesa della selezione della sessione</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Wake screensaver:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Riattiva salvaschermo:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wallpaper</source>
        <extracomment>RDP enable wallpaper</extracomment>
        <translation>Sfondo</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>We did not find computers matching &apos;%1&apos;.</source>
        <extracomment>No computers found in scanner while searching</extracomment>
        <translation>Nessun computer corrisponde a «%1».</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When connected use:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Dopo la connessione usa:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When controlling:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Durante il controllo:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When maximized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Se ingrandito:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When minimized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Se ridotto a icona:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the mouse is over the focused window</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Quando il mouse è sulla finestra attiva</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the window is focused</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Quando la finestra è attiva</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp"/>
        <source>Win</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Win</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Window</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Finestra</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Windows</source>
        <extracomment>VL settings host os - windows</extracomment>
        <translation>Windows</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Windows login</source>
        <extracomment>VL settings ultra username placeholder</extracomment>
        <translation>Accesso Windows</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Windows password</source>
        <extracomment>VL settings ultra password placeholder</extracomment>
        <translation>Password Windows</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Windows/Linux - VUNE</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Windows/Linux - VUNE</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>With access code</source>
        <extracomment>[qt] vlp auth access code</extracomment>
        <translation>Con codice di accesso</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>With remote workload credentials</source>
        <extracomment>[qt] vlp auth system logon</extracomment>
        <translation>Con le credenziali del computer remoto</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Without security</source>
        <extracomment>[qt] vlp auth no pass</extracomment>
        <translation>Senza sicurezza</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Working directory</source>
        <extracomment>RDP shell work dir | VL RDP remote app workdir</extracomment>
        <translation>Cartella di lavoro</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Write verbose logs</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Scrivi registri dettagliati</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong AMT port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Porta AMT errata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong GS session</source>
        <extracomment>[GS] wrong session</extracomment>
        <translation>Sessione GS errata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong RDP port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Porta RDP errata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong SSH port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Porta SSH errata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong VNC port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Porta VNC errata</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong access code</source>
        <extracomment>[GS] wrong access code</extracomment>
        <translation>Codice di accesso errato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong computer ID or access code</source>
        <extracomment>[GS] wrong computer ID or access code</extracomment>
        <translation>ID computer o codice di accesso errato</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Wrong login</source>
        <extracomment>Cloud state</extracomment>
        <translation>Accesso errato</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong security type</source>
        <extracomment>[Common] Error description - auth fail (wrong security)</extracomment>
        <translation>Tipo di sicurezza errato</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Yes</source>
        <extracomment>[qt] Quit - button | Using agent in Cloud | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Sì</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListModel.cpp"/>
        <source>You</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>Tu</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>You already have %1 cloud keychain activated on other devices. Enter the current password.</source>
        <extracomment>[qt] Keychain Password Dialog - label; Velmora cloud keychain</extracomment>
        <translation>Hai già attivato il portachiavi cloud di %1 su altri dispositivi. Inserisci la password attuale.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>You are using a newer version of the %K keychain on your other device(s). Please upgrade %K.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>Sugli altri dispositivi stai usando una versione più recente del portachiavi %K. Aggiorna %K.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You are using an old version; please upgrade.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Stai usando una versione vecchia; aggiornala.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use RD gateway if the SSH tunnel is disabled.</source>
        <extracomment>TSG disabled</extracomment>
        <translation>Il gateway RD può essere usato solo se il tunnel SSH è disattivato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use SSH tunnel if the RD gateway is disabled.</source>
        <extracomment>SSH disabled</extracomment>
        <translation>Il tunnel SSH può essere usato solo se il gateway RD è disattivato.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You cannot control your own screen.</source>
        <extracomment>[RFB] connecting to itself</extracomment>
        <translation>Non puoi controllare il tuo stesso schermo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You have entered wrong authentication data too many times. Try again later.</source>
        <extracomment>[Common] VLP time ban</extracomment>
        <translation>Hai inserito dati di autenticazione errati troppe volte. Riprova più tardi.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <source>You have several connections in progress. Are you sure you want to quit?</source>
        <extracomment>[qt] Quit - question</extracomment>
        <translation>Ci sono diverse connessioni in corso. Uscire davvero?</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You must be in the Trusted users list to access a computer.</source>
        <extracomment>VLP user not trusted</extracomment>
        <translation>Per accedere a un computer devi essere nell&apos;elenco degli utenti fidati.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You were disconnected due to inactivity. You can configure the idle timeout in the application settings.</source>
        <extracomment>[common] idle time limit</extracomment>
        <translation>Sei stato disconnesso per inattività. Puoi configurare il timeout di inattività nelle impostazioni dell&apos;applicazione.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You will keep the credentials you have on your device and delete the credentials from the cloud. Do you want to continue?</source>
        <extracomment>[qt] App Settings Dialog - message box text</extracomment>
        <translation>Manterrai le credenziali presenti sul dispositivo e quelle nel cloud verranno eliminate. Continuare?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>You will transfer a large amount of data (%K).</source>
        <extracomment>[Desktop] FT - large files alert; size string</extracomment>
        <translation>Stai per trasferire una grande quantità di dati (%K).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your connection session has expired. Please reconnect from the console.</source>
        <extracomment>[common] one time token expired</extracomment>
        <translation>La sessione di connessione è scaduta. Riconnettersi dalla console.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Your data was successfully imported!</source>
        <translation>I dati sono stati importati!</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your file transfer request was declined.</source>
        <extracomment>[Common] Error description - auth fail (FT declined)</extracomment>
        <translation>La richiesta di trasferimento file è stata rifiutata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your password has expired.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>La password è scaduta.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Your request was declined.</source>
        <extracomment>[qt] Init Dialog - Session select declined</extracomment>
        <translation>La richiesta è stata rifiutata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your screen sharing request was declined.</source>
        <extracomment>[Common] Error description - auth fail (screen sharing declined)</extracomment>
        <translation>La richiesta di condivisione dello schermo è stata rifiutata.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your session was disconnected by the user.</source>
        <extracomment>[Common] user disconnected remote session.</extracomment>
        <translation>La sessione è stata disconnessa dall&apos;utente.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Your stored passwords will be reset. Do you want to proceed?</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Le password salvate verranno reimpostate. Procedere?</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>ZLib error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Errore ZLib</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcherEntries.cpp"/>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Zezor Evizov</source>
        <extracomment>Scanner type title | [qt] Main Window - label</extracomment>
        <translation>Zezor Evizov</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Zlib buf error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Errore del buffer Zlib</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Zoom to 1:1</source>
        <extracomment>[iOS] zoom 1:1 button</extracomment>
        <translation>Zoom 1:1</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>access code</source>
        <extracomment>access code prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>codice di accesso</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>address</source>
        <extracomment>address prompt | Network range scanner starting IP address prompt | Network range scanner ending IP address prompt | Network address scanner IP or hostname prompt | Network mask scanner address prompt</extracomment>
        <translation>indirizzo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>ask if needed</source>
        <extracomment>VL settings password placeholder</extracomment>
        <translation>chiedi se necessario</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to control</source>
        <extracomment>[qt] auth ask for control</extracomment>
        <translation>chiedendo di controllare</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to observe</source>
        <extracomment>[qt] auth ask for observe</extracomment>
        <translation>chiedendo di osservare</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>computer ID</source>
        <extracomment>Agent Machine UID prompt</extracomment>
        <translation>ID computer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>domain (optional)</source>
        <extracomment>RDP section settings</extracomment>
        <translation>dominio (facoltativo)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>enter name</source>
        <extracomment>Netscanner category name placeholder</extracomment>
        <translation>inserire il nome</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter password</source>
        <extracomment>VLP username</extracomment>
        <translation>inserire la password</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter username</source>
        <extracomment>VLP username</extracomment>
        <translation>inserire il nome utente</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>error: %s</source>
        <extracomment>[Desktop] FT Task - progress string; path precedes</extracomment>
        <translation>errore: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>files: %llu, folders: %llu; total bytes: %llu.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>file: %llu, cartelle: %llu; byte totali: %llu.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>height</source>
        <extracomment>RDP section settings</extracomment>
        <translation>altezza</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>hours</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>ore</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>iDynamo protocol</source>
        <extracomment>[Kiosk] magtek iDynamo protocol string</extracomment>
        <translation>protocollo iDynamo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>local</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>locale</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>macOS</source>
        <extracomment>VL settings host os - macOS</extracomment>
        <translation>macOS</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>macOS login</source>
        <extracomment>VL settings apple username placeholder</extracomment>
        <translation>accesso macOS</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>macOS login (Apple only)</source>
        <extracomment>VL settings security apple DH</extracomment>
        <translation>Accesso macOS (solo Apple)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>macOS password</source>
        <extracomment>VL settings apple password placeholder</extracomment>
        <translation>password macOS</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>mask bits</source>
        <extracomment>Network mask scanner mask bits prompt</extracomment>
        <translation>bit della maschera</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>minutes</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>minuti</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>name</source>
        <extracomment>name prompt</extracomment>
        <translation>nome</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>normal</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>normale</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>of</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>di</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>optional</source>
        <extracomment>optional domain prompt | Username prompt | Notes prompt</extracomment>
        <translation>facoltativo</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>passphrase</source>
        <extracomment>ssh tunnel passphrase prompt</extracomment>
        <translation>passphrase</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>password</source>
        <extracomment>password prompt | VL settings plain password placeholder | ssh tunnel password prompt | RDP section settings | [Kiosk] master password prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>password</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>remaining</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>rimanenti</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>remote</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>remoto</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>required</source>
        <extracomment>SSH Username prompt | [Qt] App Settings Dialog - placeholder</extracomment>
        <translation>obbligatorio</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>seconds</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>secondi</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>forte</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>to</source>
        <extracomment>[Desktop] FT Task - event; (renaming x) to (y)</extracomment>
        <translation>in</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>unavailable</source>
        <extracomment>Local net iface is not available</extracomment>
        <translation>non disponibile</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>username</source>
        <extracomment>username prompt | VL settings plain username placeholder | RDP section settings</extracomment>
        <translation>nome utente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>molto forte</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>molto debole</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>debole</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>width</source>
        <extracomment>RDP section settings</extracomment>
        <translation>larghezza</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Unix login (VeNCrypt)</source>
        <extracomment>[qt] auth VeNCrypt</extracomment>
        <translation>con accesso Unix (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with VNC password</source>
        <extracomment>[qt] vnc auth password</extracomment>
        <translation>con password VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Windows logon</source>
        <extracomment>[qt] auth ultra MS logon</extracomment>
        <translation>con accesso Windows</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with macOS login</source>
        <extracomment>[qt] auth mac login</extracomment>
        <translation>con accesso macOS</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>without security</source>
        <extracomment>[qt] vnc auth no pass</extracomment>
        <translation>senza sicurezza</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>x11vnc</source>
        <extracomment>VL settings server type - x11vnc</extracomment>
        <translation>x11vnc</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <source>© %1. All rights reserved.</source>
        <extracomment>[qt] About Dialog - notice</extracomment>
        <translation>© %1. Tutti i diritti riservati.</translation>
    </message>
</context>
</TS>
