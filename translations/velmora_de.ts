<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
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
        <translation>%1 – Computerliste</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLChatWindowController.cpp"/>
        <source>%1 Chat</source>
        <extracomment>[Qt] Chat - window title</extracomment>
        <translation>%1-Chat</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 Error</source>
        <extracomment>[qt] Updater - error title</extracomment>
        <translation>%1-Fehler</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 Master Password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>%1-Master-Passwort</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 for Linux</source>
        <extracomment>[qt] About Dialog - label | [qt] Updater - application name</extracomment>
        <translation>%1 für Linux</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 from %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway</source>
        <extracomment>[qt] Gateway Editor - title; Velmora Gateway</extracomment>
        <translation>%1-Gateway</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway cannot be connected. Check the network connectivity.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Keine Verbindung zum %1-Gateway. Prüfen Sie die Netzwerkverbindung.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>%1-Gateway-Fehler. Prüfen Sie, ob die URL des %1-Gateways stimmt.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>%1 is currently using the display on &quot;%2&quot;</source>
        <extracomment>[qt] Session Selector - label; %1 - username, %2 - computer name</extracomment>
        <translation>%1 verwendet gerade den Bildschirm an „%2“</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 is password-protected. Enter the master password:</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>%1 ist passwortgeschützt. Geben Sie das Master-Passwort ein:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>%1 keychain password</source>
        <translation>Passwort des %1-Schlüsselbunds</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>%1 master password</source>
        <extracomment>[Qt] Master Password Editor - dialog title</extracomment>
        <translation>%1-Master-Passwort</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 of %2</source>
        <extracomment>FT Window - status text; % - size in kbytes</extracomment>
        <translation>%1 von %2</translation>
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
        <translation>%1 an %2</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>%1 will be asked to grant permission and will be able to see all your actions on the workload.</source>
        <extracomment>[Qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>%1 wird um Erlaubnis gebeten und kann alle Ihre Aktionen auf dem Arbeitsplatz sehen.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtMultiViewer.cpp"/>
        <source>%K - Observing (%d)</source>
        <extracomment>[qt] Multiviewer - window title</extracomment>
        <translation>%K – Beobachten (%d)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>%K HTTP API</source>
        <extracomment>[qt] API Settings Editor - title</extracomment>
        <translation>%K-HTTP-API</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>%K Keychain</source>
        <extracomment>Alert - title</extracomment>
        <translation>%K-Schlüsselbund</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>%K Recording (*.vrec)</source>
        <translation>%K-Aufzeichnung (*.vrec)</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K is up to date</source>
        <extracomment>[Common] Updater - title; app name</extracomment>
        <translation>%K ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K keychain:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>%K-Schlüsselbund:</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K of %K</source>
        <extracomment>[Common] Updater - size description template; X of Y bytes</extracomment>
        <translation>%K von %K</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K preferences</source>
        <extracomment>[Qt] App Advanced Settings - dialog title | [Qt] App Settings - dialog title</extracomment>
        <translation>%K-Einstellungen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>%K recording</source>
        <extracomment>[Desktop] Recording save panel - file filter; product name</extracomment>
        <translation>%K-Aufzeichnung</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>%K uses separate storage for each account. You can import computers and settings from the legacy storage by using the File &gt; Import legacy storage menu. If you want to import them now, click Import.</source>
        <extracomment>[Desktop] Storage Dialog - label</extracomment>
        <translation>%K verwendet für jedes Konto einen eigenen Speicher. Computer und Einstellungen aus dem alten Speicher können Sie über das Menü Datei &gt; Alten Speicher importieren übernehmen. Wenn Sie sie jetzt importieren möchten, klicken Sie auf Importieren.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%s %s is currently the latest available version.</source>
        <extracomment>[qt] Updater - up to date</extracomment>
        <translation>%s %s ist die neueste verfügbare Version.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>(%llu items)</source>
        <extracomment>[Desktop] FT Task - items count</extracomment>
        <translation>(Elemente: %llu)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>(0/0) - none</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>(0/0) – keine</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>0.00 MB of 0.00MB - 0.00 KB/s 0 minutes remaining</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>0,00 MB von 0,00 MB – 0,00 KB/s, 0 Minuten verbleibend</translation>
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
        <translation>16 Bit</translation>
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
        <translation>32 Bit</translation>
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
        <translation>8 Bit</translation>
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
        <translation>&lt;kein Host&gt;</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>A Remote Desktop application is open on to which you are trying to connect.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Auf dem Computer, mit dem Sie sich verbinden möchten, ist eine Remotedesktop-Anwendung geöffnet.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>A file transfer is in progress</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>Eine Dateiübertragung läuft</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>A new version is available: </source>
        <extracomment>[qt] Updater - new version</extracomment>
        <translation>Eine neue Version ist verfügbar: </translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC per packet, fixed IV, no MAC</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>AES-128-CBC je Paket, fester IV, kein MAC</translation>
    </message>
    <message>
        <location filename="../vnc/RFBConnection.cpp"/>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC, one chain from a zero IV</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>AES-128-CBC, eine Kette ab Null-IV</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>About</source>
        <extracomment>[Qt] App Settings - about button</extracomment>
        <translation>Über</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>About %1</source>
        <extracomment>[qt] About Dialog - title | [Qt] Main Window - menu item</extracomment>
        <translation>Über %1</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <source>Accept</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Annehmen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Access Code</source>
        <extracomment>Access code</extracomment>
        <translation>Zugangscode</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Access code</source>
        <extracomment>VLP auth access code | Access code | [Mobile] Server settings - text field name</extracomment>
        <translation>Zugangscode</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Access denied</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Account</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Konto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Account restriction</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Kontoeinschränkung</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Actions</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Desktop] Hub Page Window - window title | [qt] File Transfer - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Aktionen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Active</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Aktiv</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Adaptive</source>
        <extracomment>VL settings apple quality level adaptive</extracomment>
        <translation>Adaptiv</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add</source>
        <extracomment>[Qt] App Settings Dialog - button | [Qt] Group editor - label</extracomment>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add new group:</source>
        <extracomment>[Qt] Group editor - label</extracomment>
        <translation>Neue Gruppe hinzufügen:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Address</source>
        <extracomment>[Qt] Multiviewer settings dialog - combobox value | [qt] Computer List Table Mode - header</extracomment>
        <translation>Adresse</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Address:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Adresse:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Advanced</source>
        <extracomment>[Mobile] Server settings - section name | VL RDP advanced section header</extracomment>
        <translation>Erweitert</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLServerList.cpp"/>
        <source>All computers</source>
        <extracomment>All computers scanner</extracomment>
        <translation>Alle Computer</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>All data (slower)</source>
        <extracomment>Apple encrypt mode all data</extracomment>
        <translation>Alle Daten (langsamer)</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>All files</source>
        <extracomment>RDP disk redirection all disks</extracomment>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>All shares</source>
        <extracomment>[Desktop] FT - shares selector</extracomment>
        <translation>Alle Freigaben</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>All your stored passwords will be reset.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>Alle gespeicherten Passwörter werden zurückgesetzt.</translation>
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
        <translation>Beim Prüfen Ihres Passworts ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Apply to all select session requests</source>
        <extracomment>[qt] Session Selector - checkbox</extracomment>
        <translation>Auf alle Anfragen zur Sitzungsauswahl anwenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Arabic</source>
        <extracomment>Arabic keyboard layout</extracomment>
        <translation>Arabisch</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Are you sure you want to end this session? If you end the session now, the current file transfers will be cancelled.</source>
        <extracomment>[qt] File Transfer - message box text</extracomment>
        <translation>Möchten Sie diese Sitzung wirklich beenden? Wenn Sie die Sitzung jetzt beenden, werden die laufenden Dateiübertragungen abgebrochen.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Ask for confirmation when closing a viewer</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Vor dem Schließen eines Viewers nachfragen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Ask for master password to show toolbar</source>
        <extracomment>[Kiosk] ios keyboard toolbar</extracomment>
        <translation>Für die Werkzeugleiste nach dem Master-Passwort fragen</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask for permission to transfer files</source>
        <extracomment>[qt] vlp auth ask for ft</extracomment>
        <translation>Um Erlaubnis zur Dateiübertragung bitten</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Ask if needed</source>
        <extracomment>VL settings security ask on connect | VLP auth ask if needed</extracomment>
        <translation>Bei Bedarf fragen</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to control</source>
        <extracomment>[qt] vlp auth ask for control</extracomment>
        <translation>Um Erlaubnis zum Steuern bitten</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to observe</source>
        <extracomment>[qt] vlp auth ask for observe</extracomment>
        <translation>Um Erlaubnis zum Beobachten bitten</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Asking for the remote clipboard...</source>
        <translation>Entfernte Zwischenablage wird angefordert …</translation>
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
        <translation>Audiowiedergabe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Audio recording</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>Audioaufnahme</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <source>Authenticating...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string</extracomment>
        <translation>Authentifizierung …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Authentication</source>
        <extracomment>[qt] Init Dialog - label | SSH Server Auth section | VL settings section server auth | RDP connection section header | VLP settings section auth | VL settings section RDP auth | [Mobile] Server settings - section name | [Qt] App Settings Dialog - label</extracomment>
        <translation>Authentifizierung</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Authentication failed</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Authentifizierung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check if the common credentials are valid.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Authentifizierung fehlgeschlagen. Prüfen Sie, ob die gemeinsamen Anmeldedaten gültig sind.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check the validity of the credentials.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Authentifizierung fehlgeschlagen. Prüfen Sie die Anmeldedaten.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Authentication type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Authentifizierungsart:</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto</source>
        <extracomment>Auto scale | RDP perf profile auto | VL settings host os - auto | VL settings droid keyboard type autodetect | VL RDP performance auto</extracomment>
        <translation>Automatisch</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto reconnect</source>
        <extracomment>[Kiosk] auto reconnect</extracomment>
        <translation>Automatisch neu verbinden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Autodetect</source>
        <extracomment>VL settings server type - auto</extracomment>
        <translation>Automatisch erkennen</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Autofit</source>
        <extracomment>RDP desktop size profile autofit</extracomment>
        <translation>Automatisch anpassen</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Automatic</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Automatisch</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Automatically synchronize clipboard</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Zwischenablage automatisch abgleichen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Back</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Zurück</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Bad descriptor</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Ungültiger Deskriptor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Balanced</source>
        <extracomment>VLP balanced quality</extracomment>
        <translation>Ausgewogen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Barcode scan</source>
        <extracomment>[Kiosk] linea barcode scan mode</extracomment>
        <translation>Barcode-Scan</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic computer parameters</source>
        <extracomment>VL settings connection section hint</extracomment>
        <translation>Grundlegende Computerparameter</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic connection settings</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Grundlegende Verbindungseinstellungen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Belgian</source>
        <extracomment>Belgian keyboard layout</extracomment>
        <translation>Belgisch</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Black</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Schwarz</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Black &amp; white</source>
        <extracomment>VL settings apple quality level lowest</extracomment>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Bluetooth mouse</source>
        <extracomment>[iOS] Swiftpoint mouse settings section header</extracomment>
        <translation>Bluetooth-Maus</translation>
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
        <translation>Alle nach vorne bringen</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Broadband</source>
        <extracomment>RDP perf profile broadband | VL RDP performance broadband</extracomment>
        <translation>Breitband</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Lokal durchsuchen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Durchsuchen:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Durchsuchen: abgebrochen.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: close error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Durchsuchen: Fehler beim Schließen: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: directory is empty</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Durchsuchen: Ordner ist leer</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: done, got %llu item(s).</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Durchsuchen: fertig, Elemente: %llu.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Durchsuchen: Fehler: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: open error: %s</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Durchsuchen: Fehler beim Öffnen: %s</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Buffer full</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Puffer voll</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Bypass for local IP addresses</source>
        <extracomment>[Qt] App Settings Dialog - checkbox</extracomment>
        <translation>Nicht für lokale IPs</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Bypass for local addresses</source>
        <extracomment>TSG bypass local</extracomment>
        <translation>Für lokale Adressen umgehen</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Bytes in/out:</source>
        <extracomment>Connection info str</extracomment>
        <translation>Bytes ein/aus:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Calculating size...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Größe wird berechnet …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/requesters/VLStringRequester.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>Cancel</source>
        <extracomment>clipboard download dialog cancel button text - qt | [Qt] App Settings Dialog - message box button | [Qt] Confirmation button | [Qt] SSH Key Dialog - button | [Qt] Cancel button in server settings</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Cancel all</source>
        <extracomment>[qt auth dialog - button]</extracomment>
        <translation>Alle abbrechen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Canceled</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Desktop] FT Task - progress string</extracomment>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Cancelled</source>
        <extracomment>[Desktop] MultiViewer - item status string | FT Window - session status</extracomment>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Category</source>
        <extracomment>VL settings category</extracomment>
        <translation>Kategorie</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>Zertifikat</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Change master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Master-Passwort ändern</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Change password</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Changing session...</source>
        <extracomment>Changing session...</extracomment>
        <translation>Sitzung wird gewechselt …</translation>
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
        <translation>Felder prüfen:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <source>Check for updates</source>
        <extracomment>[Qt] App Advanced Settings - checkbox</extracomment>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Check for updates...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nach Updates suchen …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Check proxy</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Proxy prüfen</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Checking</source>
        <extracomment>[Common] Updater - title</extracomment>
        <translation>Prüfen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Checking...</source>
        <extracomment>[qt] Gateway Editor - label | [qt] App Settings Dialog - label</extracomment>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Clear</source>
        <extracomment>FT Window - button</extracomment>
        <translation>Leeren</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Clear finished</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>Abgeschlossene entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Clear history</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Click sound</source>
        <extracomment>[Kiosk] click sound option</extracomment>
        <translation>Klickgeräusch</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard received.</source>
        <translation>Zwischenablage empfangen.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard sent.</source>
        <translation>Zwischenablage gesendet.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard transfer</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Übertragung der Zwischenablage</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Zwischenablage:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Close</source>
        <extracomment>[qt] Init Dialog - button | [qt] About Dialog - button | [qt] Auth Dialog - button | [qt] File Transfer - alert button</extracomment>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Close viewer</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>Viewer schließen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Close when idle:</source>
        <extracomment>[qt] App Settings Dialog - label; close viewer after a period of inactivity</extracomment>
        <translation>Bei Inaktivität schließen:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Close window</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Cloud Login</source>
        <translation>Cloud-Anmeldung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud connections are disabled by group policy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Cloud-Verbindungen sind durch eine Gruppenrichtlinie deaktiviert</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Cloud connections are disabled by group policy.</source>
        <extracomment>[common] cloud disabled policy enforced</extracomment>
        <translation>Cloud-Verbindungen sind durch eine Gruppenrichtlinie deaktiviert.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Cloud connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Cloud-Verbindungen:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Cloud credentials storage is disabled.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Die Speicherung von Anmeldedaten in der Cloud ist deaktiviert.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Cloud-Serverfehler</translation>
    </message>
    <message>
        <location filename="../app/webapi/VLWebAPISwitch.cpp"/>
        <source>Cloud storage error</source>
        <extracomment>Alert - title</extracomment>
        <translation>Cloud-Speicherfehler</translation>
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
        <translation>Farbtiefe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Columns</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Spalten</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined</source>
        <extracomment>Combined display</extracomment>
        <translation>Kombiniert</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Combined %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Kombiniert %dx%d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined: %dx%d</source>
        <extracomment>Apple display selector</extracomment>
        <translation>Kombiniert: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Command line</source>
        <extracomment>VL RDP remote app cmdline</extracomment>
        <translation>Befehlszeile</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Comment:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Compression</source>
        <extracomment>VL RDP compression</extracomment>
        <translation>Komprimierung</translation>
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
        <translation>Computer-ID</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Computer address</source>
        <extracomment>VL settings address placeholder</extracomment>
        <translation>Computeradresse</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Computer information:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Computerinformationen:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Computer list:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Computerliste:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>Computer settings</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Computereinstellungen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Configure</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Konfigurieren</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Confirm Required</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Bestätigung erforderlich</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Confirm new password:</source>
        <extracomment>[Qt] Master Password Editor - label</extracomment>
        <translation>Neues Passwort bestätigen:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Confirm password:</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Passwort bestätigen:</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Confirm required</source>
        <extracomment>Cloud state</extracomment>
        <translation>Bestätigung erforderlich</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Connect</source>
        <extracomment>[qt] Init Dialog - button | [qt] Main Window - button | [qt] Tray Menu - menu item</extracomment>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Control mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Im Steuermodus verbinden</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Curtain mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Im Vorhangmodus verbinden</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Observe mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Im Beobachtungsmodus verbinden</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <source>Connect:</source>
        <extracomment>[qt] Password Requester - label</extracomment>
        <translation>Verbinden:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Connected computers cannot be removed. Disconnect the computer, and then try removing it again.</source>
        <translation>Verbundene Computer können nicht entfernt werden. Trennen Sie die Verbindung zum Computer und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connecting to itself is prohibited.</source>
        <extracomment>[Common] Error description - auth fail (connect to itself)</extracomment>
        <translation>Eine Verbindung zum eigenen Computer ist nicht erlaubt.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Connecting...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string | Cloud state</extracomment>
        <translation>Verbindung wird hergestellt …</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Connection</source>
        <extracomment>VL settings connection section header | VL settings groups section | VLP section settings</extracomment>
        <translation>Verbindung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection are disabled by team administrator.</source>
        <extracomment>[vantordesktop] conn disabled by team admin on hub</extracomment>
        <translation>Verbindungen sind vom Teamadministrator deaktiviert.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection cannot be established. Please reconnect from the console.</source>
        <extracomment>[vantordesktop] broken connection</extracomment>
        <translation>Die Verbindung kann nicht hergestellt werden. Verbinden Sie sich erneut über die Konsole.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection error</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection refused</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection reset by peer</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Verbindung von der Gegenstelle zurückgesetzt</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Connection settings</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Verbindungseinstellungen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection timeout</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Zeitüberschreitung der Verbindung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [VLP] rdp relay fail</extracomment>
        <translation>Keine Verbindung zum Remotedesktopdienst. Stellen Sie sicher, dass der Dienst auf dem Arbeitsplatz aktiviert ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote Screen Sharing service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[VLP] vnc relay fail</extracomment>
        <translation>Keine Verbindung zum entfernten Bildschirmfreigabedienst. Stellen Sie sicher, dass der Dienst auf dem Arbeitsplatz aktiviert ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote service cannot be established. Ensure that VNC or RDP are enabled on the computer.</source>
        <extracomment>[VLP] relay fail</extracomment>
        <translation>Keine Verbindung zum entfernten Dienst. Stellen Sie sicher, dass VNC oder RDP auf dem Computer aktiviert ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Connection type</source>
        <extracomment>VL settings connection type</extracomment>
        <translation>Verbindungstyp</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Verbindungen:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Console session</source>
        <extracomment>RDP console session</extracomment>
        <translation>Konsolensitzung</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Contact the Support team...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Support kontaktieren …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Continue editing</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Weiter bearbeiten</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Control</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Steuern</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Control mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Steuermodus</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListTableView.cpp"/>
        <source>Copy</source>
        <extracomment>[Qt] Chat - context menu</extracomment>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerOverlays.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Copy to clipboard</source>
        <extracomment>[qt] Viewer - connection info | [qt] File Transfer - alert button</extracomment>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create</source>
        <extracomment>[qt] File Manager - dialog button label</extracomment>
        <translation>Erstellen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create Folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Ordner erstellen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Ordner erstellen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Ordner erstellen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create local directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Lokalen Ordner erstellen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Create new session</source>
        <extracomment>[Desktop] Init Dialog - button</extracomment>
        <translation>Neue Sitzung erstellen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Create the password which will encrypt all your credentials.
You will need to enter this password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Legen Sie das Passwort fest, mit dem alle Ihre Anmeldedaten verschlüsselt werden.
Sie müssen dieses Passwort auf jedem Gerät eingeben, mit dem die Anmeldedaten abgeglichen werden.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Erstellen:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Erstellen: abgebrochen.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Erstellen: fertig</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Erstellen: Fehler: %s</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Credentials</source>
        <extracomment>Credential section | [qt] App Settings Dialog - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Anmeldedaten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Credentials are valid, but your account has authentication restrictions. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (auth restriction)</extracomment>
        <translation>Die Anmeldedaten sind gültig, aber für Ihr Konto gelten Anmeldeeinschränkungen. Wenden Sie sich an Ihren Systemadministrator.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Credentials synchronized with cloud.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Anmeldedaten mit der Cloud abgeglichen.</translation>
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
        <translation>Aktuelles Passwort:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Currently, there are no available logon servers to check the user authentication.
If the computer is in a domain, check the availability of the domain controller.</source>
        <extracomment>[common] No logon servers</extracomment>
        <translation>Zurzeit ist kein Anmeldeserver verfügbar, um die Benutzerauthentifizierung zu prüfen.
Wenn der Computer zu einer Domäne gehört, prüfen Sie, ob der Domänencontroller erreichbar ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor blinking</source>
        <extracomment>RDP enable cursor settings</extracomment>
        <translation>Blinkender Cursor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor scale</source>
        <extracomment>[iOS] cursor size</extracomment>
        <translation>Cursorgröße</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor shadow</source>
        <extracomment>RDP enable cursor shadow</extracomment>
        <translation>Cursorschatten</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Curtain</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Vorhang</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Curtain mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Vorhangmodus</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Custom</source>
        <extracomment>RDP desktop size custom | RDP perf profile custom | VL RDP desktop size | VL RDP performance custom | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom HTTPS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>Eigener HTTPS-Proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom HTTPS Proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Eigener HTTPS-Proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom SOCKS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>Eigener SOCKS-Proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom SOCKS5 proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Eigener SOCKS5-Proxy</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Custom folder</source>
        <extracomment>RDP disk redirection custom folder</extracomment>
        <translation>Eigener Ordner</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Czech</source>
        <extracomment>Czech keyboard layout</extracomment>
        <translation>Tschechisch</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Danish</source>
        <extracomment>Danish keyboard layout</extracomment>
        <translation>Dänisch</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date created</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Erstellt am</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date modified</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Geändert am</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Decoder internal error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Interner Decoderfehler</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Default</source>
        <extracomment>[qt] Entry editor - port | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>Standard</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Qt] File Manager - button | [qt] Delete - scanner context menu | [Desktop] FT Task - name; path follows | [Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Löschen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete cloud keychain</source>
        <extracomment>[qt] App Settings Dialog - message box title</extracomment>
        <translation>Cloud-Schlüsselbund löschen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete keychain</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Schlüsselbund löschen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Lokal löschen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Lokalen Ordner löschen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Lokale Datei löschen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Lokale Elemente löschen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Entfernten Ordner löschen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Entfernte Datei löschen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Entfernte Elemente löschen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Löschen:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Löschen: abgebrochen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Löschen: fertig</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Deleting %llu items:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Elemente werden gelöscht (%llu):</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Desktop</source>
        <extracomment>RDP section settings | [Desktop] FT - share name</extracomment>
        <translation>Schreibtisch</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop composition</source>
        <extracomment>RDP enable desktop composition</extracomment>
        <translation>Desktopgestaltung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop height</source>
        <extracomment>RDP desktop height</extracomment>
        <translation>Desktophöhe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop scale</source>
        <extracomment>VL RDP desktop scale</extracomment>
        <translation>Desktopskalierung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop size</source>
        <extracomment>VL RDP desktop size</extracomment>
        <translation>Desktopgröße</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop width</source>
        <extracomment>RDP desktop width</extracomment>
        <translation>Desktopbreite</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Diagnostic</source>
        <extracomment>magtek diagnostic</extracomment>
        <translation>Diagnose</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Directory stats</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Ordnerstatistik</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Directory up</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Disable hardware decoders</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Hardware-Decoder deaktivieren</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Disabled</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled | [Qt] App Settings - label</extracomment>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Discard changes</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Disconnect</source>
        <extracomment>Disconnect button | [Qt] Main Window - menu item</extracomment>
        <translation>Trennen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Disconnected by another connection</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Durch eine andere Verbindung getrennt</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Disk full</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display</source>
        <extracomment>Display | VLP Display</extracomment>
        <translation>Bildschirm</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display %d resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Auflösung von Bildschirm %d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Display %d: %dx%d</source>
        <extracomment>Apple display selector | VLP display selector</extracomment>
        <translation>Bildschirm %d: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Display capture failed to start on the remote Mac. Verify that Torvane Vantor Quellink Agent has the required permissions.
See</source>
        <extracomment>[Common] VLP display stream fail; help URL follows.</extracomment>
        <translation>Die Bildschirmaufnahme auf dem entfernten Mac konnte nicht gestartet werden. Prüfen Sie, ob Torvane Vantor Quellink Agent die nötigen Berechtigungen hat.
Siehe</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Display name</source>
        <extracomment>Credential display name</extracomment>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Bildschirmauflösung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display type</source>
        <extracomment>VL settings apple display type</extracomment>
        <translation>Bildschirmtyp</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Do not close</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>Nicht schließen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Do not dim display</source>
        <extracomment>[iOS] Dim screen in app settings | [Kiosk] don&apos;t dim screen option</extracomment>
        <translation>Bildschirm nicht abdunkeln</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Do nothing</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Nichts tun</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you really want to remove %1?</source>
        <translation>Möchten Sie %1 wirklich entfernen?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>Do you want an easy access to all your computers from anywhere? Create an account at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and sign in.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>Möchten Sie von überall einfach auf alle Ihre Computer zugreifen? Erstellen Sie ein Konto unter &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; und melden Sie sich an.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Do you want to close the connection to %1?</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>Möchten Sie die Verbindung zu %1 schließen?</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove %K?</source>
        <extracomment>[qt] File Manager - dialog text</extracomment>
        <translation>Möchten Sie %K entfernen?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove the computers (local: %d, %K: %d)?</source>
        <translation>Möchten Sie die Computer entfernen (lokal: %d, %K: %d)?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Documents</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Dokumente</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Documents folder</source>
        <extracomment>RDP disk redirection documents folder</extracomment>
        <translation>Dokumentenordner</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Domain</source>
        <extracomment>RDP domain | VL RDP TSG Domain</extracomment>
        <translation>Domäne</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Domain:</source>
        <extracomment>[qt] RDP Password Requester - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Domäne:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>Don&apos;t show again</source>
        <extracomment>[qt] Storage Dialog - checkbox</extracomment>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Done</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Fertig</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Download</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Downloading update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>Update wird geladen...</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Downloads</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Downloads</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Duplicate</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Dauer: %02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Dauer: %02d:%02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Dynamic quality</source>
        <extracomment>RDP sound quality dynamic</extracomment>
        <translation>Dynamische Qualität</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>EOF</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Dateiende</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Edit</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit RD gateways...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>RD-Gateways bearbeiten …</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit SSH tunnels...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>SSH-Tunnel bearbeiten …</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Edit connection</source>
        <extracomment>[Qt] Server Settings - label</extracomment>
        <translation>Verbindung bearbeiten</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit credentials...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Anmeldedaten bearbeiten …</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Edit groups</source>
        <extracomment>[Qt] Categories editor dialog - title</extracomment>
        <translation>Gruppen bearbeiten</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit...</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Server Settings - redirection</extracomment>
        <translation>Bearbeiten …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Enable HTTP API</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>HTTP-API aktivieren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enable RemoteApp</source>
        <extracomment>VL RDP remote app mode</extracomment>
        <translation>RemoteApp aktivieren</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable UDP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>UDP aktivieren</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable full screen mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Vollbildmodus aktivieren</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable local TCP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Lokales TCP aktivieren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Enable remote sound</source>
        <extracomment>[desktop] sound | [mobile] sound</extracomment>
        <translation>Entfernten Ton aktivieren</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enable synchronizing credentials between your devices</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Anmeldedaten zwischen Geräten abgleichen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable to reconnect automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Aktivieren, um automatisch neu zu verbinden</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enabled</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Enclosing folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Encryption</source>
        <extracomment>Apple server encryption</extracomment>
        <translation>Verschlüsselung</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Encryption: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Verschlüsselung: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>End address</source>
        <extracomment>Network range scanner IP address end</extracomment>
        <translation>Endadresse</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Great Britain)</source>
        <extracomment>English GB keyboard layout</extracomment>
        <translation>Englisch (Großbritannien)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Ireland)</source>
        <extracomment>English Ireland keyboard layout</extracomment>
        <translation>Englisch (Irland)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (US)</source>
        <extracomment>English US keyboard layout</extracomment>
        <translation>Englisch (USA)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enhanced graphics (H.264)</source>
        <extracomment>RDP enable EGFX</extracomment>
        <translation>Verbesserte Grafik (H.264)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Enter</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Eingabe</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Enter RD gateway host.</source>
        <extracomment>RD gateway host not entered</extracomment>
        <translation>Geben Sie den Host des RD-Gateways ein.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH host.</source>
        <extracomment>Error on not-typing ssh host</extracomment>
        <translation>Geben Sie den SSH-Host ein.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH username.</source>
        <extracomment>Error on not-typing ssh username</extracomment>
        <translation>Geben Sie den SSH-Benutzernamen ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter VNC password.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Geben Sie das VNC-Passwort ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows login.</source>
        <extracomment>Kiosk ultra username error</extracomment>
        <translation>Geben Sie die Windows-Anmeldung ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows password.</source>
        <extracomment>Kiosk ultra password error</extracomment>
        <translation>Geben Sie das Windows-Passwort ein.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new group name:</source>
        <extracomment>[Qt] New Category Name Dialog - label</extracomment>
        <translation>Geben Sie einen neuen Gruppennamen ein:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new name for the group:</source>
        <extracomment>[Qt] Rename Group Dialog - label</extracomment>
        <translation>Geben Sie einen neuen Namen für die Gruppe ein:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter an IP address or hostname.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Geben Sie eine IP-Adresse oder einen Hostnamen ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter category name.</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Geben Sie einen Kategorienamen ein.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter computer ID</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Computer-ID eingeben</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter computer ID.</source>
        <extracomment>Agent computer id error</extracomment>
        <translation>Geben Sie die Computer-ID ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter login.</source>
        <extracomment>Kiosk rdp username error</extracomment>
        <translation>Geben Sie die Anmeldung ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS login.</source>
        <extracomment>Kiosk apple username error</extracomment>
        <translation>Geben Sie die macOS-Anmeldung ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS password.</source>
        <extracomment>Kiosk apple password error</extracomment>
        <translation>Geben Sie das macOS-Passwort ein.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Enter name.</source>
        <extracomment>name is required</extracomment>
        <translation>Geben Sie einen Namen ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter network address describing the subnet that you intend to scan.</source>
        <extracomment>Network netmask scanner wrong netmask</extracomment>
        <translation>Geben Sie die Netzwerkadresse des Subnetzes ein, das Sie durchsuchen möchten.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter password.</source>
        <extracomment>password is required | Password prompt | Kiosk rdp password error</extracomment>
        <translation>Geben Sie das Passwort ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server hostname or IP address.</source>
        <extracomment>VL settings bad server host</extracomment>
        <translation>Geben Sie den Hostnamen oder die IP-Adresse des Servers ein.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server name.</source>
        <extracomment>VL settings bad server name</extracomment>
        <translation>Geben Sie den Servernamen ein.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter the computer ID as displayed in %1 on the target computer.</source>
        <extracomment>[qt] Main Window - label; %1 - Velmora Agent</extracomment>
        <translation>Geben Sie die Computer-ID ein, die %1 auf dem Zielcomputer anzeigt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the end address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Geben Sie die Endadresse des Bereichs ein.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Enter the new password. You will need to enter this new password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Geben Sie das neue Passwort ein. Sie müssen dieses neue Passwort auf jedem Gerät eingeben, mit dem die Anmeldedaten abgeglichen werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the start address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Geben Sie die Startadresse des Bereichs ein.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Enter username</source>
        <extracomment>SSH username prompt</extracomment>
        <translation>Benutzernamen eingeben</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Error</source>
        <extracomment>[qt] Init Dialog - label | [qt] Auth Dialog - label | [Qt] Server list - connection status. | [qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Fehler</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Error during RDP connection</source>
        <extracomment>[RDP] msrdp fatal error</extracomment>
        <translation>Fehler bei der RDP-Verbindung</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Error of create or write file data</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Fehler beim Erstellen oder Schreiben der Datei</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Error: %1</source>
        <extracomment>[qt] Updater - error text</extracomment>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Error: %d</source>
        <extracomment>[Common] Updater - label; error code</extracomment>
        <translation>Fehler: %d</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Establishing</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Wird aufgebaut</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Establishing SSH tunnel</source>
        <translation>SSH-Tunnel wird aufgebaut</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>European (ISO)</source>
        <extracomment>VL settings keyb type ISO</extracomment>
        <translation>Europäisch (ISO)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Events</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: decoder internal error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: interner Decoderfehler</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: invalid message format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: ungültiges Nachrichtenformat</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: unsupported color depth</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: nicht unterstützte Farbtiefe</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Fail</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to change the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Das Passwort konnte nicht geändert werden (%1).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to Torvane Cloud server. Check your Internet connection.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Keine Verbindung zum Torvane-Cloud-Server. Prüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the RD gateway server.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] gateway error</extracomment>
        <translation>Keine Verbindung zum RD-Gateway-Server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the Torvane Cloud servers. Your network configuration prohibits outbound connections.</source>
        <extracomment>[GS] no tunnels can be connected</extracomment>
        <translation>Keine Verbindung zu den Torvane-Cloud-Servern. Ihre Netzwerkkonfiguration verbietet ausgehende Verbindungen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to create a new session.</source>
        <extracomment>Failed to create new session during system logon</extracomment>
        <translation>Es konnte keine neue Sitzung erstellt werden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to create the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Das Passwort konnte nicht erstellt werden (%1).</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXGetIconTask.cpp"/>
        <source>Failed to fetch icon.</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Das Symbol konnte nicht geladen werden.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Failed to get the shares list.</source>
        <extracomment>[Desktop] FT - error message</extracomment>
        <translation>Die Liste der Freigaben konnte nicht abgerufen werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to initialize Microsoft Remote Desktop Control.</source>
        <extracomment>[VL] msrdp no component</extracomment>
        <translation>Microsoft Remote Desktop Control konnte nicht initialisiert werden.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Failed to load the page.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>Die Seite konnte nicht geladen werden.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Failed to obtain the sandbox bookmark.</source>
        <extracomment>[Qt] Server Settings - alert message</extracomment>
        <translation>Das Sandbox-Lesezeichen konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Failed to open the output file</source>
        <extracomment>[Desktop] Recording error -  message</extracomment>
        <translation>Die Ausgabedatei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computer because it is connected. Disconnect the computer and try again.</source>
        <translation>Der Computer kann nicht entfernt werden, weil er verbunden ist. Trennen Sie die Verbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computers because one of the selected computers is connected.</source>
        <translation>Die Computer können nicht entfernt werden, weil einer der ausgewählten Computer verbunden ist.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Failed to select a session</source>
        <translation>Sitzung konnte nicht ausgewählt werden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to start Agent on the remote computer.</source>
        <extracomment>[common] agent kickstart fail</extracomment>
        <translation>Der Agent auf dem entfernten Computer konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Datei</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Dateiübertragung</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer - %1</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Dateiübertragung – %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File Transfers</source>
        <extracomment>FT Window - title</extracomment>
        <translation>Dateiübertragungen</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>File download failed</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Herunterladen der Datei fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>File transfer</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Main Window - radio button</extracomment>
        <translation>Dateiübertragung</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File transfer error</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>Fehler bei der Dateiübertragung</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer failed</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Dateiübertragung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer not allowed.</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Dateiübertragung nicht erlaubt.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File transfers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Dateiübertragungen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: I/O error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: E/A-Fehler</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: access denied</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: Zugriff verweigert</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: busy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: belegt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: existiert bereits</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: insufficient permissions</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: unzureichende Berechtigungen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: invalid name</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: ungültiger Name</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no space left on device</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: kein Speicherplatz auf dem Gerät</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no such file or directory</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: Datei oder Ordner nicht gefunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: quota exceeded</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: Kontingent überschritten</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: readonlyfs</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datei: schreibgeschütztes Dateisystem</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp"/>
        <source>Filter</source>
        <extracomment>[qt] Main Window - placeholder</extracomment>
        <translation>Filter</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Fingerprint:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Fingerabdruck:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Finnish</source>
        <extracomment>Finnish keyboard layout</extracomment>
        <translation>Finnisch</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Fit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Einpassen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Fit screen</source>
        <extracomment>[Kiosk] fit screen option</extracomment>
        <translation>An Bildschirm anpassen</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Kein Ordner ausgewählt.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder redirection</source>
        <extracomment>[Qt] Server Settings - alert title</extracomment>
        <translation>Ordnerumleitung</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Follow %K</source>
        <extracomment>[Qt] Main Window - menu item; twitter, follow kestal</extracomment>
        <translation>%K folgen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Font smoothing</source>
        <extracomment>RDP enable font smoothing</extracomment>
        <translation>Schriftglättung</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 hour</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 hour]</extracomment>
        <translation>Für 1 Stunde</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 minute</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 min]</extracomment>
        <translation>Für 1 Minute</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 15 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 15 min]</extracomment>
        <translation>Für 15 Minuten</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 2 hours</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 2 hours]</extracomment>
        <translation>Für 2 Stunden</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 3 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 3 min]</extracomment>
        <translation>Für 3 Minuten</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 30 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 30 min]</extracomment>
        <translation>Für 30 Minuten</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 5 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 5 min]</extracomment>
        <translation>Für 5 Minuten</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>For a Windows domain, enter the username in the form domain\username. For a VUNE access code, enter it in the password field.</source>
        <extracomment>Credential hint | [qt] App Settings Dialog - label</extracomment>
        <translation>Geben Sie für eine Windows-Domäne den Benutzernamen in der Form Domäne\Benutzername ein. Geben Sie einen VUNE-Zugangscode im Passwortfeld ein.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows</source>
        <extracomment>RDP work dir</extracomment>
        <translation>Zum Beispiel c:\windows</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows\notepad.exe</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Zum Beispiel c:\windows\
otepad.exe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>For more information about how to find nearby computers and connect via RDP and VNC, see &lt;a href=&quot;%1&quot;&gt;Finding computers&lt;/a&gt;.</source>
        <extracomment>[qt] Splash - label, second line</extracomment>
        <translation>Wie Sie Computer in der Nähe finden und sich über RDP und VNC verbinden, lesen Sie unter &lt;a href=&quot;%1&quot;&gt;Computer finden&lt;/a&gt;.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force hide cursor</source>
        <extracomment>VL settings hide local cursor</extracomment>
        <translation>Cursor immer ausblenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force show cursor</source>
        <extracomment>[Common] Server settings</extracomment>
        <translation>Cursor immer anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Forgot password</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Passwort vergessen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French</source>
        <extracomment>French keyboard layout</extracomment>
        <translation>Französisch</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Canadian</source>
        <extracomment>French Canadian keyboard layout</extracomment>
        <translation>Französisch (Kanada)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Swiss</source>
        <extracomment>French Swiss keyboard layout</extracomment>
        <translation>Französisch (Schweiz)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>From:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>Von:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full</source>
        <extracomment>VL settings apple quality level full</extracomment>
        <translation>Vollständig</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Full Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Vollbild</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full screen</source>
        <extracomment>RDP desktop size profile fullscreen | VL RDP desktop size</extracomment>
        <translation>Vollbild</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Full screen (or double-click the toolbar)</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Vollbild (oder Doppelklick auf die Werkzeugleiste)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Full screen mode</source>
        <extracomment>[iOS] fullcreen mode button</extracomment>
        <translation>Vollbildmodus</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full window drag</source>
        <extracomment>RDP full window drag</extracomment>
        <translation>Fensterinhalt beim Ziehen anzeigen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: access code required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: Zugangscode erforderlich</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels can be connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: keine Tunnel verbindbar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels from server</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: keine Tunnel vom Server</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: one-time connect token has expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: einmaliges Verbindungstoken abgelaufen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: Serverfehler</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: Sitzung abgelaufen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: target is offline</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: Ziel ist offline</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the agent on the remote computer is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: der Agent auf dem entfernten Computer ist zu alt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the cloud server&apos;s address could not be resolved</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: die Adresse des Cloud-Servers konnte nicht aufgelöst werden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the other side of the rendezvous is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: die Gegenseite des Rendezvous ist zu alt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: upgrade required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: Aktualisierung erforderlich</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong access code</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: falscher Zugangscode</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong machineuid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: falsche machineuid</translation>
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
        <translation>Allgemein</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German</source>
        <extracomment>German keyboard layout</extracomment>
        <translation>Deutsch</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German Swiss</source>
        <extracomment>German swiss keyboard layout</extracomment>
        <translation>Deutsch (Schweiz)</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Get Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Zwischenablage holen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Gray</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Grau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Grayscale</source>
        <extracomment>VL settings apple quality level grayscale</extracomment>
        <translation>Graustufen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Greek</source>
        <extracomment>Greek keyboard layout</extracomment>
        <translation>Griechisch</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Grid</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Raster</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Group name</source>
        <extracomment>Scanner settings category name | [Qt] Group editor - placeholder</extracomment>
        <translation>Gruppenname</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Groups</source>
        <extracomment>VL settings groups</extracomment>
        <translation>Gruppen</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Groups:</source>
        <extracomment>[Qt] Group editor- label</extracomment>
        <translation>Gruppen:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>HTTP API:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>HTTP-API:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: bad request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: ungültige Anfrage</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: no internet connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: keine Internetverbindung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: unauthorized</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: nicht autorisiert</translation>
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
        <translation>Hardwaretastatur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hebrew</source>
        <extracomment>Hebrew keyboard layout</extracomment>
        <translation>Hebräisch</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Help</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Hide connection info</source>
        <extracomment>[iOS] hide connection info</extracomment>
        <translation>Verbindungsinformationen ausblenden</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Hide group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Gruppenleiste ausblenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hide mouse cursor</source>
        <extracomment>[Kiosk] hide mouse cursor option</extracomment>
        <translation>Mauszeiger ausblenden</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>High quality</source>
        <extracomment>RDP sound quality high | [Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Hohe Qualität</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Home</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT - share name</extracomment>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Home folder</source>
        <extracomment>RDP disk redirection home folder</extracomment>
        <translation>Persönlicher Ordner</translation>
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
        <translation>Ungarisch</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>IP address</source>
        <extracomment>Network address scanner IP address</extracomment>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete these computers, your %K account will be removed from their Trusted users lists. You will not be able to connect to the computers remotely without an access code.</source>
        <translation>Wenn Sie diese Computer löschen, wird Ihr %K-Konto aus deren Listen vertrauenswürdiger Benutzer entfernt. Ohne Zugangscode können Sie sich dann nicht mehr mit den Computern verbinden.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete this computer, your %K account will be removed from its Trusted users list. You will not be able to connect to the computer remotely without an access code.</source>
        <translation>Wenn Sie diesen Computer löschen, wird Ihr %K-Konto aus seiner Liste vertrauenswürdiger Benutzer entfernt. Ohne Zugangscode können Sie sich dann nicht mehr mit dem Computer verbinden.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>If you want to add a connection manually, in the &lt;b&gt;File&lt;/b&gt; menu, select &lt;b&gt;New connection&lt;/b&gt;.</source>
        <extracomment>[qt] Splash - label, third line | [qt] Splash - label, second line</extracomment>
        <translation>Um eine Verbindung von Hand hinzuzufügen, wählen Sie im Menü &lt;b&gt;Datei&lt;/b&gt; den Eintrag &lt;b&gt;Neue Verbindung&lt;/b&gt;.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Image</source>
        <extracomment>RDP RemoteFX mode image</extracomment>
        <translation>Bild</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>Import</source>
        <extracomment>[qt] Storage Dialog - button</extracomment>
        <translation>Importieren</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import .rdp or .vncloc...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>.rdp oder .vncloc importieren …</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Import RDP or VNCLOC files</source>
        <translation>RDP- oder VNCLOC-Dateien importieren</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Import SSH private key.</source>
        <extracomment>Error on non-selecting ssh private key</extracomment>
        <translation>Privaten SSH-Schlüssel importieren.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import legacy storage</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Alten Speicher importieren</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Import...</source>
        <extracomment>[Qt] App Settings Dialog - button</extracomment>
        <translation>Importieren …</translation>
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
        <translation>Unvollständig</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Incompatible version</source>
        <extracomment>Incompatible version</extracomment>
        <translation>Inkompatible Version</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Incomplete settings</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Unvollständige Einstellungen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Indicators:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Anzeigen:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Input mode:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Eingabemodus:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Install updates automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Updates automatisch installieren</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Insufficient data</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Unzureichende Daten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Interface</source>
        <extracomment>Scanner network interface</extracomment>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Invalid SSH port specified</source>
        <extracomment>VL settings bad ssh port</extracomment>
        <translation>Ungültiger SSH-Port angegeben</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate chain</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Ungültige SSL-Zertifikatskette</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate common name</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Ungültiger allgemeiner Name im SSL-Zertifikat</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL self-signed certificate</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Ungültiges selbstsigniertes SSL-Zertifikat</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC protocol version. Verify that the VNC server is running and the port is correct.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Ungültige VNC-Protokollversion. Prüfen Sie, ob der VNC-Server läuft und der Port stimmt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC server data received</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Ungültige Daten vom VNC-Server empfangen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Invalid arguments</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Ungültige Argumente</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Invalid password.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Ungültiges Passwort.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invalid port specified</source>
        <extracomment>RD gateway bad port | VL settings bad server host</extracomment>
        <translation>Ungültiger Port angegeben</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invert scroll</source>
        <extracomment>[iOS] invert scroll option</extracomment>
        <translation>Bildlauf umkehren</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued by:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Ausgestellt von:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued to:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Ausgestellt für:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Italian</source>
        <extracomment>Italian keyboard layout</extracomment>
        <translation>Italienisch</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Item not available</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Element nicht verfügbar</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Item size</source>
        <extracomment>[qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Elementgröße</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keep Wi-Fi alive</source>
        <extracomment>[Kiosk-Droid] keep wifi on option</extracomment>
        <translation>WLAN aktiv halten</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Key files (*.*)</source>
        <extracomment>Win32 ssh key file</extracomment>
        <translation>Schlüsseldateien (*.*)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Key passphrase:</source>
        <extracomment>[Qt] Password Requester - label</extracomment>
        <translation>Schlüssel-Passphrase:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Keyboard</source>
        <extracomment>RDP section keyboard | [Droid] keyboard section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>Tastatur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard Layout</source>
        <extracomment>VL settings keyboard layout</extracomment>
        <translation>Tastaturbelegung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Keyboard mode</source>
        <extracomment>VL settings Mac/Win keyboard mode | VL settings iOS RDP keyboard mode | VLP keyboard mode | [Qt] App Settings - switch</extracomment>
        <translation>Tastaturmodus</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard through clipboard paste</source>
        <extracomment>VL settings keyboard via clipboard</extracomment>
        <translation>Tastatur über Einfügen aus der Zwischenablage</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard type</source>
        <extracomment>VL settings droid keyboard type | VL settings Win keyboard type</extracomment>
        <translation>Tastaturtyp</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>Keychain</source>
        <extracomment>[qt] Keychain - title</extracomment>
        <translation>Schlüsselbund</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keycodes</source>
        <extracomment>VL settings Mac/Win keyboard mode keysyms | VLP keyboard mode</extracomment>
        <translation>Tastencodes</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Keyfile is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Keine Schlüsseldatei ausgewählt.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Keymap editor</source>
        <extracomment>[qt] Keymap editor - title</extracomment>
        <translation>Tastenbelegung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Kiosk mode</source>
        <extracomment>[Kiosk] linea kiosk mode</extracomment>
        <translation>Kioskmodus</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Kiosk settings</source>
        <extracomment>Kiosk section settings</extracomment>
        <translation>Kiosk-Einstellungen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Korean</source>
        <extracomment>Korean keyboard layout</extracomment>
        <translation>Koreanisch</translation>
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
        <translation>Zuletzt gesehen %K</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Launch</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Starten</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank if the same</source>
        <extracomment>SSH host prompt</extracomment>
        <translation>Leer lassen, wenn gleich</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Leave blank to ask for a password</source>
        <extracomment>SSH password prompt</extracomment>
        <translation>Leer lassen, um nach einem Passwort zu fragen</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank to ask for key passphrase</source>
        <extracomment>SSH private key passphrase prompt</extracomment>
        <translation>Leer lassen, um nach der Schlüssel-Passphrase zu fragen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Left %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 links:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Licensing failed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Lizenzierung fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Like %K on Facebook</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>%K auf Facebook liken</translation>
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
        <translation>Liste</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Loading...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Local</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>Lokal</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Local Network</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Lokales Netzwerk</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Locally</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Lokal</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Lock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Bildschirm sperren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock and fit screen</source>
        <extracomment>[Kiosk] lock and fit screen option</extracomment>
        <translation>Sperren und an Bildschirm anpassen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Lock remote screen</source>
        <extracomment>[iOS] lock remote screen</extracomment>
        <translation>Entfernten Bildschirm sperren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock screen</source>
        <extracomment>[Kiosk] lock screen option</extracomment>
        <translation>Bildschirm sperren</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Log in</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in as &quot;%1&quot; without interrupting &quot;%2&quot; and view your desktop.</source>
        <extracomment>[qt] Session Selector - hint; %1 - user logging in, %2 - remote user</extracomment>
        <translation>Als „%1“ anmelden, ohne „%2“ zu unterbrechen, und Ihren Desktop sehen.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Log in to synchronize credentials between your devices.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Melden Sie sich an, um Anmeldedaten zwischen Ihren Geräten abzugleichen.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Log in to view the content.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>Melden Sie sich an, um den Inhalt zu sehen.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in without interrupting %1.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Anmelden, ohne %1 zu unterbrechen.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Log out</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Window - context menu item</extracomment>
        <translation>Abmelden</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Logged in: %1</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Angemeldet: %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Logged out by user</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Vom Benutzer abgemeldet</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Logging out...</source>
        <extracomment>Cloud state</extracomment>
        <translation>Abmeldung …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Logging:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Protokollierung:</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Logon screen</source>
        <extracomment>[qt] Session Select - label</extracomment>
        <translation>Anmeldebildschirm</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Long tap to drag</source>
        <extracomment>[Kiosk] long tap for drag option</extracomment>
        <translation>Zum Ziehen lange tippen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Low battery notifier</source>
        <extracomment>[Kiosk] low battery notifier</extracomment>
        <translation>Warnung bei niedrigem Akkustand</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Low quality</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Niedrige Qualität</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>MS logon (UltraVNC only)</source>
        <extracomment>VL settings security ultra</extracomment>
        <translation>MS-Anmeldung (nur UltraVNC)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Mac - Screen Sharing</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac – Bildschirmfreigabe</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Mac - VUNE</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac – VUNE</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Magtek iDynamo mode</source>
        <extracomment>[Kiosk] magtek iDynamo mode</extracomment>
        <translation>Magtek-iDynamo-Modus</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Make new connection</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Neue Verbindung herstellen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Map the modifiers from this computer to the remote computer. If you want to keep a modifier (and all modifier associated shortcuts) on this computer, set the mapping to &quot;None&quot;. For example, you might want to map the left Win key to the remote Cmd or Win key, but keep the right Win key on this computer for using Windows shortcuts, like Win+R.</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>Ordnen Sie die Sondertasten dieses Computers denen des entfernten Computers zu. Wenn eine Sondertaste (und alle Tastenkombinationen mit ihr) auf diesem Computer bleiben soll, setzen Sie die Zuordnung auf „Keine“. Zum Beispiel können Sie die linke Win-Taste der entfernten Cmd- oder Win-Taste zuordnen, die rechte Win-Taste aber für Windows-Tastenkombinationen wie Win+R auf diesem Computer behalten.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mask bits</source>
        <extracomment>Network mask scanner mask bits</extracomment>
        <translation>Maskenbits</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Master password</source>
        <extracomment>[Kiosk] master password</extracomment>
        <translation>Master-Passwort</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is not set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Master-Passwort ist nicht festgelegt.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Master-Passwort ist festgelegt.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Master-Passwort:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Medium</source>
        <extracomment>VL settings apple quality level medium</extracomment>
        <translation>Mittel</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Medium quality</source>
        <extracomment>RDP sound quality</extracomment>
        <translation>Mittlere Qualität</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Mitglieder: %lu</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu; online: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Mitglieder: %lu; online: %lu</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Menu animations</source>
        <extracomment>RDP enable menu animations</extracomment>
        <translation>Menüanimationen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Modifier mappings</source>
        <extracomment>[qt] App Settings Dialog - button | [qt] Modifier Mapping Dialog - title</extracomment>
        <translation>Sondertasten-Zuordnung</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Motion detect</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Bewegungserkennung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mouse sensitivity</source>
        <extracomment>[iOS] mouse sensitivity</extracomment>
        <translation>Mausempfindlichkeit</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Move mouse on connect</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Maus beim Verbinden bewegen</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Mehrfachscan</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan, no duplicates</source>
        <extracomment>linea barcode no duplicates</extracomment>
        <translation>Mehrfachscan ohne Duplikate</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Multi view</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Mehrfachansicht</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Multimedia redirection</source>
        <extracomment>VL RDP tsmf</extracomment>
        <translation>Multimedia-Umleitung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>NAP access denied. Verify that the RD gateway connection authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>NAP-Zugriff verweigert. Prüfen Sie, ob die Verbindungsautorisierungsrichtlinie des RD-Gateways stimmt.</translation>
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
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Name:</source>
        <extracomment>[qt] Entry editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Name:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour + LAN)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>In der Nähe (Bonjour + LAN)</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>In der Nähe (Bonjour)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Nearby Computers</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Computer in der Nähe</translation>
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
        <translation>Netzwerk</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Address</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Netzwerkadresse</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Netmask</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Netzmaske</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Range</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Netzwerkbereich</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Network address</source>
        <extracomment>Network mask scanner address</extracomment>
        <translation>Netzwerkadresse</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Network timeout</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Zeitüberschreitung im Netzwerk</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Never</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [never]</extracomment>
        <translation>Nie</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Never been online</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Nie online gewesen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>New Group</source>
        <extracomment>[Qt] New Group Name Dialog - default name | [Qt] New Category Name Dialog - title</extracomment>
        <translation>Neue Gruppe</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Neues RD-Gateway</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Neuer SSH-Tunnel</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>New computer</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Neuer Computer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>New connection</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Server Settings - label</extracomment>
        <translation>Neue Verbindung</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New credentials</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Neue Anmeldedaten</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>New group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Neue Gruppe …</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New local directory name:</source>
        <extracomment>[qt] File Manager - dialog label</extracomment>
        <translation>Name des neuen lokalen Ordners:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>New password:</source>
        <extracomment>[qt] Keychain Password Dialog - label | [Qt] Master Password Editor - label</extracomment>
        <translation>Neues Passwort:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New remote directory name:</source>
        <extracomment>[Qt] File Manager - dialog label</extracomment>
        <translation>Name des neuen entfernten Ordners:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Next page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>No</source>
        <extracomment>[qt] Quit - button | Not using agent | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Nein</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No Internet connection</source>
        <extracomment>Cloud connect fails</extracomment>
        <translation>Keine Internetverbindung</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No actions</source>
        <extracomment>[qt] Actions panel - label; no available actions for selected servers</extracomment>
        <translation>Keine Aktionen</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>No authentication</source>
        <extracomment>VLP auth no auth</extracomment>
        <translation>Keine Authentifizierung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No authority could be contacted for authentication. The domain name of the authenticating party could be wrong, the domain could be unreachable, or there might have been a trust relationship failure.</source>
        <extracomment>[Common] Error description - auth fail (no logon servers)</extracomment>
        <translation>Keine Stelle für die Authentifizierung erreichbar. Der Domänenname der authentifizierenden Stelle ist vielleicht falsch, die Domäne nicht erreichbar oder eine Vertrauensstellung fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>No available authentication types</source>
        <extracomment>[VUNE] no avail auth, user is not allowed</extracomment>
        <translation>Keine verfügbaren Authentifizierungsarten</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No bonjour computers have been found.</source>
        <extracomment>Bonjour scanner no servers</extracomment>
        <translation>Keine Bonjour-Computer gefunden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>No cloud connection</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Keine Cloud-Verbindung</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No computers</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>Keine Computer</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>No computers currently use it.</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Zurzeit verwenden ihn keine Computer.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No computers were found.</source>
        <extracomment>Other scanners no computers</extracomment>
        <translation>Keine Computer gefunden.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>No new data was found.</source>
        <translation>Keine neuen Daten gefunden.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No permission</source>
        <extracomment>[Desktop] MultiViewer - item status string | No permission nresult</extracomment>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>No security</source>
        <extracomment>VL settings security none</extracomment>
        <translation>Keine Sicherheit</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No selection</source>
        <extracomment>[qt] Actions panel - label; no selected servers</extracomment>
        <translation>Keine Auswahl</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No suitable computers. You can only observe via VUNE or VNC connections.</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>Keine passenden Computer. Beobachten ist nur über VUNE- oder VNC-Verbindungen möglich.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No suitable user session is found.</source>
        <extracomment>No user session is found</extracomment>
        <translation>Keine passende Benutzersitzung gefunden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No supported connection types</source>
        <extracomment>[VL] no supported connection types</extracomment>
        <translation>Keine unterstützten Verbindungstypen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No user is logged on the computer to which you are trying to connect.</source>
        <extracomment>No console user</extracomment>
        <translation>Auf dem Computer, mit dem Sie sich verbinden möchten, ist kein Benutzer angemeldet.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>None</source>
        <extracomment>RDP sound no redirection | RDP disk redirection none | [qt] Modifier Mappings Dialog - combo box item | [Qt] Server Settings - file path selector</extracomment>
        <translation>Keine</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Normal</source>
        <extracomment>magtek raw</extracomment>
        <translation>Normal</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Norwegian</source>
        <extracomment>Norwegian keyboard layout</extracomment>
        <translation>Norwegisch</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not implemented</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Nicht implementiert</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Not logged in</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Menu - label</extracomment>
        <translation>Nicht angemeldet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not ready</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Nicht bereit</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Not set</source>
        <extracomment>[Qt] App Settings Dialog - label | [qt] Keymap editor - label</extracomment>
        <translation>Nicht festgelegt</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Note: Autofit and Desktop Scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Hinweis: „Automatisch anpassen“ und „Desktopskalierung“ gibt es nur unter Windows-Editionen ab Windows 8.1, die keine Server sind.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Note: Autofit and Desktop scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Hinweis: „Automatisch anpassen“ und „Desktopskalierung“ gibt es nur unter Windows-Editionen ab Windows 8.1, die keine Server sind.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Note: startup options are only available on Windows Server.</source>
        <extracomment>RDP Startup comment</extracomment>
        <translation>Hinweis: Startoptionen gibt es nur unter Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Notes</source>
        <extracomment>notes section | Credential notes | [desktop] notes field | [Common] Common credentials</extracomment>
        <translation>Notizen</translation>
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
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Observe</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Viewer - toolbar</extracomment>
        <translation>Beobachten</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Observe mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Beobachtungsmodus</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Observer error</source>
        <extracomment>[qt] Auth Dialog - title</extracomment>
        <translation>Beobachterfehler</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Observing: this computer does not accept your input.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Beobachten: Dieser Computer nimmt Ihre Eingaben nicht an.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer beta updates</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Beta-Updates anbieten</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer to save credentials by default</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Speichern der Anmeldedaten standardmäßig anbieten</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Offline</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Offline</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>On the target computer, go to &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and install %3. After you add your email to the Trusted Users list, your computer will appear here.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>Öffnen Sie auf dem Zielcomputer &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; und installieren Sie %3. Sobald Sie Ihre E-Mail-Adresse zur Liste der vertrauenswürdigen Benutzer hinzugefügt haben, erscheint Ihr Computer hier.</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Online</source>
        <extracomment>Chat - single dialog subtitle | [Qt] Server list - server status.</extracomment>
        <translation>Online</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Only a file on this computer can be read as a key: %1</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Nur eine Datei auf diesem Computer kann als Schlüssel gelesen werden: %1</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Only recommended for connections to Windows 10, Windows Server 2016, and later.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Nur für Verbindungen zu Windows 10, Windows Server 2016 und neuer empfohlen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Only trusted users are allowed to log in.</source>
        <extracomment>[Common] VLP no auth types</extracomment>
        <translation>Nur vertrauenswürdige Benutzer dürfen sich anmelden.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Open</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - progress string</extracomment>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Open %1</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open in Explorer</source>
        <extracomment>[qt] File Manager - context menu item</extracomment>
        <translation>Im Dateimanager öffnen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Open logs folder</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Protokollordner öffnen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Open recording file</source>
        <translation>Aufzeichnungsdatei öffnen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open remote files</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Entfernte Dateien öffnen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Operating system</source>
        <extracomment>VL settings host os</extracomment>
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Optimize for Retina displays</source>
        <extracomment>[desktop] sound</extracomment>
        <translation>Für Retina-Bildschirme optimieren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Other</source>
        <extracomment>VL settings server type - other</extracomment>
        <translation>Andere</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Other - VNC</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Andere – VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Other sessions:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Andere Sitzungen:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Overflow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Überlauf</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Overview</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Übersicht</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>PNG images</source>
        <extracomment>[Desktop] Screenshot - PNG filter</extracomment>
        <translation>PNG-Bilder</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>POS server</source>
        <extracomment>VL settings VLPPOS connection type</extracomment>
        <translation>POS-Server</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Page loading status: [%d], [0x%x]</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Ladestatus der Seite: [%d], [0x%x]</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Parse error</source>
        <extracomment>[Common] Invalid URL alert - error text</extracomment>
        <translation>Syntaxfehler</translation>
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
        <translation>Passwort</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Password is not set.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Passwort ist nicht festgelegt.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password is too weak.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Das Passwort ist zu schwach.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Password strength:</source>
        <extracomment>[qt] Master Password Editor - validator label; strength string follows</extracomment>
        <translation>Passwortstärke:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password strength: </source>
        <extracomment>[qt] Keychain Password Dialog - label; strength string follows</extracomment>
        <translation>Passwortstärke: </translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Password:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label | [qt] Keychain Password Dialog - label</extracomment>
        <translation>Passwort:</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>Passwords &amp; key presses</source>
        <extracomment>Apple encrypt mode passwords and key presses</extracomment>
        <translation>Passwörter und Tastendrücke</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Passwords do not match.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Die Passwörter stimmen nicht überein.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Paste, drop, or import the private key.</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Fügen Sie den privaten Schlüssel ein, ziehen Sie ihn hierher oder importieren Sie ihn.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Performance</source>
        <extracomment>VL RDP performance section header | RDP section perf | VL RDP performance</extracomment>
        <translation>Leistung</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Play on computer</source>
        <extracomment>RDP sound play on computer</extracomment>
        <translation>Auf diesem Computer abspielen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Play recording...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Aufzeichnung abspielen …</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Port</source>
        <extracomment>SSH Port | VL settings vnc server port | VL settings rdp server port | SSH port | VL RDP TSG Port | VLP port</extracomment>
        <translation>Port</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Port:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Port:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Preferences</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Preferences...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Preferred encodings</source>
        <extracomment>VL settings encodings</extracomment>
        <translation>Bevorzugte Kodierungen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Preparing</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Wird vorbereitet</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Previous page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key</source>
        <extracomment>SSH private key</extracomment>
        <translation>Privater Schlüssel</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key passphrase</source>
        <extracomment>SSH public key passphrase</extracomment>
        <translation>Passphrase des privaten Schlüssels</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key passphrase:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Passphrase des privaten Schlüssels:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Privater Schlüssel:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Proceed</source>
        <extracomment>[Qt] File Manager - button</extracomment>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH key passphrase...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Weiter mit der Passphrase des SSH-Schlüssels …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH password...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Weiter mit dem SSH-Passwort …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Proceeding with session selection...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Weiter mit der Sitzungsauswahl …</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Program</source>
        <extracomment>VL RDP remote app program</extracomment>
        <translation>Programm</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Protocol</source>
        <extracomment>Direct VUNE protocol selection</extracomment>
        <translation>Protokoll</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Protocols</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Protokolle</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy connection error. Please make sure your proxy configuration is correct.</source>
        <extracomment>[common] proxy error</extracomment>
        <translation>Proxy-Verbindungsfehler. Prüfen Sie Ihre Proxy-Einstellungen.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Proxy error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Proxy-Fehler</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Proxy error. Verify that you entered the correct %1 gateway URL and your proxy settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Proxy-Fehler. Prüfen Sie, ob die URL des %1-Gateways stimmt und Ihre Proxy-Einstellungen gültig sind.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy settings</source>
        <extracomment>[qt] Proxy Settings Editor - title</extracomment>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Proxy-Typ:</translation>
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
        <translation>Proxy: Authentifizierung erforderlich</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: connection failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy: Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Common] Error description</extracomment>
        <translation>Proxy: ungültige Authentifizierungsart</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid response</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy: ungültige Antwort</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid username or password</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy: ungültiger Benutzername oder ungültiges Passwort</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: wrong user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy: falscher Benutzername oder falsches Passwort</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Public key</source>
        <extracomment>SSH auth type public key | [Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Öffentlicher Schlüssel</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality</source>
        <extracomment>VLP quality</extracomment>
        <translation>Qualität</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality level</source>
        <extracomment>VL settings apple quality level</extracomment>
        <translation>Qualitätsstufe</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Quick Look</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Übersicht</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Quit</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Beenden</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Quit %1</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Tray Menu - menu item</extracomment>
        <translation>%1 beenden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: application is not in the allowed list</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: Anwendung steht nicht in der Liste der erlaubten Anwendungen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: Datei nicht gefunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote application could not be started</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: die entfernte Anwendung konnte nicht gestartet werden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: die entfernte Sitzung ist gesperrt</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAP access denied. Verify that the RD gateway resource authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>RAP-Zugriff verweigert. Prüfen Sie, ob die Ressourcenautorisierungsrichtlinie des RD-Gateways stimmt.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RD gateway</source>
        <extracomment>RD Gateway section | VL settings section RD gateway | RD gateway tunnel</extracomment>
        <translation>RD-Gateway</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway RPC error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>RPC-Fehler des RD-Gateways.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway authentication failed.</source>
        <extracomment>[RDP] gateway error</extracomment>
        <translation>Authentifizierung am RD-Gateway fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway error: </source>
        <translation>RD-Gateway-Fehler: </translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway internal error</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Interner Fehler des RD-Gateways</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>RD gateways</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>RD-Gateways</translation>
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
        <translation>RDP-Authentifizierung</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>RDP Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>RDP-Zertifikat</translation>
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
        <translation>Authentifizierung am RD-Gateway</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RDP TLS connection error. Check if the credentials are valid.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] RDP connection error code</extracomment>
        <translation>RDP-TLS-Verbindungsfehler. Prüfen Sie, ob die Anmeldedaten gültig sind.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>RDP-Authentifizierung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication parameters</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>RDP-Authentifizierungsparameter</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RDP port</source>
        <extracomment>Subnet scanner RDP port</extracomment>
        <translation>RDP-Port</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>RDP settings</source>
        <extracomment>VL settings section RDP settings | [iOS] rdp settings item in settings</extracomment>
        <translation>RDP-Einstellungen</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>RDP transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>RDP-Transport: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: another session of the user is being replaced</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: eine andere Sitzung des Benutzers wird ersetzt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: licensing with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: Lizenzierung mit dem Server fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: no credentials were given</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: keine Anmeldedaten angegeben</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: standard RDP security failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: Standard-RDP-Sicherheit fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the TLS handshake with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: TLS-Handshake mit dem Server fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection did not become active in time</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: die Verbindung wurde nicht rechtzeitig aktiv</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection to the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: Verbindung zum Server fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the logon failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: Anmeldung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the password must be changed before logging on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: das Passwort muss vor der Anmeldung geändert werden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the request is not supported by this connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: diese Verbindung unterstützt die Anfrage nicht</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the security protocol the server chose is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: das vom Server gewählte Sicherheitsprotokoll wird nicht unterstützt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server announced a remote application window larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: Der Server hat ein Fenster einer entfernten Anwendung gemeldet, das zu groß zum Anzeigen ist</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server created a graphics surface larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: Der Server hat eine Grafikfläche erstellt, die zu groß zum Anzeigen ist</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server ended the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat die Verbindung beendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server offers to reconnect to an existing session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server bietet an, sich mit einer bestehenden Sitzung zu verbinden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the conference (MCS connect)</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat die Konferenz abgelehnt (MCS connect)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the requested security protocols</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat die angeforderten Sicherheitsprotokolle abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat Benutzername oder Passwort abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to disconnect the other session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat das Trennen der anderen Sitzung abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to join a channel</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat den Beitritt zu einem Kanal abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server reported an error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat einen Fehler gemeldet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a logon warning</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat eine Anmeldewarnung gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a malformed or truncated message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat eine fehlerhafte oder unvollständige Nachricht gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent an unknown logon notice</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Server hat einen unbekannten Anmeldehinweis gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server&apos;s certificate was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: das Zertifikat des Servers wurde nicht angenommen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session continues</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: die Sitzung läuft weiter</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is ending</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: die Sitzung wird beendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: die Sitzung ist nicht verbunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the user has no permission to log on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: der Benutzer hat keine Berechtigung zur Anmeldung</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>REC: %K</source>
        <extracomment>[qt] Viewer - recording indicator; recorded time</extracomment>
        <translation>REC: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: address resolve error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: Fehler bei der Adressauflösung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: auth failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: Authentifizierung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: Verbindungsfehler</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection timeout error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: Zeitüberschreitung der Verbindung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: extended security error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: erweiterter Sicherheitsfehler</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: management application is open</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: eine Verwaltungsanwendung ist geöffnet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version string invalid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: ungültige Protokollversion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version unsupported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: Protokollversion nicht unterstützt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server asks for an unsupported authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der AMT-Server verlangt eine nicht unterstützte Authentifizierungsart</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server is busy with another client</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der AMT-Server ist mit einem anderen Client beschäftigt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server&apos;s audit log is full or locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: das Überwachungsprotokoll des AMT-Servers ist voll oder gesperrt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the address is this computer&apos;s own screen</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die Adresse ist der eigene Bildschirm dieses Computers</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection is being made again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die Verbindung wird erneut aufgebaut</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection leads back to this computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die Verbindung führt zu diesem Computer zurück</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection needs an answer from the user and cannot be made again by itself</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die Verbindung braucht eine Antwort des Benutzers und kann nicht von selbst erneut aufgebaut werden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection was idle for too long</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die Verbindung war zu lange inaktiv</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential could not be used</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die gespeicherten Anmeldedaten konnten nicht verwendet werden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential fits no security type the server offers</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die gespeicherten Anmeldedaten passen zu keiner Sicherheitsart des Servers</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server asks for the password without encryption, which this entry does not allow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server fragt das Passwort unverschlüsselt ab, was dieser Eintrag nicht erlaubt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server declined the request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat die Anfrage abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server does not offer a security type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server bietet keine Sicherheitsart, die diese Verbindung nutzen kann</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server has too many connections</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat zu viele Verbindungen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server offers no VeNCrypt type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server bietet keine VeNCrypt-Art, die diese Verbindung nutzen kann</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the authentication</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat die Authentifizierung abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the secure connection type the client chose</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat die vom Client gewählte sichere Verbindungsart abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a colour map, which the client does not support</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat eine Farbpalette gesendet, die der Client nicht unterstützt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a message the client does not understand</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat eine Nachricht gesendet, die der Client nicht versteht</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent an encoding that was not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat eine nicht angebotene Kodierung gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent data that cannot be right</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Server hat unplausible Daten gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s VeNCrypt version is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: die VeNCrypt-Version des Servers wird nicht unterstützt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s certificate is not trusted, and it was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: das Zertifikat des Servers ist nicht vertrauenswürdig und wurde nicht angenommen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s screen is larger than this connection allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Bildschirm des Servers ist größer, als diese Verbindung erlaubt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer closed the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Benutzer am entfernten Computer hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer did not answer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: der Benutzer am entfernten Computer hat nicht geantwortet</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Rate in/out:</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Rate ein/aus:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Roh</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Raw keys with all shortcuts</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Rohe Tasten mit allen Tastenkombinationen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw, all shortcuts</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Roh, alle Tastenkombinationen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Read file</source>
        <extracomment>[Qt] SSH Key Dialog - button</extracomment>
        <translation>Datei lesen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Ready</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Bereit</translation>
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
        <translation>Empfangen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Receive clipboard</source>
        <extracomment>[iOS] recv cb action | [ClipboardAlert] button</extracomment>
        <translation>Zwischenablage empfangen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Received</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Empfangen</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Receiving clipboard...</source>
        <translation>Zwischenablage wird empfangen …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving screen</source>
        <translation>Bildschirm wird empfangen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Receiving screen...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Bildschirm wird empfangen …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving: %d %%...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Empfangen: %d %% …</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Recent connections</source>
        <extracomment>Main Window - menu item</extracomment>
        <translation>Letzte Verbindungen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Reconnect</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reconnect automatically:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Automatisch neu verbinden:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <source>Reconnecting</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../ui/VLQtViewerReconnect.cpp"/>
        <source>Reconnecting...</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] Viewer - reconnect screen</extracomment>
        <translation>Wird neu verbunden …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Record</source>
        <extracomment>[Desktop] Recording save panel - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>Aufzeichnung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect files</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Dateien umleiten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect printers</source>
        <extracomment>VL RDP redirect printers</extracomment>
        <translation>Drucker umleiten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Redirect sound</source>
        <extracomment>[iOS] Redirect Sound</extracomment>
        <translation>Ton umleiten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirected folder</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Umgeleiteter Ordner</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Refresh</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Reload</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Neu laden</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Reload page</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Seite neu laden</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Remind me later</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Remote</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>Entfernt</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remote Desktop files (*.rdp)</source>
        <translation>Remotedesktop-Dateien (*.rdp)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Remote Quick Look</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Entfernte Übersicht</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Remote control</source>
        <extracomment>[qt] Main Window - radio button</extracomment>
        <translation>Fernsteuerung</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Remote user</source>
        <extracomment>[qt] Session Selector - user name</extracomment>
        <translation>Entfernter Benutzer</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Remote workload credentials</source>
        <extracomment>VLP auth system logon</extracomment>
        <translation>Anmeldedaten des entfernten Arbeitsplatzes</translation>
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
        <translation>RemoteFX-Modus</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] App Settings Dialog - button | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>RD-Gateway entfernen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>SSH-Tunnel entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer</source>
        <translation>Computer entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer from %K</source>
        <translation>Computer aus %K entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers</source>
        <translation>Computer entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from %K</source>
        <translation>Computer aus %K entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from local storage or %K</source>
        <translation>Computer aus dem lokalen Speicher oder aus %K entfernen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove credentials</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Anmeldedaten entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove from %K</source>
        <translation>Aus %K entfernen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from console</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Aus der Konsole entfernen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from group</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Aus der Gruppe entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove group</source>
        <translation>Gruppe entfernen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove scanner</source>
        <translation>Scanner entfernen</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Remove selected server</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Ausgewählten Server entfernen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - name</extracomment>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Rename group</source>
        <extracomment>[Qt] Rename Group Dialog - title</extracomment>
        <translation>Gruppe umbenennen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Rename group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Gruppe umbenennen …</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename local</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Lokal umbenennen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <source>Rename...</source>
        <extracomment>[qt] Rename - scanner context menu</extracomment>
        <translation>Umbenennen …</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Umbenennen:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Umbenennen: abgebrochen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Umbenennen: fertig</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Umbenennen: Fehler: %s</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Reports</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Berichte</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Require authentication</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>Authentifizierung verlangen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset all</source>
        <translation>Alle zurücksetzen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Reset password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>Passwort zurücksetzen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset stored passwords</source>
        <extracomment>[Qt] App Settings Dialog - Message box title</extracomment>
        <translation>Gespeicherte Passwörter zurücksetzen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Reset to defaults</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Auf Standardwerte zurücksetzen</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Resolution: %dx%d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Auflösung: %dx%d</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Restarting playback...</source>
        <extracomment>Restarting playback...</extracomment>
        <translation>Wiedergabe wird neu gestartet …</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Retrieving information about latest update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>Informationen zum neuesten Update werden abgerufen...</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Retry</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Revert</source>
        <extracomment>[qt] Keymap Editor - button</extracomment>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Right %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 rechts:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Läuft</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running (%llu remaining)</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Läuft (verbleibend: %llu)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Russian</source>
        <extracomment>Russian keyboard layout</extracomment>
        <translation>Russisch</translation>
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
        <translation>Privater SSH-Schlüssel</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>SSH authentication</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>SSH-Authentifizierung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH authentication failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH-Authentifizierung fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH channel request denied</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH-Kanalanfrage abgelehnt</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH key exchange failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH-Schlüsselaustausch fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH-Aushandlung fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>SSH port</source>
        <extracomment>Subnet scanner SSH port</extracomment>
        <translation>SSH-Port</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>SSH server</source>
        <extracomment>SSH Server section</extracomment>
        <translation>SSH-Server</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>SSH tunnel</source>
        <extracomment>SSH tunnel | SSH section</extracomment>
        <translation>SSH-Tunnel</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>SSH tunnel </source>
        <extracomment>SSH section</extracomment>
        <translation>SSH-Tunnel </translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>SSH tunnels</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>SSH-Tunnel</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: Authentifizierung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication method not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: Authentifizierungsmethode nicht angeboten</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: Datei nicht gefunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: Aushandlung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: private key not set</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: privater Schlüssel nicht festgelegt</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>SSL error</source>
        <extracomment>Cloud state</extracomment>
        <translation>SSL-Fehler</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>SSL error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>SSL-Fehler. Prüfen Sie, ob die URL des %1-Gateways stimmt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSL/TLS negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSL/TLS-Aushandlung fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save</source>
        <extracomment>[Qt] Save button in server settings</extracomment>
        <translation>Speichern</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save and continue</source>
        <extracomment>[Qt] Save and Continue button in server settings</extracomment>
        <translation>Speichern und fortfahren</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <source>Save credentials</source>
        <extracomment>[qt] Password Requester - switch | [qt] RDP Password Requester - switch</extracomment>
        <translation>Anmeldedaten speichern</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Save password</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>Passwort speichern</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save recording</source>
        <extracomment>[Desktop] Recording save panel - title | [Desktop] Recording error - panel title</extracomment>
        <translation>Aufzeichnung speichern</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save screenshot</source>
        <extracomment>[Desktop] Viewer Toolbar - screenshot save dialog</extracomment>
        <translation>Bildschirmfoto speichern</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/VLQtViewerScaleBar.cpp"/>
        <source>Scale</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Skalieren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan RDP</source>
        <extracomment>Subnet scanner scan RDP</extracomment>
        <translation>RDP suchen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan SSH</source>
        <extracomment>Subnet scanner scan SSH</extracomment>
        <translation>SSH suchen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan VNC</source>
        <extracomment>Subnet scanner scan VNC</extracomment>
        <translation>VNC suchen</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scan parameters</source>
        <extracomment>Scanner settings parameters section header</extracomment>
        <translation>Suchparameter</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanner settings</source>
        <extracomment>Scanner settings section header</extracomment>
        <translation>Scanner-Einstellungen</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanning...</source>
        <extracomment>Other scanners in progress</extracomment>
        <translation>Wird gesucht …</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Screen Sharing</source>
        <extracomment>VL settings server type - apple</extracomment>
        <translation>Bildschirmfreigabe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Screen Sharing files (*.vncloc)</source>
        <translation>Bildschirmfreigabe-Dateien (*.vncloc)</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnection.cpp"/>
        <source>Screen locked by %K</source>
        <extracomment>Curtain message</extracomment>
        <translation>Bildschirm gesperrt von %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Screenshot</source>
        <extracomment>[Desktop] Screenshot - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scroll sensitivity</source>
        <extracomment>[iOS] mouse scroll sensitivity</extracomment>
        <translation>Bildlaufempfindlichkeit</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Search servers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Server suchen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Security</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Auswählen</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select a key file</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Schlüsseldatei auswählen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Select a private key file</source>
        <extracomment>[Qt] SSH Key Dialog - dialog title</extracomment>
        <translation>Datei mit privatem Schlüssel auswählen</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Select a private key file.</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Wählen Sie eine Datei mit privatem Schlüssel aus.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLServerListTableView.cpp"/>
        <source>Select all</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Select All - server context menu</extracomment>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Select either SSH tunnel or RD gateway</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Wählen Sie SSH-Tunnel oder RD-Gateway</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select file save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Speicherort für die Datei wählen</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Select private key file</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Datei mit privatem Schlüssel auswählen</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select redirected folder</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Umgeleiteten Ordner auswählen</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Speicherort wählen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Select security type.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Wählen Sie eine Sicherheitsart aus.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Select session</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Sitzung auswählen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Selected: %d</source>
        <extracomment>[qt] Actions panel - label</extracomment>
        <translation>Ausgewählt: %d</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Send</source>
        <extracomment>[qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Senden</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Zwischenablage senden</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Ctrl+Alt+Del</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Strg+Alt+Entf senden</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Force Quit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Sofort beenden senden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Send clipboard</source>
        <extracomment>[iOS] send cb action</extracomment>
        <translation>Zwischenablage senden</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Send feedback...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Feedback senden …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Send keyboard events:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Tastaturereignisse senden:</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>Send message</source>
        <extracomment>[Qt] Chat - button</extracomment>
        <translation>Nachricht senden</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Send selected</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Auswahl senden</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Send to remote computer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>An entfernten Computer senden</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Sending clipboard...</source>
        <translation>Zwischenablage wird gesendet …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Sends the raw codes of the pressed keys that work depending on the remote keyboard layout, and also sends all system shortcuts to the remote computer.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Sendet die rohen Codes der gedrückten Tasten, die je nach Tastaturbelegung des entfernten Computers wirken, und sendet auch alle Systemtastenkombinationen an den entfernten Computer.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Sent</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Gesendet</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Server error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Serverfehler</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Server error. Please try connecting again.</source>
        <extracomment>[common] server reporting error</extracomment>
        <translation>Serverfehler. Versuchen Sie erneut, sich zu verbinden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Server name</source>
        <extracomment>VL settings name placeholder</extracomment>
        <translation>Servername</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Server scaling</source>
        <extracomment>VL settings server scaling | [mobile] Server settings - bool field name | [iOS] Server Scaling</extracomment>
        <translation>Serverskalierung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: already running</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Dienst: läuft bereits</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: does not exist</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Dienst: existiert nicht</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Dienst: existiert bereits</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: marked for delete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Dienst: zum Löschen markiert</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Session on display:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Sitzung an Bildschirm:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Set</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Festgelegt</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Set master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Master-Passwort festlegen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Settings</source>
        <extracomment>VL settings VNC settings section | RDP section settings | VL settings VLP params section | [Mobile] Server settings - section name | [mobile] RDP section settings | Scanner settings section header | [Qt] Multiviewer Toolbar - settings pulldown | [Qt] Multiviewer settings dialog - title</extracomment>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Settings which affect the performance of your RDP connection</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Einstellungen, die die Leistung Ihrer RDP-Verbindung beeinflussen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Share control with user</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Steuerung mit dem Benutzer teilen</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Share the display with %1 and see all actions.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Den Bildschirm mit %1 teilen und alle Aktionen sehen.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Freigaben</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Freigaben: abgebrochen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: done (got %d).</source>
        <extracomment>[Desktop] FT Task - event; count</extracomment>
        <translation>Freigaben: fertig (erhalten: %d).</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: error:</source>
        <extracomment>[Desktop] FT Task - event; error follows</extracomment>
        <translation>Freigaben: Fehler:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: loading...</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Freigaben: werden geladen …</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Sharp</source>
        <extracomment>VLP sharp quality</extracomment>
        <translation>Scharf</translation>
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
        <translation>Tastenkombination an den entfernten Computer gesendet.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show OS column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Spalte „Betriebssystem“ anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Protocols column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Spalte „Protokolle“ anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Username column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Spalte „Benutzername“ anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show chat window when new message arrives</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Chatfenster bei neuer Nachricht anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show computer information</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Computerinformationen anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Show computer list</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Computerliste anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show computer list at startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Computerliste beim Start anzeigen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Show connection info</source>
        <extracomment>[iOS] show connection info</extracomment>
        <translation>Verbindungsinformationen anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Gruppenleiste anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Show hidden files</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Versteckte Dateien anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show icon in tray</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Symbol im Benachrichtigungsfeld anzeigen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Show keyboard toolbar</source>
        <extracomment>[Kiosk] droid keyboard toolbar | [Kiosk] ios keyboard toolbar</extracomment>
        <translation>Tastatur-Werkzeugleiste anzeigen</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Show password</source>
        <extracomment>[qt] Password Requester - show password | [qt] RDP Password Requester - show password | [Qt] Password Requester - show password</extracomment>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show user icon</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Benutzersymbol anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Sign in</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Sign in to your Torvane Cloud account first.</source>
        <extracomment>Cloud not logged in</extracomment>
        <translation>Melden Sie sich zuerst bei Ihrem Torvane Cloud-Konto an.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Einzelscan</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan release</source>
        <extracomment>linea barcode single scan release</extracomment>
        <translation>Einzelscan beim Loslassen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <source>Size</source>
        <extracomment>[qt] File Manager - table header</extracomment>
        <translation>Größe</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Skip</source>
        <extracomment>[qt] auth dialog - button</extracomment>
        <translation>Überspringen</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Skip this version</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Slideshow page delay:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Verzögerung der Diashow:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Smart</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Intelligent</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Smart keyboard</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Intelligente Tastatur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Smooth</source>
        <extracomment>VLP smooth quality</extracomment>
        <translation>Glatt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Address in use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Adresse wird bereits verwendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: leer</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Host is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Host ist nicht erreichbar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: In progress</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: in Bearbeitung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: address not available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Adresse nicht verfügbar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: broken pipe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: unterbrochene Verbindung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: connection refused</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Verbindung abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: host unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Host nicht erreichbar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Netzwerk ist ausgefallen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Netzwerk nicht erreichbar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: nicht verbunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: operation not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: Vorgang nicht unterstützt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: reset by peer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: von der Gegenstelle zurückgesetzt</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Software keyboard</source>
        <extracomment>VL settings droid keyboard type software</extracomment>
        <translation>Bildschirmtastatur</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by OS</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nach Betriebssystem sortieren</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by address</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nach Adresse sortieren</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by name</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nach Name sortieren</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by online status</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nach Online-Status sortieren</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by protocols</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nach Protokollen sortieren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Spanish</source>
        <extracomment>Spanish keyboard layout</extracomment>
        <translation>Spanisch</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Specify the &apos;byName&apos; parameter.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Geben Sie den Parameter „byName“ an.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Splitted %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Geteilt %dx%d</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Start %K at system startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>%K beim Systemstart starten</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Start Transfer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>Übertragung starten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Start address</source>
        <extracomment>Network range scanner IP address start</extracomment>
        <translation>Startadresse</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Start apps</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Apps starten</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Start slideshow</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip | [Qt] Viewer Toolbar - button</extracomment>
        <translation>Diashow starten</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Starting recording...</source>
        <extracomment>[common] start record message in viewer</extracomment>
        <translation>Aufzeichnung wird gestartet …</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Starting...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Wird gestartet …</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Startup</source>
        <extracomment>VL RDP startup section header</extracomment>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Startup and console options are only available on Windows Server.</source>
        <extracomment>[Mobile] Server settings - RDP Startup comment | RDP Startup comment</extracomment>
        <translation>Start- und Konsolenoptionen gibt es nur unter Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Startup program</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Startprogramm</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats:</source>
        <extracomment>[Desktop] FT Task - event; path follows | [Desktop] FT Task - event; path and stats follows</extracomment>
        <translation>Statistik:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: %llu items</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistik: Elemente: %llu</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistik: abgebrochen.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistik: fertig</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: error:</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Statistik: Fehler:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Status</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stop</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>Anhalten</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Stop slideshow</source>
        <extracomment>[Qt] Viewer Toolbar - button</extracomment>
        <translation>Diashow beenden</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Store computers:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Computer speichern:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Store thumbnail</source>
        <extracomment>Store screen thumbnail</extracomment>
        <translation>Vorschaubild speichern</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stored</source>
        <extracomment>Scanner type title | [Qt] Main Window - label</extracomment>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Stored passwords:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Gespeicherte Passwörter:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Support page</source>
        <extracomment>[qt] Main Window - url name in error message; contact us at Torvane forum</extracomment>
        <translation>Supportseite</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Suspend connection</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Verbindung anhalten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Swedish</source>
        <extracomment>Swedish keyboard layout</extracomment>
        <translation>Schwedisch</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Sync</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Abgleich</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Sync Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Zwischenablage abgleichen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize clipboard</source>
        <extracomment>Enable clipboard autosync option</extracomment>
        <translation>Zwischenablage abgleichen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize while charging</source>
        <extracomment>[Kiosk] linea usb passthrough sync</extracomment>
        <translation>Beim Laden abgleichen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Synchronizing...</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Wird abgeglichen …</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>System proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>System-Proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>System:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>System:</translation>
    </message>
    <message>
        <location filename="../vnc/RFBConnection.cpp"/>
        <source>TLS to the relay</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>TLS bis zum Relay</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: certificate name mismatch</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: Zertifikatsname stimmt nicht überein</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: invalid certificate chain</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: ungültige Zertifikatskette</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: Aushandlung fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: self-signed certificate</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: selbstsigniertes Zertifikat</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Table</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Tabelle</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Take complete control</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Volle Kontrolle übernehmen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Take screenshot</source>
        <extracomment>[iOS] take screenshot button</extracomment>
        <translation>Bildschirmfoto aufnehmen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Tap with three fingers to exit</source>
        <extracomment>[Kiosk] three finger tap to exit option</extracomment>
        <translation>Zum Beenden mit drei Fingern tippen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Tasks</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>The HTTP API settings could not be stored.</source>
        <extracomment>[qt] API Settings Editor - message</extracomment>
        <translation>Die Einstellungen der HTTP-API konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RD gateway cannot connect to the target server. Check the server hostname and port.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Das RD-Gateway kann keine Verbindung zum Zielserver herstellen. Prüfen Sie Hostname und Port des Servers.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server did not accept the connection&apos;s settings.</source>
        <extracomment>RDP MCS connect failed</extracomment>
        <translation>Der RDP-Server hat die Einstellungen der Verbindung nicht angenommen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a channel of the connection.</source>
        <extracomment>RDP channel join failed</extracomment>
        <translation>Der RDP-Server hat einen Kanal der Verbindung abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a request of the connection.</source>
        <extracomment>RDP unsupported request</extracomment>
        <translation>Der RDP-Server hat eine Anfrage der Verbindung abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server requires a security type the viewer does not support.</source>
        <extracomment>RDP unsupported security</extracomment>
        <translation>Der RDP-Server verlangt einen Sicherheitstyp, den der Viewer nicht unterstützt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server sent data that could not be read.</source>
        <extracomment>RDP protocol error</extracomment>
        <translation>Der RDP-Server hat Daten gesendet, die nicht gelesen werden konnten.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server&apos;s certificate was rejected.</source>
        <extracomment>RDP certificate rejected</extracomment>
        <translation>Das Zertifikat des RDP-Servers wurde abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH password of the selected user has expired.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Das SSH-Passwort des ausgewählten Benutzers ist abgelaufen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key file cannot be found or decrypted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Die Datei des privaten SSH-Schlüssels wurde nicht gefunden oder kann nicht entschlüsselt werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key is not set.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Der private SSH-Schlüssel ist nicht festgelegt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server cannot establish a connection to the destination host.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Der SSH-Server kann keine Verbindung zum Zielhost herstellen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server does not support the selected authentication.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Der SSH-Server unterstützt die gewählte Authentifizierung nicht.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The TLS connection to the RDP server failed.</source>
        <extracomment>RDP TLS failed</extracomment>
        <translation>Die TLS-Verbindung zum RDP-Server ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud computer ID is incorrect.</source>
        <extracomment>[GS] wrong computer id</extracomment>
        <translation>Die Torvane-Cloud-Computer-ID ist falsch.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud relay sent data that could not be read. Please try again later.</source>
        <extracomment>VLP bad relay message</extracomment>
        <translation>Das Torvane Cloud-Relay hat Daten gesendet, die nicht gelesen werden konnten. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The URL may not change the address or the credentials of a stored server.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Die URL darf Adresse und Anmeldedaten eines gespeicherten Servers nicht ändern.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server announced a screen too large to show.</source>
        <extracomment>RFB framebuffer too large</extracomment>
        <translation>Der VNC-Server hat einen Bildschirm gemeldet, der zu groß zum Anzeigen ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server refused the security type the viewer chose.</source>
        <extracomment>RFB VeNCrypt subtype refused</extracomment>
        <translation>Der VNC-Server hat den vom Viewer gewählten Sicherheitstyp abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server returned invalid data. If the problem persists, disable server scaling.</source>
        <extracomment>[Common] Error description - Apple sent us wrong FB size</extracomment>
        <translation>Der VNC-Server hat ungültige Daten geliefert. Wenn das Problem bleibt, deaktivieren Sie die Serverskalierung.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sends the password only unencrypted, which the connection&apos;s settings do not allow.</source>
        <extracomment>RFB unencrypted password refused</extracomment>
        <translation>Der VNC-Server überträgt das Kennwort nur unverschlüsselt, was die Einstellungen der Verbindung nicht erlauben.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a color map, which the viewer does not support.</source>
        <extracomment>RFB color map</extracomment>
        <translation>Der VNC-Server hat eine Farbtabelle gesendet, die der Viewer nicht unterstützt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a message the viewer does not know.</source>
        <extracomment>RFB unknown message</extracomment>
        <translation>Der VNC-Server hat eine Nachricht gesendet, die der Viewer nicht kennt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is disabled.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Das Konto ist deaktiviert.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is locked.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Das Konto ist gesperrt.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The active session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Das Zeitlimit für aktive Sitzungen auf dem Server ist abgelaufen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The audit log is full or locked.</source>
        <extracomment>[Common] Error description - auth fail (AMT audit log failure)</extracomment>
        <translation>Das Überwachungsprotokoll ist voll oder gesperrt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The authentication was cancelled.</source>
        <extracomment>RDP authentication cancelled</extracomment>
        <translation>Die Authentifizierung wurde abgebrochen.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; cannot be verified back to the root certificate. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Das Zertifikat für den Host „%1“ lässt sich nicht bis zum Stammzertifikat prüfen. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; has changed since it was last accepted. Someone may be intercepting the connection. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Das Zertifikat für den Host „%1“ hat sich seit der letzten Annahme geändert. Möglicherweise wird die Verbindung abgefangen. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>The certificate of this server could not be verified.</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Das Zertifikat dieses Servers konnte nicht geprüft werden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>The changes could not be saved.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Die Änderungen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The client is busy.</source>
        <extracomment>[Common] Error description - auth fail (AMT client busy)</extracomment>
        <translation>Der Client ist beschäftigt.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The clipboard could not be sent.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Die Zwischenablage konnte nicht gesendet werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The computer is turned off or is not connected to the Internet.</source>
        <extracomment>[GS] target machine offline</extracomment>
        <translation>Der Computer ist ausgeschaltet oder nicht mit dem Internet verbunden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server failed.</source>
        <extracomment>RDP transport failed</extracomment>
        <translation>Die Verbindung zum RDP-Server ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server is not established.</source>
        <extracomment>RDP not connected</extracomment>
        <translation>Die Verbindung zum RDP-Server ist nicht hergestellt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection token has expired. Please try again.</source>
        <extracomment>[GS] one-time connect token has expired</extracomment>
        <translation>Das Verbindungstoken ist abgelaufen. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was closed by the remote user.</source>
        <extracomment>[RFB] closed by remote user</extracomment>
        <translation>Die Verbindung wurde vom entfernten Benutzer geschlossen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was interrupted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Die Verbindung wurde unterbrochen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The console session is locked.</source>
        <extracomment>[Common] VLP console locked</extracomment>
        <translation>Die Konsolensitzung ist gesperrt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The credentials are right, but the password must be changed. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (RDP password must change)</extracomment>
        <translation>Die Anmeldedaten stimmen, aber das Passwort muss geändert werden. Wenden Sie sich an Ihren Systemadministrator.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The current password that you entered is wrong.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>Das eingegebene aktuelle Passwort ist falsch.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was due to a forced log out initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Die Verbindung wurde durch eine erzwungene Abmeldung getrennt, die ein Verwaltungsprogramm auf dem Server in einer anderen Sitzung ausgelöst hat.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Die Verbindung wurde von einem Verwaltungsprogramm auf dem Server in einer anderen Sitzung getrennt.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server running in the user&apos;s session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Die Verbindung wurde von einem Verwaltungsprogramm auf dem Server in der Sitzung des Benutzers getrennt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The display driver in the remote session did not report any status within the time allotted for startup.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Der Anzeigetreiber der entfernten Sitzung hat innerhalb der Startzeit keinen Status gemeldet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The encrypted data from the remote computer could not be deciphered.</source>
        <extracomment>VLP undecipherable stream</extracomment>
        <translation>Die verschlüsselten Daten des Remotecomputers konnten nicht entschlüsselt werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or directory already exists.</source>
        <extracomment>File exists nresult</extracomment>
        <translation>Die Datei oder der Ordner existiert bereits.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or folder cannot be used: its permissions do not allow it.</source>
        <extracomment>File insufficient permissions nresult</extracomment>
        <translation>Die Datei oder der Ordner kann nicht verwendet werden: Die Berechtigungen erlauben es nicht.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>The gateway settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Die Gateway-Einstellungen sind gültig.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Der Host ist nicht erreichbar.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host is offline.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Der Host ist offline.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The hostname cannot be resolved.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Der Hostname kann nicht aufgelöst werden.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The idle session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Das Zeitlimit für inaktive Sitzungen auf dem Server ist abgelaufen.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>The keychain file could not be opened. Saved passwords cannot be read, and new passwords will not be saved until the keychain opens again.</source>
        <extracomment>[qt] Keychain - message</extracomment>
        <translation>Die Schlüsselbunddatei konnte nicht geöffnet werden. Gespeicherte Passwörter können nicht gelesen werden, und neue Passwörter werden erst wieder gespeichert, wenn sich der Schlüsselbund öffnen lässt.</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>The latest available version of %K is %K.</source>
        <extracomment>[Common] Updater - label; app name, version</extracomment>
        <translation>Die neueste verfügbare Version von %K ist %K.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The logon request failed because the trust relationship between this workstation and the primary domain failed.</source>
        <extracomment>[Common] Error description - auth fail (trusted relationship failure)</extracomment>
        <translation>Die Anmeldung ist fehlgeschlagen, weil die Vertrauensstellung zwischen dieser Arbeitsstation und der primären Domäne fehlgeschlagen ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>The mask bits value must be in the range from 8 to 32.</source>
        <extracomment>Network netmask scanner wrong mask bits</extracomment>
        <translation>Die Maskenbits müssen zwischen 8 und 32 liegen.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The master password could not be changed.</source>
        <extracomment>[Qt] Master Password Editor - message</extracomment>
        <translation>Das Master-Passwort konnte nicht geändert werden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>The master password is wrong.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>Das Master-Passwort ist falsch.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Das Netzwerk ist nicht erreichbar.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>The network interface is unavailable.</source>
        <extracomment>Local net scanner no interface message in server list</extracomment>
        <translation>Die Netzwerkschnittstelle ist nicht verfügbar.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network is down.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Das Netzwerk ist ausgefallen.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The new passwords that you entered do not match.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>Die eingegebenen neuen Passwörter stimmen nicht überein.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The password was changed externally. Please go to the %K settings and enable cloud keychain synchronization again.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>Das Passwort wurde an anderer Stelle geändert. Bitte öffnen Sie die Einstellungen von %K und aktivieren Sie die Synchronisierung des Cloud-Schlüsselbunds erneut.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>The password you entered is not valid.</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Das eingegebene Passwort ist ungültig.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be kept from starting at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Der Start des Programms beim Systemstart konnte nicht abgeschaltet werden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be set to start at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Das Programm konnte nicht für den Start beim Systemstart eingerichtet werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The protocol version is not supported.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Die Protokollversion wird nicht unterstützt.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy password could not be stored in the keychain.</source>
        <extracomment>[qt] Proxy Settings Editor - message</extracomment>
        <translation>Das Proxy-Passwort konnte nicht im Schlüsselbund gespeichert werden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy settings are valid.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Die Proxy-Einstellungen sind gültig.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session file is corrupted.</source>
        <extracomment>[common] bad .vlrec</extracomment>
        <translation>Die Datei der aufgezeichneten Sitzung ist beschädigt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session was reconnected here.</source>
        <extracomment>VLP reconnect marker</extracomment>
        <translation>Die aufgezeichnete Sitzung wurde hier neu verbunden.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The recording is empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Die Aufzeichnung ist leer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recording is empty.</source>
        <extracomment>[common] no video data in .vlrec</extracomment>
        <translation>Die Aufzeichnung ist leer.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The remote clipboard could not be received.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Die entfernte Zwischenablage konnte nicht empfangen werden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced a screen too large to show.</source>
        <extracomment>VLP display too large</extracomment>
        <translation>Der entfernte Computer hat einen Bildschirm gemeldet, der zu groß zum Anzeigen ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced an application window too large to show.</source>
        <extracomment>RDP RemoteApp window too large</extracomment>
        <translation>Der Remotecomputer hat ein Anwendungsfenster gemeldet, das zu groß zum Anzeigen ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer authenticated without a key for the encryption.</source>
        <extracomment>VLP no session key</extracomment>
        <translation>Der Remotecomputer hat sich ohne einen Schlüssel für die Verschlüsselung authentifiziert.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer created a graphics surface too large to show.</source>
        <extracomment>RDP surface too large</extracomment>
        <translation>Der Remotecomputer hat eine Grafikfläche erstellt, die zu groß zum Anzeigen ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer did not answer as a VUNE server.</source>
        <extracomment>VLP not a VUNE server</extracomment>
        <translation>Der Remotecomputer hat nicht wie ein VUNE-Server geantwortet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer offered unsafe encryption parameters.</source>
        <extracomment>VLP bad DH parameters</extracomment>
        <translation>Der Remotecomputer hat unsichere Verschlüsselungsparameter angeboten.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a message larger than the session allows.</source>
        <extracomment>VLP frame too large</extracomment>
        <translation>Der Remotecomputer hat eine Nachricht gesendet, die größer ist, als die Sitzung erlaubt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a picture too large to show.</source>
        <extracomment>VLP picture too large</extracomment>
        <translation>Der Remotecomputer hat ein Bild gesendet, das zu groß zum Anzeigen ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent data with a negative length.</source>
        <extracomment>VLP negative length</extracomment>
        <translation>Der Remotecomputer hat Daten mit einer negativen Länge gesendet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent display information without a size.</source>
        <extracomment>VLP display info without size</extracomment>
        <translation>Der entfernte Computer hat Bildschirminformationen ohne Größe gesendet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer&apos;s video session was lost.</source>
        <extracomment>VLP video session invalid</extracomment>
        <translation>Die Videositzung des Remotecomputers wurde unterbrochen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote session changed.</source>
        <extracomment>VLP session changed</extracomment>
        <translation>Die Remotesitzung hat sich geändert.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>The sandbox bookmark became invalid.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Das Sandbox-Lesezeichen ist nicht mehr gültig.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security exchange with the RDP server failed.</source>
        <extracomment>RDP security failed</extracomment>
        <translation>Der Sicherheitsaustausch mit dem RDP-Server ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security negotiation with the RDP server failed.</source>
        <extracomment>RDP negotiation failed</extracomment>
        <translation>Die Sicherheitsaushandlung mit dem RDP-Server ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server &apos;%K&apos; was not found.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Der Server „%K“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server denied the connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Der Server hat die Verbindung abgelehnt.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server does not accept saved user credentials and requires that the users enter their credentials for each connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Der Server nimmt keine gespeicherten Anmeldedaten an; Benutzer müssen sie bei jeder Verbindung eingeben.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server does not support known security types.</source>
        <extracomment>[Desktop] Init Dialog - Failing if we do not support server offered security</extracomment>
        <translation>Der Server unterstützt keine bekannten Sicherheitsarten.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session because of an error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Der Server hat die Sitzung wegen eines Fehlers beendet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Der Server hat die Sitzung beendet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server to which you are trying to connect requires NLA authentication. If your operating system is Windows XP, you might need to explicitly enable it.</source>
        <extracomment>[VL] msrdp nla req</extracomment>
        <translation>Der Server, mit dem Sie sich verbinden möchten, verlangt NLA-Authentifizierung. Unter Windows XP müssen Sie sie eventuell ausdrücklich aktivieren.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server&apos;s certificate was not accepted.</source>
        <extracomment>RFB certificate refused</extracomment>
        <translation>Das Zertifikat des Servers wurde nicht akzeptiert.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service already exists.</source>
        <extracomment>Service exists nresult</extracomment>
        <translation>Der Dienst ist bereits vorhanden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service does not exist.</source>
        <extracomment>Service does not exist nresult</extracomment>
        <translation>Der Dienst ist nicht vorhanden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is already running.</source>
        <extracomment>Service already running nresult</extracomment>
        <translation>Der Dienst wird bereits ausgeführt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is marked for deletion.</source>
        <extracomment>Service marked for delete nresult</extracomment>
        <translation>Der Dienst ist zum Löschen markiert.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The session was closed.</source>
        <extracomment>VLP graceful close</extracomment>
        <translation>Die Sitzung wurde geschlossen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The sessions limit was reached. There is an existing session on the remote computer.</source>
        <extracomment>[common] Session limit reached</extracomment>
        <translation>Das Sitzungslimit ist erreicht. Auf dem entfernten Computer besteht bereits eine Sitzung.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The specified common credentials cannot be used for authentication.</source>
        <extracomment>[Common] Error description - cannot apply common credential</extracomment>
        <translation>Die angegebenen gemeinsamen Anmeldedaten können nicht zur Authentifizierung verwendet werden.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The user at the remote computer ended the session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Der Benutzer am entfernten Computer hat die Sitzung beendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user cannot connect to the server due to insufficient access privileges.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Der Benutzer kann sich wegen unzureichender Zugriffsrechte nicht mit dem Server verbinden.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user of the computer failed to respond in a timely manner.</source>
        <extracomment>auth result user did not respond</extracomment>
        <translation>Der Benutzer des Computers hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user rejected the Windows UAC prompt.</source>
        <extracomment>[common] user cancelled UAC prompt</extracomment>
        <translation>Der Benutzer hat die Windows-UAC-Abfrage abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update Vantor Quellink Agent to the latest version.</source>
        <extracomment>[GS] old agent</extracomment>
        <translation>Die Version von Torvane Vantor Quellink Agent auf dem entfernten Computer ist veraltet. Aktualisieren Sie Vantor Quellink Agent auf die neueste Version.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update the agent to the latest version.</source>
        <extracomment>VLP agent too old</extracomment>
        <translation>Die Version von Torvane Vantor Quellink Agent auf dem entfernten Computer ist veraltet. Aktualisieren Sie den Agent auf die neueste Version.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The workload is turned off or is not connected to the Internet</source>
        <extracomment>[vantordesktop] target machine offline</extracomment>
        <translation>Der Arbeitsplatz ist ausgeschaltet oder nicht mit dem Internet verbunden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Theming</source>
        <extracomment>RDP enable theming</extracomment>
        <translation>Designs</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>There are no computers in this group yet.</source>
        <extracomment>No computers in group</extracomment>
        <translation>In dieser Gruppe gibt es noch keine Computer.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>There is no history.</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Kein Verlauf vorhanden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>These computers currently use it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Diese Computer verwenden ihn zurzeit:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>This computer currently uses it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Dieser Computer verwendet ihn zurzeit:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Timeout</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update Vantor Quellink.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Um sich mit der Version von Torvane Vantor Quellink Agent auf dem entfernten Computer zu verbinden, aktualisieren Sie Vantor Quellink.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp"/>
        <source>To search, start typing a word.</source>
        <extracomment>[qt] Main Window - tooltip</extracomment>
        <translation>Beginnen Sie mit der Eingabe eines Wortes, um zu suchen.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, log in with your %1 account.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Melden Sie sich mit Ihrem %1-Konto an, um Nachrichten zu schreiben.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, select the computer.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Wählen Sie den Computer aus, um Nachrichten zu schreiben.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>To use the specified gateway, update your %1 client.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Um das angegebene Gateway zu nutzen, aktualisieren Sie Ihren %1-Client.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.</source>
        <extracomment>[common] policy not deployed</extracomment>
        <translation>Um diese Funktion zu nutzen, wenden Sie auf den Arbeitsplatz einen Fernverwaltungsplan an, in dem die Funktion aktiviert ist.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>To:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>An:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Too many connections</source>
        <extracomment>[Common] Error description - auth fail (too many connections)</extracomment>
        <translation>Zu viele Verbindungen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud server error. Please try again later.</source>
        <extracomment>[GS] old client | [GS] wrong request</extracomment>
        <translation>Torvane-Cloud-Serverfehler. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud servers are under maintenance. Please try again later.</source>
        <extracomment>[GS] no tunnels</extracomment>
        <translation>Die Torvane-Cloud-Server werden gewartet. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Torvane Vantor Quellink Agent port</source>
        <extracomment>Agent Port</extracomment>
        <translation>Port von Torvane Vantor Quellink Agent</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: canceled.</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Übertragung: abgebrochen.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: completed</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Übertragung: abgeschlossen</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: copying file:</source>
        <extracomment>[Desktop] File Oeration - event; name follows</extracomment>
        <translation>Übertragung: Datei wird kopiert:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating directory:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Übertragung: Ordner wird erstellt:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating symlink:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Übertragung: symbolische Verknüpfung wird erstellt:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Übertragung: Fehler: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: receiving...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Übertragung: wird empfangen …</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: sending...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Übertragung: wird gesendet …</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: unknown operation:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Übertragung: unbekannter Vorgang:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Transfers: %d</source>
        <extracomment>Qt FT Window - status bar</extracomment>
        <translation>Übertragungen: %d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Transport: %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Try to reload the page by selecting a scanner or a group in the sidebar, and then returning to this page. If the problem persists, contact us at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</source>
        <extracomment>[qt] Main Window - web view error label; %1 - link url; %2 - link name (support page, Torvane forum)</extracomment>
        <translation>Laden Sie die Seite neu, indem Sie in der Seitenleiste einen Scanner oder eine Gruppe wählen und dann zu dieser Seite zurückkehren. Wenn das Problem bleibt, wenden Sie sich an &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Turkish</source>
        <extracomment>Turkish keyboard layout</extracomment>
        <translation>Türkisch</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Type</source>
        <extracomment>VL settings security type | SSH auth type | Scanner type | VLP Authentication</extracomment>
        <translation>Typ</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListDelegateList.cpp"/>
        <source>Typing...</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>Schreibt …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL %K cannot be opened.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Die URL %K kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL error</source>
        <extracomment>[Common] Invalid URL alert - title | Invalid URL - title</extracomment>
        <translation>URL-Fehler</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>US (ANSI)</source>
        <extracomment>VL settings keyb type ANSI</extracomment>
        <translation>US (ANSI)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>USB Lightning charge current</source>
        <extracomment>[Kiosk] linea usb charge current</extracomment>
        <translation>USB-Ladestrom (Lightning)</translation>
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
        <translation>In das Ziel kann nicht geschrieben werden</translation>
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
        <translation>Unix-Anmeldung (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Unknown</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] unknown auth</extracomment>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown Microsoft Remote Desktop component error</source>
        <extracomment>msrdp unknown error</extracomment>
        <translation>Unbekannter Fehler der Microsoft-Remotedesktop-Komponente</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown authentication error.</source>
        <extracomment>[common] logon error</extracomment>
        <translation>Unbekannter Authentifizierungsfehler.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLSettingsFromURL.cpp"/>
        <source>Unknown connection type &apos;%K&apos;</source>
        <extracomment>URL error</extracomment>
        <translation>Unbekannter Verbindungstyp „%K“</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown server error. Please reconnect from the console.</source>
        <extracomment>[common] unknown server error</extracomment>
        <translation>Unbekannter Serverfehler. Verbinden Sie sich erneut über die Konsole.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Unlock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Bildschirm entsperren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Unlock remote screen</source>
        <extracomment>[iOS] unlock remote screen</extracomment>
        <translation>Entfernten Bildschirm entsperren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported AMT authentication type</source>
        <extracomment>[Common] Error description - auth fail (AMT unsupported)</extracomment>
        <translation>Nicht unterstützte AMT-Authentifizierungsart</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported color depth</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Nicht unterstützte Farbtiefe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unverified SSH public key</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Nicht bestätigter öffentlicher SSH-Schlüssel</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Update</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Update Microsoft Remote Desktop Control to the latest version. For more details, see </source>
        <extracomment>[VL] msrdp old component</extracomment>
        <translation>Aktualisieren Sie Microsoft Remote Desktop Control auf die neueste Version. Weitere Informationen finden Sie unter </translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Update required</source>
        <extracomment>Cloud state</extracomment>
        <translation>Aktualisierung erforderlich</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Updater</source>
        <extracomment>[qt] Updater - title</extracomment>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Updates:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Updates:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Upload VNC/RDP session information to %K</source>
        <extracomment>[Qt] App Settings - switch; upload to Velmora Hub</extracomment>
        <translation>VNC/RDP-Sitzungen an %K melden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Immersive mode</source>
        <extracomment>[Kiosk] droid immersive mode</extracomment>
        <translation>Immersiven Modus verwenden</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Use LAN scanner</source>
        <extracomment>Use LAN scanner | [qt] Main Window - context menu item</extracomment>
        <translation>LAN-Scanner verwenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Use SSH tunnel</source>
        <extracomment>Use SSH tunnel</extracomment>
        <translation>SSH-Tunnel verwenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Torvane Cloud</source>
        <extracomment>Use cloud selector</extracomment>
        <translation>Torvane Cloud verwenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use all monitors for the remote session</source>
        <extracomment>VL RDP multi-monitor mode</extracomment>
        <translation>Alle Bildschirme für die entfernte Sitzung verwenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Use credentials</source>
        <extracomment>[Common] Server Settings - label</extracomment>
        <translation>Anmeldedaten verwenden</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Use on the other computers</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>Auf den anderen Computern verwenden</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Use system settings</source>
        <extracomment>[qt] App Settings Dialog - label; system proxy</extracomment>
        <translation>Systemeinstellungen verwenden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Use the same credentials</source>
        <extracomment>TSG use same credentials | [Qt] App Settings Dialog - checkbox</extracomment>
        <translation>Gleiche Anmeldedaten</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Use your local keyboard layout and input source to type on the remote computer. The remote computer&apos;s keyboard layout and language settings are ignored. This option might not work in certain situations, for example, in VMware Workstation in VUNE session.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Verwenden Sie Ihre lokale Tastaturbelegung und Eingabequelle, um auf dem entfernten Computer zu tippen. Tastaturbelegung und Spracheinstellungen des entfernten Computers werden ignoriert. Diese Option funktioniert in manchen Fällen nicht, etwa in VMware Workstation in einer VUNE-Sitzung.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Username</source>
        <extracomment>SSH Username | Credential username | VL settings apple username | VL settings ultra username | VL settings plain username | SSH username | RDP username | VL RDP TSG Username | [Common] Common credentials | VLP username | [qt] Computer List Table Mode - header</extracomment>
        <translation>Benutzername</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Username:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: authentication error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Authentifizierungsfehler</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no logon servers are available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: keine Anmeldeserver verfügbar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no suitable user session on the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: keine passende Benutzersitzung auf dem entfernten Computer</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no user is logged on at the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: am entfernten Computer ist kein Benutzer angemeldet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no video decoder takes the stream&apos;s format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Kein Videodecoder unterstützt das Format des Datenstroms</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the account&apos;s restrictions do not allow this logon</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: die Einschränkungen des Kontos erlauben diese Anmeldung nicht</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the cloud relay sent a message that is not a rendezvous message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: das Cloud-Relay hat eine Nachricht gesendet, die keine Rendezvous-Nachricht ist</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the file is not a readable recording</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: die Datei ist keine lesbare Aufzeichnung</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the recording&apos;s trailer has an unknown format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der Abschluss der Aufzeichnung hat ein unbekanntes Format</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote agent failed to start</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der entfernte Agent konnte nicht gestartet werden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not create a new session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der entfernte Computer konnte keine neue Sitzung erstellen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not start capturing its display</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Der Remotecomputer konnte die Aufnahme seines Bildschirms nicht starten</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s console session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: die Konsolensitzung des entfernten Computers ist gesperrt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s session limit was reached</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: das Sitzungslimit des entfernten Computers ist erreicht</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user declined the file transfer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der entfernte Benutzer hat die Dateiübertragung abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user rejected the elevation prompt</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der entfernte Benutzer hat die Rechteanhebung abgelehnt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server announced a display larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Der Server hat einen Bildschirm gemeldet, der zu groß zum Anzeigen ist</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server did not answer with a VUNE hello</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Der Server hat nicht mit einer VUNE-Begrüßung geantwortet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server offers no usable authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der Server bietet keine nutzbare Authentifizierungsart</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame larger than the session allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der Server hat ein Bild gesendet, das größer ist, als die Sitzung erlaubt</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame or packet with a negative length</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Der Server hat einen Rahmen oder ein Paket mit negativer Länge gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a malformed message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der Server hat eine fehlerhafte Nachricht gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a picture larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Der Server hat ein Bild gesendet, das zu groß zum Anzeigen ist</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent an unexpected message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der Server hat eine unerwartete Nachricht gesendet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s display information has no size</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Die Bildschirminformationen des Servers enthalten keine Größe</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s encrypted stream does not decipher with the session key</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: Der verschlüsselte Datenstrom des Servers lässt sich mit dem Sitzungsschlüssel nicht entschlüsseln</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s key exchange parameters are not safe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: die Schlüsselaustauschparameter des Servers sind nicht sicher</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: die Sitzung ist abgelaufen</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session has no key to encrypt its stream</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: die Sitzung hat keinen Schlüssel zur Verschlüsselung ihres Datenstroms</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session is being connected again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: die Sitzung wird erneut verbunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the user at the remote computer did not respond</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: der Benutzer am entfernten Computer hat nicht reagiert</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: too many wrong attempts; try again later</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: zu viele Fehlversuche; versuchen Sie es später erneut</translation>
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
        <translation>VNC-Authentifizierungsverfahren</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC password</source>
        <extracomment>VL settings security vnc password | VL settings vnc password</extracomment>
        <translation>VNC-Passwort</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC port</source>
        <extracomment>Subnet scanner VNC port</extracomment>
        <translation>VNC-Port</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC server type</source>
        <extracomment>VL settings server type</extracomment>
        <translation>VNC-Servertyp</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>VNC settings</source>
        <extracomment>VL settings VNC settings section | [iOS] vnc settings item in settings</extracomment>
        <translation>VNC-Einstellungen</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>VNC/Screen Sharing authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Authentifizierungsverfahren für VNC/Bildschirmfreigabe</translation>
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
        <translation>VUNE-Authentifizierungsverfahren</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>VUNE formats: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>VUNE-Formate: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>VUNE settings</source>
        <extracomment>[iOS] rdp settings item in settings</extracomment>
        <translation>VUNE-Einstellungen</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Validate gateway</source>
        <extracomment>[qt] Gateway Editor - button</extracomment>
        <translation>Gateway prüfen</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <source>Version %1 (%2) %3</source>
        <extracomment>[qt] About Dialog; %1 - version, %2 - build number</extracomment>
        <translation>Version %1 (%2) %3</translation>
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
        <translation>Die Videoaufnahme auf dem entfernten Arbeitsplatz ist fehlgeschlagen. Prüfen Sie, ob die neuesten Updates und Grafiktreiber installiert sind.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video capture failed on the remote workload. Please check the latest graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail</extracomment>
        <translation>Die Videoaufnahme auf dem entfernten Arbeitsplatz ist fehlgeschlagen. Prüfen Sie, ob die neuesten Grafiktreiber installiert sind.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video encoder failed</source>
        <extracomment>VLP video enc fail</extracomment>
        <translation>Videoencoder fehlgeschlagen</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>View</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Ansicht</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer</source>
        <extracomment>[iOS] Viewer settings section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>Viewer</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer background color:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Hintergrundfarbe des Viewers:</translation>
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
        <translation>Virtuell</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Visualize clicks</source>
        <extracomment>[Kiosk] visualize touches option</extracomment>
        <translation>Klicks anzeigen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>WARNING!</source>
        <translation>ACHTUNG!</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH key passphrase</source>
        <translation>Warten auf Passphrase des SSH-Schlüssels</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH password</source>
        <translation>Warten auf SSH-Passwort</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for authentication</source>
        <translation>Warten auf Authentifizierung</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Waiting for network...</source>
        <extracomment>Cloud state</extracomment>
        <translation>Warten auf Netzwerk …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Waiting for remote user...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Warten auf entfernten Benutzer …</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for session selection</source>
        <translation>Warten auf Sitzungsauswahl</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Wake screensaver:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Bildschirmschoner aufwecken:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wallpaper</source>
        <extracomment>RDP enable wallpaper</extracomment>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>We did not find computers matching &apos;%1&apos;.</source>
        <extracomment>No computers found in scanner while searching</extracomment>
        <translation>Keine Computer gefunden, die zu „%1“ passen.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When connected use:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Bei Verbindung verwenden:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When controlling:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Beim Steuern:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When maximized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Wenn maximiert:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When minimized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Wenn minimiert:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the mouse is over the focused window</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Wenn die Maus über dem aktiven Fenster ist</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the window is focused</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Wenn das Fenster aktiv ist</translation>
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
        <translation>Fenster</translation>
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
        <translation>Windows-Anmeldung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Windows password</source>
        <extracomment>VL settings ultra password placeholder</extracomment>
        <translation>Windows-Passwort</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Windows/Linux - VUNE</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Windows/Linux – VUNE</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>With access code</source>
        <extracomment>[qt] vlp auth access code</extracomment>
        <translation>Mit Zugangscode</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>With remote workload credentials</source>
        <extracomment>[qt] vlp auth system logon</extracomment>
        <translation>Mit den Anmeldedaten des entfernten Computers</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Without security</source>
        <extracomment>[qt] vlp auth no pass</extracomment>
        <translation>Ohne Sicherheit</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Working directory</source>
        <extracomment>RDP shell work dir | VL RDP remote app workdir</extracomment>
        <translation>Arbeitsordner</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Write verbose logs</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Ausführliche Protokolle schreiben</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong AMT port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Falscher AMT-Port</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong GS session</source>
        <extracomment>[GS] wrong session</extracomment>
        <translation>Falsche GS-Sitzung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong RDP port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Falscher RDP-Port</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong SSH port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Falscher SSH-Port</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong VNC port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Falscher VNC-Port</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong access code</source>
        <extracomment>[GS] wrong access code</extracomment>
        <translation>Falscher Zugangscode</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong computer ID or access code</source>
        <extracomment>[GS] wrong computer ID or access code</extracomment>
        <translation>Falsche Computer-ID oder falscher Zugangscode</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Wrong login</source>
        <extracomment>Cloud state</extracomment>
        <translation>Falsche Anmeldung</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong security type</source>
        <extracomment>[Common] Error description - auth fail (wrong security)</extracomment>
        <translation>Falsche Sicherheitsart</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Yes</source>
        <extracomment>[qt] Quit - button | Using agent in Cloud | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Ja</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListModel.cpp"/>
        <source>You</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>Sie</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>You already have %1 cloud keychain activated on other devices. Enter the current password.</source>
        <extracomment>[qt] Keychain Password Dialog - label; Velmora cloud keychain</extracomment>
        <translation>Sie haben den %1-Cloud-Schlüsselbund bereits auf anderen Geräten aktiviert. Geben Sie das aktuelle Passwort ein.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>You are using a newer version of the %K keychain on your other device(s). Please upgrade %K.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>Auf Ihren anderen Geräten wird eine neuere Version des %K-Schlüsselbunds verwendet. Bitte aktualisieren Sie %K.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You are using an old version; please upgrade.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sie verwenden eine alte Version; bitte aktualisieren Sie.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use RD gateway if the SSH tunnel is disabled.</source>
        <extracomment>TSG disabled</extracomment>
        <translation>Das RD-Gateway kann nur verwendet werden, wenn der SSH-Tunnel deaktiviert ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use SSH tunnel if the RD gateway is disabled.</source>
        <extracomment>SSH disabled</extracomment>
        <translation>Der SSH-Tunnel kann nur verwendet werden, wenn das RD-Gateway deaktiviert ist.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You cannot control your own screen.</source>
        <extracomment>[RFB] connecting to itself</extracomment>
        <translation>Sie können Ihren eigenen Bildschirm nicht steuern.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You have entered wrong authentication data too many times. Try again later.</source>
        <extracomment>[Common] VLP time ban</extracomment>
        <translation>Sie haben zu oft falsche Anmeldedaten eingegeben. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <source>You have several connections in progress. Are you sure you want to quit?</source>
        <extracomment>[qt] Quit - question</extracomment>
        <translation>Es laufen mehrere Verbindungen. Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You must be in the Trusted users list to access a computer.</source>
        <extracomment>VLP user not trusted</extracomment>
        <translation>Für den Zugriff auf einen Computer müssen Sie in der Liste der vertrauenswürdigen Benutzer stehen.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You were disconnected due to inactivity. You can configure the idle timeout in the application settings.</source>
        <extracomment>[common] idle time limit</extracomment>
        <translation>Sie wurden wegen Inaktivität getrennt. Die Zeit bis zur Trennung lässt sich in den Programmeinstellungen festlegen.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You will keep the credentials you have on your device and delete the credentials from the cloud. Do you want to continue?</source>
        <extracomment>[qt] App Settings Dialog - message box text</extracomment>
        <translation>Sie behalten die Anmeldedaten auf Ihrem Gerät, und die Anmeldedaten in der Cloud werden gelöscht. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>You will transfer a large amount of data (%K).</source>
        <extracomment>[Desktop] FT - large files alert; size string</extracomment>
        <translation>Sie übertragen eine große Datenmenge (%K).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your connection session has expired. Please reconnect from the console.</source>
        <extracomment>[common] one time token expired</extracomment>
        <translation>Ihre Verbindungssitzung ist abgelaufen. Verbinden Sie sich erneut über die Konsole.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Your data was successfully imported!</source>
        <translation>Ihre Daten wurden erfolgreich importiert!</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your file transfer request was declined.</source>
        <extracomment>[Common] Error description - auth fail (FT declined)</extracomment>
        <translation>Ihre Anfrage zur Dateiübertragung wurde abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your password has expired.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Ihr Passwort ist abgelaufen.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Your request was declined.</source>
        <extracomment>[qt] Init Dialog - Session select declined</extracomment>
        <translation>Ihre Anfrage wurde abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your screen sharing request was declined.</source>
        <extracomment>[Common] Error description - auth fail (screen sharing declined)</extracomment>
        <translation>Ihre Anfrage zur Bildschirmfreigabe wurde abgelehnt.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your session was disconnected by the user.</source>
        <extracomment>[Common] user disconnected remote session.</extracomment>
        <translation>Ihre Sitzung wurde vom Benutzer getrennt.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Your stored passwords will be reset. Do you want to proceed?</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Ihre gespeicherten Passwörter werden zurückgesetzt. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>ZLib error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ZLib-Fehler</translation>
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
        <translation>Zlib-Pufferfehler</translation>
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
        <translation>Zugangscode</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>address</source>
        <extracomment>address prompt | Network range scanner starting IP address prompt | Network range scanner ending IP address prompt | Network address scanner IP or hostname prompt | Network mask scanner address prompt</extracomment>
        <translation>Adresse</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>ask if needed</source>
        <extracomment>VL settings password placeholder</extracomment>
        <translation>bei Bedarf fragen</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to control</source>
        <extracomment>[qt] auth ask for control</extracomment>
        <translation>durch Anfrage zum Steuern</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to observe</source>
        <extracomment>[qt] auth ask for observe</extracomment>
        <translation>durch Anfrage zum Beobachten</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>computer ID</source>
        <extracomment>Agent Machine UID prompt</extracomment>
        <translation>Computer-ID</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>domain (optional)</source>
        <extracomment>RDP section settings</extracomment>
        <translation>Domäne (optional)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>enter name</source>
        <extracomment>Netscanner category name placeholder</extracomment>
        <translation>Name eingeben</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter password</source>
        <extracomment>VLP username</extracomment>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter username</source>
        <extracomment>VLP username</extracomment>
        <translation>Benutzernamen eingeben</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>error: %s</source>
        <extracomment>[Desktop] FT Task - progress string; path precedes</extracomment>
        <translation>Fehler: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>files: %llu, folders: %llu; total bytes: %llu.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Dateien: %llu, Ordner: %llu; Bytes insgesamt: %llu.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>height</source>
        <extracomment>RDP section settings</extracomment>
        <translation>Höhe</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>hours</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>Stunden</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>iDynamo protocol</source>
        <extracomment>[Kiosk] magtek iDynamo protocol string</extracomment>
        <translation>iDynamo-Protokoll</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>local</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>lokal</translation>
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
        <translation>macOS-Anmeldung</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>macOS login (Apple only)</source>
        <extracomment>VL settings security apple DH</extracomment>
        <translation>macOS-Anmeldung (nur Apple)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>macOS password</source>
        <extracomment>VL settings apple password placeholder</extracomment>
        <translation>macOS-Passwort</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>mask bits</source>
        <extracomment>Network mask scanner mask bits prompt</extracomment>
        <translation>Maskenbits</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>minutes</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>Minuten</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>name</source>
        <extracomment>name prompt</extracomment>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>normal</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>normal</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>of</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>von</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>optional</source>
        <extracomment>optional domain prompt | Username prompt | Notes prompt</extracomment>
        <translation>optional</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>passphrase</source>
        <extracomment>ssh tunnel passphrase prompt</extracomment>
        <translation>Passphrase</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>password</source>
        <extracomment>password prompt | VL settings plain password placeholder | ssh tunnel password prompt | RDP section settings | [Kiosk] master password prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>Passwort</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>remaining</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>verbleibend</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>remote</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>entfernt</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>required</source>
        <extracomment>SSH Username prompt | [Qt] App Settings Dialog - placeholder</extracomment>
        <translation>erforderlich</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>seconds</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>Sekunden</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>stark</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>to</source>
        <extracomment>[Desktop] FT Task - event; (renaming x) to (y)</extracomment>
        <translation>nach</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>unavailable</source>
        <extracomment>Local net iface is not available</extracomment>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>username</source>
        <extracomment>username prompt | VL settings plain username placeholder | RDP section settings</extracomment>
        <translation>Benutzername</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>sehr stark</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>sehr schwach</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>schwach</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>width</source>
        <extracomment>RDP section settings</extracomment>
        <translation>Breite</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Unix login (VeNCrypt)</source>
        <extracomment>[qt] auth VeNCrypt</extracomment>
        <translation>mit Unix-Anmeldung (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with VNC password</source>
        <extracomment>[qt] vnc auth password</extracomment>
        <translation>mit VNC-Passwort</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Windows logon</source>
        <extracomment>[qt] auth ultra MS logon</extracomment>
        <translation>mit Windows-Anmeldung</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with macOS login</source>
        <extracomment>[qt] auth mac login</extracomment>
        <translation>mit macOS-Anmeldung</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>without security</source>
        <extracomment>[qt] vnc auth no pass</extracomment>
        <translation>ohne Sicherheit</translation>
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
        <translation>© %1. Alle Rechte vorbehalten.</translation>
    </message>
</context>
</TS>
