<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>klocalize</name>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="180"/>
        <source>%.0f B/s</source>
        <extracomment>Connection Info - rate string; rate in bytes per second</extracomment>
        <translation>%.0f o/s</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="168"/>
        <source>%.1f KB</source>
        <extracomment>Connection Info - size string; size in kilobytes</extracomment>
        <translation>%.1f Ko</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="183"/>
        <source>%.1f KB/s</source>
        <extracomment>Connection Info - rate string; rate in kilobytes per second</extracomment>
        <translation>%.1f Ko/s</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="171"/>
        <location filename="../vune/VLFXController.cpp" line="1191"/>
        <source>%.1f MB</source>
        <extracomment>Connection Info - size string; size in megabytes | [Desktop] FT - size string; size in megabytes</extracomment>
        <translation>%.1f Mo</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="173"/>
        <location filename="../vune/VLFXController.cpp" line="1193"/>
        <source>%.2f GB</source>
        <extracomment>Connection Info - size string; size in gigabytes | [Desktop] FT - size string; size in gigabytes</extracomment>
        <translation>%.2f Go</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="186"/>
        <source>%.2f MB/s</source>
        <extracomment>Connection Info - rate string; rate in megabytes per second</extracomment>
        <translation>%.2f Mo/s</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="57"/>
        <source>%1 %2 is currently the latest available version.</source>
        <extracomment>[qt] Updater - up to date</extracomment>
        <translation>%1 %2 est la dernière version disponible.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="102"/>
        <source>%1 - Computer list</source>
        <extracomment>[Qt] Main Window - title</extracomment>
        <translation>%1 – Liste des ordinateurs</translation>
    </message>
    <message>
        <location filename="../ui/VLQtMultiViewer.cpp" line="112"/>
        <source>%1 - Observing (%2)</source>
        <extracomment>[qt] Multiviewer - window title</extracomment>
        <translation>%1 – Observation (%2)</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLChatWindowController.cpp" line="36"/>
        <source>%1 Chat</source>
        <extracomment>[Qt] Chat - window title</extracomment>
        <translation>Chat %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="48"/>
        <source>%1 Error</source>
        <extracomment>[qt] Updater - error title</extracomment>
        <translation>Erreur %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="25"/>
        <source>%1 Master Password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>Mot de passe principal %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp" line="67"/>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="32"/>
        <source>%1 for Linux</source>
        <extracomment>[qt] About Dialog - label | [qt] Updater - application name</extracomment>
        <translation>%1 pour Linux</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="131"/>
        <source>%1 from %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="98"/>
        <source>%1 gateway</source>
        <extracomment>[qt] Gateway Editor - title; Velmora Gateway</extracomment>
        <translation>Passerelle %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="249"/>
        <source>%1 gateway cannot be connected. Check the network connectivity.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Impossible de se connecter à la passerelle %1. Vérifiez la connexion réseau.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="267"/>
        <source>%1 gateway error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Erreur de la passerelle %1. Vérifiez que l’URL de la passerelle %1 est correcte.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="119"/>
        <source>%1 is currently using the display on &quot;%2&quot;</source>
        <extracomment>[qt] Session Selector - label; %1 - username, %2 - computer name</extracomment>
        <translation>%1 utilise actuellement l’écran de « %2 »</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="41"/>
        <source>%1 is password-protected. Enter the master password:</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>%1 est protégé par un mot de passe. Saisissez le mot de passe principal :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="55"/>
        <source>%1 keychain password</source>
        <translation>Mot de passe du trousseau %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="41"/>
        <source>%1 master password</source>
        <extracomment>[Qt] Master Password Editor - dialog title</extracomment>
        <translation>Mot de passe principal %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="193"/>
        <source>%1 of %2</source>
        <extracomment>FT Window - status text; % - size in kbytes</extracomment>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="48"/>
        <source>%1 sec</source>
        <extracomment>[Qt] Multiviewer settings dialog - label; slideshow period</extracomment>
        <translation>%1 s</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="131"/>
        <source>%1 to %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 vers %2</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="126"/>
        <source>%1 will be asked to grant permission and will be able to see all your actions on the workload.</source>
        <extracomment>[Qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>%1 devra donner son autorisation et pourra voir toutes vos actions sur le poste.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="47"/>
        <source>%K HTTP API</source>
        <extracomment>[qt] API Settings Editor - title</extracomment>
        <translation>API HTTP de %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="625"/>
        <source>%K Recording (*.vrec)</source>
        <translation>Enregistrement %K (*.vrec)</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>%K keychain:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Trousseau %K :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="105"/>
        <source>%K preferences</source>
        <extracomment>[Qt] App Settings - dialog title</extracomment>
        <translation>Préférences de %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="128"/>
        <source>%K recording</source>
        <extracomment>[Desktop] Recording save panel - file filter; program name</extracomment>
        <translation>Enregistrement %K</translation>
    </message>
    <message>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="33"/>
        <location filename="../vune/VLFXSessionTask.cpp" line="149"/>
        <location filename="../vune/VLFXStatsTask.cpp" line="42"/>
        <source>(%llu items)</source>
        <extracomment>[Desktop] FT Task - items count</extracomment>
        <translation>(éléments : %llu)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp" line="92"/>
        <source>(0/0) - none</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>(0/0) – aucun</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp" line="93"/>
        <source>0.00 MB of 0.00MB - 0.00 KB/s 0 minutes remaining</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>0,00 Mo sur 0,00 Mo – 0,00 Ko/s, 0 minute restante</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="93"/>
        <source>0.5 A</source>
        <extracomment>linea usb charge 0.5 A</extracomment>
        <translation>0,5 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="94"/>
        <source>1 A</source>
        <extracomment>linea usb charge 1.0 A</extracomment>
        <translation>1 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="51"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="60"/>
        <source>100%</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>100%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="44"/>
        <source>1024 x 640</source>
        <translation>1024 x 640</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="43"/>
        <source>1024 x 768</source>
        <translation>1024 x 768</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="42"/>
        <source>1136 x 640</source>
        <translation>1136 x 640</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="52"/>
        <source>125%</source>
        <translation>125%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="40"/>
        <source>1280 x 1024</source>
        <translation>1280 x 1024</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="41"/>
        <source>1280 x 800</source>
        <translation>1280 x 800</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="39"/>
        <source>1334 x 750</source>
        <translation>1334 x 750</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="38"/>
        <source>1440 x 900</source>
        <translation>1440 x 900</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="52"/>
        <source>150%</source>
        <translation>150%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="160"/>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="73"/>
        <source>16 bits</source>
        <extracomment>VL settings bpp 16</extracomment>
        <translation>16 bits</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="154"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>16992</source>
        <extracomment>Netscanner AMT management port placeholder</extracomment>
        <translation>16992</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="53"/>
        <source>175%</source>
        <translation>175%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="37"/>
        <source>1920 x 1080</source>
        <translation>1920 x 1080</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="106"/>
        <source>1x</source>
        <extracomment>1x cursor scale</extracomment>
        <translation>1x</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="95"/>
        <source>2.1 A</source>
        <extracomment>linea usb charge 2.1 A</extracomment>
        <translation>2,1 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="96"/>
        <source>2.4 A</source>
        <extracomment>linea usb charge 2.4 A</extracomment>
        <translation>2,4 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="53"/>
        <source>200%</source>
        <translation>200%</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="36"/>
        <source>2048 x 1536</source>
        <translation>2048 x 1536</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="40"/>
        <location filename="../model/entries/SSHServerSettings.cpp" line="416"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="65"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="152"/>
        <source>22</source>
        <extracomment>SSH port prompt | VL settings SSH port placeholder | Netscanner SSH port placeholder</extracomment>
        <translation>22</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="106"/>
        <source>2x</source>
        <extracomment>2x cursor scale</extracomment>
        <translation>2x</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="160"/>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="74"/>
        <source>32 bits</source>
        <extracomment>VL settings bpp 32</extracomment>
        <translation>32 bits</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="155"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>3283</source>
        <extracomment>Netscanner ARD management port placeholder</extracomment>
        <translation>3283</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="64"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="153"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>3389</source>
        <extracomment>VL settings RDP port placeholder | Netscanner RDP port placeholder</extracomment>
        <translation>3389</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="58"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="196"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>3G</source>
        <extracomment>RDP perf profile modem/3g | VL RDP performance 3G</extracomment>
        <translation>3G</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="106"/>
        <source>3x</source>
        <extracomment>3x cursor scale</extracomment>
        <translation>3x</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="218"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>443</source>
        <extracomment>TSG port prompt</extracomment>
        <translation>443</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="260"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>5800</source>
        <extracomment>Agent port prompt</extracomment>
        <translation>5800</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="262"/>
        <source>5850</source>
        <translation>5850</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="63"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="151"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>5900</source>
        <extracomment>VL settings VNC port placeholder | Netscanner RFB port placeholder</extracomment>
        <translation>5900</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="72"/>
        <source>8 bits</source>
        <extracomment>VL settings bpp 8</extracomment>
        <translation>8 bits</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="46"/>
        <source>800 x 600</source>
        <translation>800 x 600</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="45"/>
        <source>960 x 640</source>
        <translation>960 x 640</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="382"/>
        <source>&lt;empty host&gt;</source>
        <extracomment>No SSH host</extracomment>
        <translation>&lt;hôte vide&gt;</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="66"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>A Remote Desktop application is open on to which you are trying to connect.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Une application de bureau à distance est ouverte sur l’ordinateur auquel vous essayez de vous connecter.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="1216"/>
        <source>A file transfer is in progress</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>Un transfert de fichiers est en cours</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="73"/>
        <source>A new version is available: </source>
        <extracomment>[qt] Updater - new version</extracomment>
        <translation>Une nouvelle version est disponible : </translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="113"/>
        <source>About</source>
        <extracomment>[Qt] App Settings - about button</extracomment>
        <translation>À propos</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp" line="48"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="236"/>
        <source>About %1</source>
        <extracomment>[qt] About Dialog - title | [Qt] Main Window - menu item</extracomment>
        <translation>À propos de %1</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="382"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="454"/>
        <source>Accept</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Accepter</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp" line="60"/>
        <source>Access Code</source>
        <extracomment>Access code</extracomment>
        <translation>Code d’accès</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp" line="260"/>
        <location filename="../model/entries/VLPSettings.cpp" line="262"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="203"/>
        <location filename="../model/forms/VLMobileModel.cpp" line="141"/>
        <source>Access code</source>
        <extracomment>VLP auth access code | Access code | [Mobile] Server settings - text field name</extracomment>
        <translation>Code d’accès</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="218"/>
        <source>Access denied</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Accès refusé</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="306"/>
        <source>Account</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Compte</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="161"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Account restriction</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Restriction de compte</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <location filename="../app/shell/VLWebAPISwitch.cpp" line="176"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="483"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="300"/>
        <source>Actions</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Desktop] Hub Page Window - window title | [qt] File Transfer - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Actions</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="376"/>
        <source>Active</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Active</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="43"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Adaptive</source>
        <extracomment>VL settings apple quality level adaptive</extracomment>
        <translation>Adaptative</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="152"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp" line="36"/>
        <source>Add</source>
        <extracomment>[Qt] App Settings Dialog - button | [Qt] Group editor - label</extracomment>
        <translation>Ajouter</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp" line="55"/>
        <source>Add new group:</source>
        <extracomment>[Qt] Group editor - label</extracomment>
        <translation>Ajouter un groupe :</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="101"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="230"/>
        <source>Address</source>
        <extracomment>[Qt] Multiviewer settings dialog - combobox value | [qt] Computer List Table Mode - header</extracomment>
        <translation>Adresse</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="85"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="106"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="126"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="151"/>
        <source>Address:</source>
        <extracomment>[qt] API Settings Editor - label | [Qt] App Settings Dialog - label | [qt] Entry editor - label</extracomment>
        <translation>Adresse :</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLServerList.cpp" line="420"/>
        <source>All computers</source>
        <extracomment>All computers scanner</extracomment>
        <translation>Tous</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="35"/>
        <source>All data (slower)</source>
        <extracomment>Apple encrypt mode all data</extracomment>
        <translation>Toutes les données (plus lent)</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="74"/>
        <source>All files</source>
        <extracomment>RDP disk redirection all disks</extracomment>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <location filename="../vune/VLFXController.cpp" line="751"/>
        <source>All shares</source>
        <extracomment>[Desktop] FT - shares selector</extracomment>
        <translation>Tous les partages</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="106"/>
        <source>All your stored passwords will be reset.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>Tous vos mots de passe enregistrés seront réinitialisés.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp" line="63"/>
        <source>Alt</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Alt</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="51"/>
        <source>An error occurred while validating your password.</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Une erreur s’est produite lors de la vérification de votre mot de passe.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="167"/>
        <source>Apply to all select session requests</source>
        <extracomment>[qt] Session Selector - checkbox</extracomment>
        <translation>Appliquer à toutes les demandes de choix de session</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="84"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Arabic</source>
        <extracomment>Arabic keyboard layout</extracomment>
        <translation>Arabe</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="1219"/>
        <source>Are you sure you want to end this session? If you end the session now, the current file transfers will be cancelled.</source>
        <extracomment>[qt] File Transfer - message box text</extracomment>
        <translation>Voulez-vous vraiment terminer cette session ? Si vous la terminez maintenant, les transferts de fichiers en cours seront annulés.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="440"/>
        <source>Ask for confirmation when closing a viewer</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Demander confirmation avant de fermer une visionneuse</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="249"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Ask for master password to show toolbar</source>
        <extracomment>[Kiosk] ios keyboard toolbar</extracomment>
        <translation>Demander le mot de passe principal pour afficher la barre d’outils</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="58"/>
        <location filename="../model/entries/VLPSettings.cpp" line="260"/>
        <source>Ask if needed</source>
        <extracomment>VL settings security ask on connect | VLP auth ask if needed</extracomment>
        <translation>Demander si nécessaire</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1159"/>
        <source>Asking for the remote clipboard...</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Demande du presse-papiers distant…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="201"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Audio playback</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>Lecture audio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="202"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Audio recording</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>Enregistrement audio</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp" line="65"/>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="263"/>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="288"/>
        <source>Authenticating...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string</extracomment>
        <translation>Authentification…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="254"/>
        <location filename="../model/entries/SSHServerSettings.cpp" line="420"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="77"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="88"/>
        <source>Authentication</source>
        <extracomment>[Qt] App Settings Dialog - label | SSH Server Auth section | VL settings section server auth | RDP connection section header | VLP settings section auth | [qt] Init Dialog - label</extracomment>
        <translation>Authentification</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="208"/>
        <source>Authentication failed</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Échec de l’authentification</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="87"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Authentication failed. Check if the common credentials are valid.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Échec de l’authentification. Vérifiez que les identifiants communs sont valides.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="72"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Authentication failed. Check the validity of the credentials.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Échec de l’authentification. Vérifiez vos identifiants.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="265"/>
        <source>Authentication type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Type d’authentification :</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="51"/>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="57"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="44"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="75"/>
        <source>Auto</source>
        <extracomment>Auto scale | RDP perf profile auto | VL settings host os - auto | VL settings droid keyboard type autodetect | VL RDP performance auto</extracomment>
        <translation>Auto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="233"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Auto reconnect</source>
        <extracomment>[Kiosk] auto reconnect</extracomment>
        <translation>Reconnexion automatique</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="28"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Autodetect</source>
        <extracomment>VL settings server type - auto</extracomment>
        <translation>Détection automatique</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="34"/>
        <source>Autofit</source>
        <extracomment>RDP desktop size profile autofit</extracomment>
        <translation>Ajustement automatique</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="65"/>
        <source>Automatic</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Automatique</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="476"/>
        <source>Automatically synchronize clipboard</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Synchroniser automatiquement le presse-papiers</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="489"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="616"/>
        <source>Back</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Retour</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="30"/>
        <source>Bad descriptor</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Descripteur invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="272"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Balanced</source>
        <extracomment>VLP balanced quality</extracomment>
        <translation>Équilibrée</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="252"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Barcode scan</source>
        <extracomment>[Kiosk] linea barcode scan mode</extracomment>
        <translation>Lecture de code-barres</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="120"/>
        <source>Basic computer parameters</source>
        <extracomment>VL settings connection section hint</extracomment>
        <translation>Paramètres de base de l’ordinateur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="64"/>
        <source>Basic connection settings</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Paramètres de connexion de base</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="95"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Belgian</source>
        <extracomment>Belgian keyboard layout</extracomment>
        <translation>Belge</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="485"/>
        <source>Black</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Noir</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="40"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Black &amp; white</source>
        <extracomment>VL settings apple quality level lowest</extracomment>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <source>Bonjour</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Bonjour</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="335"/>
        <source>Bring all to front</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Tout ramener au premier plan</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="59"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="197"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Broadband</source>
        <extracomment>RDP perf profile broadband | VL RDP performance broadband</extracomment>
        <translation>Haut débit</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="24"/>
        <source>Browse</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Parcourir</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="24"/>
        <source>Browse local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Parcourir en local</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="37"/>
        <source>Browse:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Parcourir :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="137"/>
        <source>Browse: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Parcourir : annulé.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="110"/>
        <source>Browse: close error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Parcourir : erreur de fermeture : %s</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="119"/>
        <source>Browse: directory is empty</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Parcourir : le dossier est vide</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="116"/>
        <source>Browse: done, got %llu item(s).</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Parcourir : terminé, éléments : %llu.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="91"/>
        <source>Browse: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Parcourir : erreur : %s</translation>
    </message>
    <message>
        <location filename="../vune/VLFXBrowseDirTask.cpp" line="66"/>
        <source>Browse: open error: %s</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Parcourir : erreur d’ouverture : %s</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="62"/>
        <source>Buffer full</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Tampon plein</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="320"/>
        <source>Bypass for local IP addresses</source>
        <extracomment>[Qt] App Settings Dialog - checkbox</extracomment>
        <translation>Sauf IP locales</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="219"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Bypass for local addresses</source>
        <extracomment>TSG bypass local</extracomment>
        <translation>Ignorer pour les adresses locales</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="277"/>
        <source>Bytes in/out:</source>
        <extracomment>Connection info str</extracomment>
        <translation>Octets entrants/sortants :</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="191"/>
        <source>Calculating size...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Calcul de la taille…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="150"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="224"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="243"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="271"/>
        <source>Cancel</source>
        <extracomment>[qt] Init Dialog - button | [Qt] App Settings Dialog - message box button | [Qt] Confirmation button | [Qt] SSH Key Dialog - button | clipboard download dialog cancel button text - qt | [Qt] Cancel button in server settings</extracomment>
        <translation>Annuler</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="113"/>
        <source>Cancel all</source>
        <extracomment>[qt auth dialog - button]</extracomment>
        <translation>Tout annuler</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="177"/>
        <location filename="../vune/VLFXSessionTask.cpp" line="180"/>
        <location filename="../vune/VLFXTask.cpp" line="40"/>
        <source>Canceled</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Desktop] FT Task - progress string</extracomment>
        <translation>Annulé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="14"/>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="196"/>
        <source>Cancelled</source>
        <extracomment>[Desktop] MultiViewer - item status string | FT Window - session status</extracomment>
        <translation>Annulé</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="72"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Category</source>
        <extracomment>VL settings category</extracomment>
        <translation>Catégorie</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="430"/>
        <source>Change master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Modifier le mot de passe principal</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="106"/>
        <source>Change password</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Modifier le mot de passe</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp" line="448"/>
        <source>Changing session...</source>
        <extracomment>Changing session...</extracomment>
        <translation>Changement de session…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="112"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="332"/>
        <source>Chat</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Main Window - menu item</extracomment>
        <translation>Chat</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Chat:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Chat :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCredentialsModel.cpp" line="216"/>
        <source>Check fields:</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Vérifier les champs :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="229"/>
        <source>Check for updates...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="160"/>
        <source>Check proxy</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Tester le proxy</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="222"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="311"/>
        <source>Checking...</source>
        <extracomment>[qt] Gateway Editor - label | [qt] App Settings Dialog - label</extracomment>
        <translation>Vérification…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="314"/>
        <source>Clear</source>
        <extracomment>FT Window - button</extracomment>
        <translation>Effacer</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="402"/>
        <source>Clear finished</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>Effacer les terminés</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp" line="189"/>
        <source>Clear history</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Effacer l’historique</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="243"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Click sound</source>
        <extracomment>[Kiosk] click sound option</extracomment>
        <translation>Son des clics</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1168"/>
        <source>Clipboard received.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Presse-papiers reçu.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1157"/>
        <source>Clipboard sent.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Presse-papiers envoyé.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="469"/>
        <source>Clipboard transfer</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Transfert du presse-papiers</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Clipboard:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Presse-papiers :</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="183"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="204"/>
        <location filename="../app/shell/VLAboutDialog.cpp" line="115"/>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="289"/>
        <source>Close</source>
        <extracomment>[qt] Init Dialog - button | [qt] About Dialog - button | [qt] Auth Dialog - button | [qt] File Transfer - alert button</extracomment>
        <translation>Fermer</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Close when idle:</source>
        <extracomment>[qt] App Settings Dialog - label; close viewer after a period of inactivity</extracomment>
        <translation>Fermer en cas d’inactivité :</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="469"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="171"/>
        <source>Close window</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="718"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="770"/>
        <source>Cloud Login</source>
        <translation>Connexion au cloud</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="293"/>
        <source>Cloud connections are disabled by group policy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Les connexions cloud sont désactivées par une stratégie de groupe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="227"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Cloud connections are disabled by group policy.</source>
        <extracomment>[common] cloud disabled policy enforced</extracomment>
        <translation>Les connexions cloud sont désactivées par une stratégie de groupe.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Cloud connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Connexions cloud :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="158"/>
        <source>Cloud credentials storage is disabled.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Le stockage des identifiants dans le cloud est désactivé.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="102"/>
        <source>Cloud server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Erreur du serveur cloud</translation>
    </message>
    <message>
        <location filename="../app/shell/VLWebAPISwitch.cpp" line="160"/>
        <source>Cloud storage error</source>
        <extracomment>Alert - title</extracomment>
        <translation>Erreur du stockage cloud</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp" line="63"/>
        <source>Cmd</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Cmd</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="306"/>
        <source>Codec: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Codec : %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="35"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="165"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Color depth</source>
        <extracomment>VL settings bpp | RDP color depth</extracomment>
        <translation>Profondeur de couleur</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="287"/>
        <source>Columns</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Colonnes</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp" line="374"/>
        <source>Combined</source>
        <extracomment>Combined display</extracomment>
        <translation>Combiné</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp" line="50"/>
        <location filename="../model/entries/VLPSettings.cpp" line="59"/>
        <source>Combined %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Combiné %dx%d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp" line="366"/>
        <source>Combined: %dx%d</source>
        <extracomment>Apple display selector</extracomment>
        <translation>Combiné : %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="210"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Command line</source>
        <extracomment>VL RDP remote app cmdline</extracomment>
        <translation>Ligne de commande</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="230"/>
        <source>Comment:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Commentaire :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="200"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Compression</source>
        <extracomment>VL RDP compression</extracomment>
        <translation>Compression</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="119"/>
        <source>Computer</source>
        <extracomment>VL settings connection section header</extracomment>
        <translation>Ordinateur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="188"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp" line="124"/>
        <source>Computer ID</source>
        <extracomment>Agent Machine UID | [qt] Main Window - placeholder</extracomment>
        <translation>ID de l’ordinateur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="67"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Computer address</source>
        <extracomment>VL settings address placeholder</extracomment>
        <translation>Adresse de l’ordinateur</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="126"/>
        <source>Computer information:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Informations sur l’ordinateur :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Computer list:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Liste des ordinateurs :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp" line="29"/>
        <source>Computer settings</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Paramètres de l’ordinateur</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="341"/>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="526"/>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="544"/>
        <source>Configure</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Configurer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="439"/>
        <source>Confirm Required</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Confirmation requise</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="48"/>
        <source>Confirm new password:</source>
        <extracomment>[Qt] Master Password Editor - label</extracomment>
        <translation>Confirmer le nouveau mot de passe :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="105"/>
        <source>Confirm password:</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Confirmer le mot de passe :</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="201"/>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="221"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="66"/>
        <source>Confirm required</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>Confirmation requise</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="251"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="295"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="395"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="415"/>
        <source>Connect</source>
        <extracomment>[qt] Init Dialog - button | [qt] Main Window - button | [qt] Tray Menu - menu item</extracomment>
        <translation>Se connecter</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="345"/>
        <source>Connect in Control mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Se connecter en mode Contrôle</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="349"/>
        <source>Connect in Curtain mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Se connecter en mode Rideau</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="347"/>
        <source>Connect in Observe mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Se connecter en mode Observation</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp" line="119"/>
        <source>Connect:</source>
        <extracomment>[qt] Password requester - label</extracomment>
        <translation>Se connecter :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="515"/>
        <source>Connected computers cannot be removed. Disconnect the computer, and then try removing it again.</source>
        <translation>Impossible de supprimer des ordinateurs connectés. Déconnectez l’ordinateur, puis réessayez.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="78"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connecting to itself is prohibited.</source>
        <extracomment>[Common] Error description - auth fail (connect to itself)</extracomment>
        <translation>La connexion à soi-même est interdite.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp" line="57"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="158"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="678"/>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="187"/>
        <source>Connecting...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string | Cloud state | Cloud state description</extracomment>
        <translation>Connexion…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="63"/>
        <source>Connection</source>
        <extracomment>VL settings connection section header</extracomment>
        <translation>Connexion</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="175"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection are disabled by team administrator.</source>
        <extracomment>[vantordesktop] conn disabled by team admin on hub</extracomment>
        <translation>Les connexions sont désactivées par l’administrateur de l’équipe.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="249"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection cannot be established. Please reconnect from the console.</source>
        <extracomment>[vantordesktop] broken connection</extracomment>
        <translation>Impossible d’établir la connexion. Reconnectez-vous depuis la console.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="61"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection error</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="40"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection refused</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Connexion refusée</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="42"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection reset by peer</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Connexion réinitialisée par le correspondant</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="244"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="311"/>
        <source>Connection settings</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Paramètres de connexion</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="60"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection timeout</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Délai de connexion dépassé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="281"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="234"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [VLP] rdp relay fail</extracomment>
        <translation>Impossible de se connecter au service Bureau à distance. Vérifiez que le service est activé sur le poste cible.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="230"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection to the remote Screen Sharing service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[VLP] vnc relay fail</extracomment>
        <translation>Impossible de se connecter au service Partage d’écran distant. Vérifiez que le service est activé sur le poste cible.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="189"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Connection to the remote service cannot be established. Ensure that VNC or RDP are enabled on the computer.</source>
        <extracomment>[VLP] relay fail</extracomment>
        <translation>Impossible de se connecter au service distant. Vérifiez que VNC ou RDP est activé sur l’ordinateur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="17"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Connection type</source>
        <extracomment>VL settings connection type</extracomment>
        <translation>Type de connexion</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Connexions :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="179"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Console session</source>
        <extracomment>RDP console session</extracomment>
        <translation>Session console</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="228"/>
        <source>Contact the Support team...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Contacter l’assistance…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="681"/>
        <source>Continue editing</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Continuer la modification</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Control</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Contrôler</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="447"/>
        <source>Control mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Mode Contrôle</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListTableView.cpp" line="20"/>
        <source>Copy</source>
        <extracomment>[Qt] Chat - context menu</extracomment>
        <translation>Copier</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerOverlays.cpp" line="117"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="434"/>
        <source>Copy to clipboard</source>
        <extracomment>[qt] Viewer - connection info | [qt] File Transfer - alert button</extracomment>
        <translation>Copier dans le presse-papiers</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="809"/>
        <source>Create</source>
        <extracomment>[qt] File Manager - dialog button label</extracomment>
        <translation>Créer</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="627"/>
        <source>Create Folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Créer un dossier</translation>
    </message>
    <message>
        <location filename="../vune/VLFXCreateDirTask.cpp" line="23"/>
        <source>Create directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Créer un dossier</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="627"/>
        <source>Create folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Créer un dossier</translation>
    </message>
    <message>
        <location filename="../vune/VLFXCreateDirTask.cpp" line="23"/>
        <source>Create local directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Créer un dossier local</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp" line="129"/>
        <source>Create new session</source>
        <translation>Créer une session</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="113"/>
        <source>Create the password which will encrypt all your credentials.
You will need to enter this password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Créez le mot de passe qui chiffrera tous vos identifiants.
Vous devrez saisir ce mot de passe sur chaque appareil avec lequel les identifiants sont synchronisés.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXCreateDirTask.cpp" line="36"/>
        <source>Create:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Créer :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXCreateDirTask.cpp" line="69"/>
        <source>Create: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Créer : annulé.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXCreateDirTask.cpp" line="52"/>
        <source>Create: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Créer : terminé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXCreateDirTask.cpp" line="54"/>
        <source>Create: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Créer : erreur : %s</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="205"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="208"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="329"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="150"/>
        <source>Credentials</source>
        <extracomment>[qt] App Settings Dialog - label | [Qt] App Settings Dialog - label | Credential section</extracomment>
        <translation>Identifiants</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="37"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Credentials are valid, but your account has authentication restrictions. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (auth restriction)</extracomment>
        <translation>Les identifiants sont valides, mais votre compte a des restrictions d’authentification. Contactez votre administrateur système.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="164"/>
        <source>Credentials synchronized with cloud.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Identifiants synchronisés avec le cloud.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp" line="63"/>
        <source>Ctrl</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Ctrl</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="47"/>
        <source>Current password:</source>
        <extracomment>[Qt] Master Password Editor - label</extracomment>
        <translation>Mot de passe actuel :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="221"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Currently, there are no available logon servers to check the user authentication.
If the computer is in a domain, check the availability of the domain controller.</source>
        <extracomment>[common] No logon servers</extracomment>
        <translation>Aucun serveur d’ouverture de session n’est disponible pour vérifier l’authentification de l’utilisateur.
Si l’ordinateur appartient à un domaine, vérifiez que le contrôleur de domaine est disponible.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="171"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Cursor blinking</source>
        <extracomment>RDP enable cursor settings</extracomment>
        <translation>Clignotement du curseur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="227"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Cursor scale</source>
        <extracomment>[iOS] cursor size</extracomment>
        <translation>Taille du curseur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="170"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Cursor shadow</source>
        <extracomment>RDP enable cursor shadow</extracomment>
        <translation>Ombre du curseur</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Curtain</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Rideau</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="447"/>
        <source>Curtain mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Mode Rideau</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="601"/>
        <location filename="../app/shell/VLGSEditor.cpp" line="112"/>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="47"/>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="61"/>
        <source>Custom</source>
        <extracomment>[qt] App Settings Dialog - label | [qt] Gateway Editor - radio button | RDP desktop size custom | RDP perf profile custom | VL RDP desktop size | VL RDP performance custom</extracomment>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="579"/>
        <source>Custom HTTPS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>HTTPS personnalisé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="134"/>
        <source>Custom HTTPS Proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy HTTPS personnalisé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="575"/>
        <source>Custom SOCKS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>SOCKS personnalisé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="133"/>
        <source>Custom SOCKS5 proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy SOCKS5 personnalisé</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="77"/>
        <source>Custom folder</source>
        <extracomment>RDP disk redirection custom folder</extracomment>
        <translation>Dossier personnalisé</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="85"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Czech</source>
        <extracomment>Czech keyboard layout</extracomment>
        <translation>Tchèque</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="86"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Danish</source>
        <extracomment>Danish keyboard layout</extracomment>
        <translation>Danois</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp" line="201"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="351"/>
        <source>Date created</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Date de création</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp" line="202"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="352"/>
        <source>Date modified</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Date de modification</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="48"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="58"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Decoder internal error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Erreur interne du décodeur</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="601"/>
        <location filename="../app/shell/VLGSEditor.cpp" line="111"/>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp" line="35"/>
        <source>Default</source>
        <extracomment>[qt] App Settings Dialog - label | [qt] Gateway Editor - radio button | [qt] Entry editor - port</extracomment>
        <translation>Par défaut</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="473"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="626"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="868"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp" line="95"/>
        <source>Delete</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Qt] File Manager - button | [qt] Delete - scanner context menu | [Desktop] FT Task - name; path follows | [Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Supprimer</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="288"/>
        <source>Delete cloud keychain</source>
        <extracomment>[qt] App Settings Dialog - message box title</extracomment>
        <translation>Supprimer le trousseau cloud</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="108"/>
        <source>Delete keychain</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Supprimer le trousseau</translation>
    </message>
    <message>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="23"/>
        <source>Delete local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Supprimer en local</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="842"/>
        <source>Delete local directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Supprimer le dossier local</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="842"/>
        <source>Delete local file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Supprimer le fichier local</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="847"/>
        <source>Delete local items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Supprimer les éléments locaux</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="842"/>
        <source>Delete remote directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Supprimer le dossier distant</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="842"/>
        <source>Delete remote file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Supprimer le fichier distant</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="847"/>
        <source>Delete remote items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Supprimer les éléments distants</translation>
    </message>
    <message>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="68"/>
        <source>Delete:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Supprimer :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="122"/>
        <source>Delete: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Supprimer : annulé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="77"/>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="108"/>
        <source>Delete: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Supprimer : terminé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="59"/>
        <source>Deleting %llu items:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Suppression des éléments (%llu) :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXController.cpp" line="510"/>
        <source>Desktop</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Bureau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="173"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Desktop composition</source>
        <extracomment>RDP enable desktop composition</extracomment>
        <translation>Composition du bureau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="164"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Desktop height</source>
        <extracomment>RDP desktop height</extracomment>
        <translation>Hauteur du bureau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="193"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Desktop scale</source>
        <extracomment>VL RDP desktop scale</extracomment>
        <translation>Mise à l’échelle du bureau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="188"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Desktop size</source>
        <extracomment>VL RDP desktop size</extracomment>
        <translation>Taille du bureau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="163"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Desktop width</source>
        <extracomment>RDP desktop width</extracomment>
        <translation>Largeur du bureau</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="80"/>
        <source>Diagnostic</source>
        <extracomment>magtek diagnostic</extracomment>
        <translation>Diagnostic</translation>
    </message>
    <message>
        <location filename="../vune/VLFXStatsTask.cpp" line="32"/>
        <source>Directory stats</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Statistiques du dossier</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="617"/>
        <source>Directory up</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="493"/>
        <source>Disable hardware decoders</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Désactiver les décodeurs matériels</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="607"/>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="90"/>
        <source>Disabled</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled | [Qt] App Settings - label</extracomment>
        <translation>Désactivé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="682"/>
        <source>Discard changes</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Abandonner les modifications</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="194"/>
        <source>Disconnect</source>
        <extracomment>Disconnect button</extracomment>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="247"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="113"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Disconnected by another connection</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Déconnecté par une autre connexion</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="216"/>
        <source>Disk full</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Disque plein</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp" line="376"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="119"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="263"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Display</source>
        <extracomment>Display | VLP Display</extracomment>
        <translation>Écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="233"/>
        <source>Display %d resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Résolution de l’écran %d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp" line="367"/>
        <location filename="../model/entries/VLPSettings.cpp" line="53"/>
        <location filename="../model/entries/VLPSettings.cpp" line="60"/>
        <source>Display %d: %dx%d</source>
        <extracomment>Apple display selector | VLP display selector</extracomment>
        <translation>Écran %d : %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="213"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Display capture failed to start on the remote Mac. Verify that Torvane Vantor Quellink Agent has the required permissions.
See</source>
        <extracomment>[Common] VLP display stream fail; help URL follows.</extracomment>
        <translation>Impossible de démarrer la capture d’écran sur le Mac distant. Vérifiez que Torvane Vantor Quellink Agent dispose des autorisations nécessaires.
Voir</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp" line="151"/>
        <source>Display name</source>
        <extracomment>Credential display name</extracomment>
        <translation>Nom affiché</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="231"/>
        <source>Display resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Résolution de l’écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="48"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Display type</source>
        <extracomment>VL settings apple display type</extracomment>
        <translation>Type d’écran</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="1224"/>
        <source>Do not close</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>Ne pas fermer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="228"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="240"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Do not dim display</source>
        <extracomment>[iOS] Dim screen in app settings | [Kiosk] don&apos;t dim screen option</extracomment>
        <translation>Ne pas assombrir l’écran</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="459"/>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="464"/>
        <source>Do nothing</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Ne rien faire</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="569"/>
        <source>Do you really want to remove %1?</source>
        <translation>Voulez-vous vraiment supprimer %1 ?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp" line="149"/>
        <source>Do you want an easy access to all your computers from anywhere? Create an account at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and sign in.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>Vous voulez accéder facilement à tous vos ordinateurs, où que vous soyez ? Créez un compte sur &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; et connectez-vous.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="863"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="511"/>
        <source>Do you want to remove %K?</source>
        <extracomment>[qt] File Manager - dialog text</extracomment>
        <translation>Voulez-vous supprimer %K ?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="501"/>
        <source>Do you want to remove the computers (local: %d, %K: %d)?</source>
        <translation>Voulez-vous supprimer les ordinateurs (local : %d, %K : %d) ?</translation>
    </message>
    <message>
        <location filename="../vune/VLFXController.cpp" line="510"/>
        <source>Documents</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Documents</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="76"/>
        <source>Documents folder</source>
        <extracomment>RDP disk redirection documents folder</extracomment>
        <translation>Dossier Documents</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="184"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="215"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Domain</source>
        <extracomment>RDP domain | VL RDP TSG Domain</extracomment>
        <translation>Domaine</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp" line="63"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="341"/>
        <source>Domain:</source>
        <extracomment>[qt] RDP Password Requester - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Domaine :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="178"/>
        <location filename="../vune/VLFXTask.cpp" line="38"/>
        <source>Done</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Terminé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="91"/>
        <source>Download</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Télécharger</translation>
    </message>
    <message>
        <location filename="../vune/VLFXController.cpp" line="510"/>
        <source>Downloads</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Téléchargements</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Duplicate</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="251"/>
        <source>Duration: %02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Durée : %02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="253"/>
        <source>Duration: %02d:%02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Durée : %02d:%02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="67"/>
        <source>Dynamic quality</source>
        <extracomment>RDP sound quality dynamic</extracomment>
        <translation>Qualité dynamique</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="41"/>
        <source>EOF</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fin de fichier</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="470"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="274"/>
        <source>Edit</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Modifier</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="552"/>
        <source>Edit RD gateways...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Modifier les passerelles RD…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="552"/>
        <source>Edit SSH tunnels...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Modifier les tunnels SSH…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp" line="35"/>
        <source>Edit connection</source>
        <extracomment>[Qt] Server Settings - label</extracomment>
        <translation>Modifier la connexion</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="552"/>
        <source>Edit credentials...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Modifier les identifiants…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp" line="21"/>
        <source>Edit groups</source>
        <extracomment>[Qt] Categories editor dialog - title</extracomment>
        <translation>Modifier les groupes</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="454"/>
        <source>Edit...</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Server Settings - redirection</extracomment>
        <translation>Modifier…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="62"/>
        <source>Enable HTTP API</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>Activer l’API HTTP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="208"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enable RemoteApp</source>
        <extracomment>VL RDP remote app mode</extracomment>
        <translation>Activer RemoteApp</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="560"/>
        <source>Enable UDP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Activer UDP</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="464"/>
        <source>Enable full screen mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Activer le mode plein écran</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="561"/>
        <source>Enable local TCP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Activer TCP local</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="209"/>
        <location filename="../model/forms/VLMobileModel.cpp" line="151"/>
        <source>Enable remote sound</source>
        <extracomment>[desktop] sound | [mobile] sound</extracomment>
        <translation>Activer le son distant</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="150"/>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="168"/>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="177"/>
        <source>Enable synchronizing credentials between your devices</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Synchroniser les identifiants entre appareils</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="490"/>
        <source>Enable to reconnect automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Activer pour se reconnecter automatiquement</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="89"/>
        <source>Enabled</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Activé</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="491"/>
        <source>Enclosing folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="156"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Encryption</source>
        <extracomment>Apple server encryption</extracomment>
        <translation>Chiffrement</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="306"/>
        <source>Encryption: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Chiffrement : %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="124"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>End address</source>
        <extracomment>Network range scanner IP address end</extracomment>
        <translation>Adresse de fin</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="90"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>English (Great Britain)</source>
        <extracomment>English GB keyboard layout</extracomment>
        <translation>Anglais (Royaume-Uni)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="91"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>English (Ireland)</source>
        <extracomment>English Ireland keyboard layout</extracomment>
        <translation>Anglais (Irlande)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="92"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>English (US)</source>
        <extracomment>English US keyboard layout</extracomment>
        <translation>Anglais (États-Unis)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="177"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enhanced graphics (H.264)</source>
        <extracomment>RDP enable EGFX</extracomment>
        <translation>Graphismes améliorés (H.264)</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="45"/>
        <source>Enter</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Entrée</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp" line="122"/>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="189"/>
        <source>Enter RD gateway host.</source>
        <extracomment>RD gateway host not entered</extracomment>
        <translation>Saisissez l’hôte de la passerelle RD.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="393"/>
        <source>Enter SSH host.</source>
        <extracomment>Error on not-typing ssh host</extracomment>
        <translation>Saisissez l’hôte SSH.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="136"/>
        <location filename="../model/entries/SSHServerSettings.cpp" line="397"/>
        <source>Enter SSH username.</source>
        <extracomment>Error on not-typing ssh username</extracomment>
        <translation>Saisissez le nom d’utilisateur SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="158"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter VNC password.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Saisissez le mot de passe VNC.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="161"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter Windows login.</source>
        <extracomment>Kiosk ultra username error</extracomment>
        <translation>Saisissez l’identifiant Windows.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="162"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter Windows password.</source>
        <extracomment>Kiosk ultra password error</extracomment>
        <translation>Saisissez le mot de passe Windows.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp" line="207"/>
        <source>Enter a new group name:</source>
        <extracomment>[Qt] New Category Name Dialog - label</extracomment>
        <translation>Saisissez un nouveau nom de groupe :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp" line="202"/>
        <source>Enter a new name for the group:</source>
        <extracomment>[Qt] Rename Group Dialog - label</extracomment>
        <translation>Saisissez un nouveau nom pour le groupe :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="139"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter an IP address or hostname.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Saisissez une adresse IP ou un nom d’hôte.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="150"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter category name.</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Saisissez un nom de catégorie.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp" line="105"/>
        <source>Enter computer ID</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Saisir l’ID de l’ordinateur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="259"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter computer ID.</source>
        <extracomment>Agent computer id error</extracomment>
        <translation>Saisissez l’ID de l’ordinateur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="221"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter login.</source>
        <extracomment>Kiosk rdp username error</extracomment>
        <translation>Saisissez l’identifiant.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="159"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter macOS login.</source>
        <extracomment>Kiosk apple username error</extracomment>
        <translation>Saisissez l’identifiant macOS.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="160"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter macOS password.</source>
        <extracomment>Kiosk apple password error</extracomment>
        <translation>Saisissez le mot de passe macOS.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp" line="141"/>
        <source>Enter name.</source>
        <extracomment>name is required</extracomment>
        <translation>Saisissez un nom.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="142"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter network address describing the subnet that you intend to scan.</source>
        <extracomment>Network netmask scanner wrong netmask</extracomment>
        <translation>Saisissez l’adresse réseau du sous-réseau que vous souhaitez analyser.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp" line="144"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="156"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="222"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter password.</source>
        <extracomment>password is required | Password prompt | Kiosk rdp password error</extracomment>
        <translation>Saisissez le mot de passe.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="60"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter server hostname or IP address.</source>
        <extracomment>VL settings bad server host</extracomment>
        <translation>Saisissez le nom d’hôte ou l’adresse IP du serveur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="59"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter server name.</source>
        <extracomment>VL settings bad server name</extracomment>
        <translation>Saisissez le nom du serveur.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp" line="102"/>
        <source>Enter the computer ID as displayed in %1 on the target computer.</source>
        <extracomment>[qt] Main Window - label; %1 - Velmora Agent</extracomment>
        <translation>Saisissez l’ID de l’ordinateur affiché dans %1 sur l’ordinateur cible.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="141"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter the end address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Saisissez l’adresse de fin de la plage.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="116"/>
        <source>Enter the new password. You will need to enter this new password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Saisissez le nouveau mot de passe. Vous devrez le saisir sur chaque appareil avec lequel les identifiants sont synchronisés.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="140"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Enter the start address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Saisissez l’adresse de début de la plage.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="49"/>
        <source>Enter username</source>
        <extracomment>SSH username prompt</extracomment>
        <translation>Saisir le nom d’utilisateur</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="186"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="227"/>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="611"/>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="291"/>
        <source>Error</source>
        <extracomment>[qt] Init Dialog - label | [qt] App Settings Dialog - label; core api disabled | [qt] Auth Dialog - label | [Qt] Server list - connection status.</extracomment>
        <translation>Erreur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="158"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Error during RDP connection</source>
        <extracomment>[RDP] msrdp fatal error</extracomment>
        <translation>Erreur de connexion RDP</translation>
    </message>
    <message>
        <location filename="../vune/VLFileContractLinux.cpp" line="536"/>
        <source>Error of create or write file data</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Erreur de création ou d’écriture du fichier</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="49"/>
        <source>Error: %1</source>
        <extracomment>[qt] Updater - error text</extracomment>
        <translation>Erreur : %1</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="374"/>
        <source>Establishing</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Établissement</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="433"/>
        <source>Establishing SSH tunnel</source>
        <translation>Établissement du tunnel SSH</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="38"/>
        <source>European (ISO)</source>
        <extracomment>VL settings keyb type ISO</extracomment>
        <translation>Européen (ISO)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="443"/>
        <source>Events</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>Événements</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="128"/>
        <source>FB: decoder internal error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB : erreur interne du décodeur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="126"/>
        <source>FB: invalid message format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB : format de message invalide</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="124"/>
        <source>FB: unsupported color depth</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB : profondeur de couleur non prise en charge</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="10"/>
        <source>Fail</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Échec</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="43"/>
        <source>Failed to change the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Impossible de modifier le mot de passe (%1).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="184"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Failed to connect to Torvane Cloud server. Check your Internet connection.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Impossible de se connecter au serveur Torvane Cloud. Vérifiez votre connexion Internet.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="279"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="138"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Failed to connect to the RD gateway server.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] gateway error</extracomment>
        <translation>Impossible de se connecter au serveur de passerelle RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="186"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Failed to connect to the Torvane Cloud servers. Your network configuration prohibits outbound connections.</source>
        <extracomment>[GS] no tunnels can be connected</extracomment>
        <translation>Impossible de se connecter aux serveurs Torvane Cloud. Votre configuration réseau interdit les connexions sortantes.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="212"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Failed to create a new session.</source>
        <extracomment>Failed to create new session during system logon</extracomment>
        <translation>Impossible de créer une session.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="45"/>
        <source>Failed to create the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Impossible de créer le mot de passe (%1).</translation>
    </message>
    <message>
        <location filename="../vune/VLFXGetIconTask.cpp" line="44"/>
        <source>Failed to fetch icon.</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Impossible de récupérer l’icône.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXController.cpp" line="354"/>
        <source>Failed to get the shares list.</source>
        <extracomment>[Desktop] FT - error message</extracomment>
        <translation>Impossible d’obtenir la liste des partages.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="150"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Failed to initialize Microsoft Remote Desktop Control.</source>
        <extracomment>[VL] msrdp no component</extracomment>
        <translation>Impossible d’initialiser Microsoft Remote Desktop Control.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="297"/>
        <source>Failed to load the page.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>Impossible de charger la page.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="155"/>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="163"/>
        <source>Failed to open the output file</source>
        <extracomment>[Desktop] Recording error -  message</extracomment>
        <translation>Impossible d’ouvrir le fichier de sortie</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="517"/>
        <source>Failed to remove the computer because it is connected. Disconnect the computer and try again.</source>
        <translation>Impossible de supprimer l’ordinateur, car il est connecté. Déconnectez-le et réessayez.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="498"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="521"/>
        <source>Failed to remove the computers because one of the selected computers is connected.</source>
        <translation>Impossible de supprimer les ordinateurs, car l’un des ordinateurs sélectionnés est connecté.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="429"/>
        <source>Failed to select a session</source>
        <translation>Impossible de choisir une session</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="241"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Failed to start Agent on the remote computer.</source>
        <extracomment>[common] agent kickstart fail</extracomment>
        <translation>Impossible de démarrer l’agent sur l’ordinateur distant.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="448"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="249"/>
        <source>File</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Fichier</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="345"/>
        <source>File Transfer</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Transfert de fichiers</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="346"/>
        <source>File Transfer - %1</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Transfert de fichiers – %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="295"/>
        <source>File Transfers</source>
        <extracomment>FT Window - title</extracomment>
        <translation>Transferts de fichiers</translation>
    </message>
    <message>
        <location filename="../vune/VLFileContractLinux.cpp" line="535"/>
        <source>File download failed</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Échec du téléchargement du fichier</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp" line="134"/>
        <source>File transfer</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Main Window - radio button</extracomment>
        <translation>Transfert de fichiers</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="1119"/>
        <source>File transfer error</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>Erreur de transfert de fichiers</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="220"/>
        <source>File transfer failed</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Échec du transfert de fichiers</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="210"/>
        <source>File transfer not allowed.</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Transfert de fichiers non autorisé.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="331"/>
        <source>File transfers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Transferts de fichiers</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="72"/>
        <source>File: I/O error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : erreur d’E/S</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="74"/>
        <source>File: access denied</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : accès refusé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="76"/>
        <source>File: busy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : occupé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="78"/>
        <source>File: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : existe déjà</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="82"/>
        <source>File: insufficient permissions</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : autorisations insuffisantes</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="88"/>
        <source>File: no space left on device</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : plus d’espace sur le périphérique</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="84"/>
        <source>File: no such file or directory</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : fichier ou dossier introuvable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="86"/>
        <source>File: quota exceeded</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : quota dépassé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="80"/>
        <source>File: readonlyfs</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fichier : système de fichiers en lecture seule</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp" line="49"/>
        <source>Filter</source>
        <extracomment>[qt] Main Window - placeholder</extracomment>
        <translation>Filtre</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="375"/>
        <source>Fingerprint:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Empreinte :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="94"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Finnish</source>
        <extracomment>Finnish keyboard layout</extracomment>
        <translation>Finnois</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="59"/>
        <source>Fit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Ajuster</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="237"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Fit screen</source>
        <extracomment>[Kiosk] fit screen option</extracomment>
        <translation>Ajuster à l’écran</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="426"/>
        <source>Folder is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Aucun dossier sélectionné.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="233"/>
        <source>Follow %K</source>
        <extracomment>[Qt] Main Window - menu item; twitter, follow kestal</extracomment>
        <translation>Suivre %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="172"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Font smoothing</source>
        <extracomment>RDP enable font smoothing</extracomment>
        <translation>Lissage des polices</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="509"/>
        <source>For 1 hour</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 hour]</extracomment>
        <translation>Pendant 1 heure</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="499"/>
        <source>For 1 minute</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 min]</extracomment>
        <translation>Pendant 1 minute</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="505"/>
        <source>For 15 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 15 min]</extracomment>
        <translation>Pendant 15 minutes</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="511"/>
        <source>For 2 hours</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 2 hours]</extracomment>
        <translation>Pendant 2 heures</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="501"/>
        <source>For 3 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 3 min]</extracomment>
        <translation>Pendant 3 minutes</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="507"/>
        <source>For 30 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 30 min]</extracomment>
        <translation>Pendant 30 minutes</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="503"/>
        <source>For 5 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 5 min]</extracomment>
        <translation>Pendant 5 minutes</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="218"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="157"/>
        <source>For a Windows domain, enter the username in the form domain\username. For a VUNE access code, enter it in the password field.</source>
        <extracomment>[qt] App Settings Dialog - label | Credential hint</extracomment>
        <translation>Pour un domaine Windows, saisissez le nom d’utilisateur sous la forme domaine\utilisateur. Pour un code d’accès VUNE, saisissez-le dans le champ du mot de passe.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="142"/>
        <source>For example, c:\windows</source>
        <extracomment>RDP work dir</extracomment>
        <translation>Par exemple, c:\windows</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="140"/>
        <source>For example, c:\windows\notepad.exe</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Par exemple, c:\windows\
otepad.exe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp" line="138"/>
        <source>For more information about how to find nearby computers and connect via RDP and VNC, see &lt;a href=&quot;%1&quot;&gt;Finding computers&lt;/a&gt;.</source>
        <extracomment>[qt] Splash - label, second line</extracomment>
        <translation>Pour savoir comment trouver les ordinateurs à proximité et vous connecter via RDP et VNC, consultez &lt;a href=&quot;%1&quot;&gt;Trouver des ordinateurs&lt;/a&gt;.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="46"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Force hide cursor</source>
        <extracomment>VL settings hide local cursor</extracomment>
        <translation>Toujours masquer le curseur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="47"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Force show cursor</source>
        <extracomment>[Common] Server settings</extracomment>
        <translation>Toujours afficher le curseur</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="47"/>
        <source>Forgot password</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="98"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>French</source>
        <extracomment>French keyboard layout</extracomment>
        <translation>Français</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="96"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>French Canadian</source>
        <extracomment>French Canadian keyboard layout</extracomment>
        <translation>Français (Canada)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="97"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>French Swiss</source>
        <extracomment>French Swiss keyboard layout</extracomment>
        <translation>Français (Suisse)</translation>
    </message>
    <message>
        <location filename="../app/shell/VLKeyMapEditor.cpp" line="156"/>
        <source>From:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>De :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="44"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Full</source>
        <extracomment>VL settings apple quality level full</extracomment>
        <translation>Complet</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="69"/>
        <source>Full Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Plein écran</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="35"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="191"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Full screen</source>
        <extracomment>RDP desktop size profile fullscreen | VL RDP desktop size</extracomment>
        <translation>Plein écran</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="337"/>
        <source>Full screen (or double-click the toolbar)</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Plein écran (ou double-clic sur la barre d’outils)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Full screen mode</source>
        <extracomment>[iOS] fullcreen mode button</extracomment>
        <translation>Mode plein écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="167"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Full window drag</source>
        <extracomment>RDP full window drag</extracomment>
        <translation>Glisser la fenêtre entière</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="307"/>
        <source>GS: access code required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : code d’accès requis</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="291"/>
        <source>GS: no tunnels can be connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : aucun tunnel ne peut être connecté</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="289"/>
        <source>GS: no tunnels from server</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : aucun tunnel depuis le serveur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="303"/>
        <source>GS: one-time connect token has expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : le jeton de connexion à usage unique a expiré</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="301"/>
        <source>GS: server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : erreur du serveur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="297"/>
        <source>GS: session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : session expirée</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="287"/>
        <source>GS: target is offline</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : la cible est hors ligne</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="305"/>
        <source>GS: the agent on the remote computer is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : l’agent de l’ordinateur distant est trop ancien</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="309"/>
        <source>GS: the cloud server&apos;s address could not be resolved</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : impossible de résoudre l’adresse du serveur cloud</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="299"/>
        <source>GS: upgrade required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : mise à jour requise</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="295"/>
        <source>GS: wrong access code</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : code d’accès erroné</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="285"/>
        <source>GS: wrong machineuid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS : machineuid erroné</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="92"/>
        <source>Gateway</source>
        <extracomment>Gateway connection section header</extracomment>
        <translation>Passerelle</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Gateway:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Passerelle :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="326"/>
        <source>General</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Général</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="87"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>German</source>
        <extracomment>German keyboard layout</extracomment>
        <translation>Allemand</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="88"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>German Swiss</source>
        <extracomment>German swiss keyboard layout</extracomment>
        <translation>Allemand (Suisse)</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="75"/>
        <source>Get Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Récupérer le presse-papiers</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="485"/>
        <source>Gray</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Gris</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="41"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Grayscale</source>
        <extracomment>VL settings apple quality level grayscale</extracomment>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="89"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Greek</source>
        <extracomment>Greek keyboard layout</extracomment>
        <translation>Grec</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Grid</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Grille</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp" line="54"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp" line="34"/>
        <source>Group name</source>
        <extracomment>Scanner settings category name | [Qt] Group editor - placeholder</extracomment>
        <translation>Nom du groupe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="73"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Groups</source>
        <extracomment>VL settings groups</extracomment>
        <translation>Groupes</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp" line="51"/>
        <source>Groups:</source>
        <extracomment>[Qt] Group editor- label</extracomment>
        <translation>Groupes :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>HTTP API:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>API HTTP :</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="104"/>
        <source>HTTP: bad request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP : requête invalide</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="100"/>
        <source>HTTP: no internet connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP : pas de connexion Internet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="106"/>
        <source>HTTP: unauthorized</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP : non autorisé</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="49"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Hardware</source>
        <extracomment>VL settings apple display type hardware</extracomment>
        <translation>Matériel</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="77"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Hardware keyboard</source>
        <extracomment>VL settings droid keyboard type hardware</extracomment>
        <translation>Clavier matériel</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="99"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Hebrew</source>
        <extracomment>Hebrew keyboard layout</extracomment>
        <translation>Hébreu</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="225"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="315"/>
        <source>Help</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Aide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Hide connection info</source>
        <extracomment>[iOS] hide connection info</extracomment>
        <translation>Masquer les informations de connexion</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="208"/>
        <source>Hide group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Masquer le panneau des groupes</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="244"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Hide mouse cursor</source>
        <extracomment>[Kiosk] hide mouse cursor option</extracomment>
        <translation>Masquer le pointeur de la souris</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="69"/>
        <location filename="../ui/VLMVRendererView.cpp" line="392"/>
        <source>High quality</source>
        <extracomment>RDP sound quality high | [Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Haute qualité</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="493"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="615"/>
        <location filename="../vune/VLFXController.cpp" line="510"/>
        <source>Home</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT - share name</extracomment>
        <translation>Dossier personnel</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="75"/>
        <source>Home folder</source>
        <extracomment>RDP disk redirection home folder</extracomment>
        <translation>Dossier personnel</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="414"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="25"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="109"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="213"/>
        <source>Host</source>
        <extracomment>SSH Host | VL settings server address | SSH host | VL RDP TSG Host</extracomment>
        <translation>Hôte</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="247"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="314"/>
        <source>Host:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Hôte :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="100"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Hungarian</source>
        <extracomment>Hungarian keyboard layout</extracomment>
        <translation>Hongrois</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="122"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>IP address</source>
        <extracomment>Network address scanner IP address</extracomment>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="505"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="531"/>
        <source>If you delete these computers, your %K account will be removed from their Trusted users lists. You will not be able to connect to the computers remotely without an access code.</source>
        <translation>Si vous supprimez ces ordinateurs, votre compte %K sera retiré de leurs listes d’utilisateurs de confiance. Vous ne pourrez plus vous y connecter à distance sans code d’accès.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="531"/>
        <source>If you delete this computer, your %K account will be removed from its Trusted users list. You will not be able to connect to the computer remotely without an access code.</source>
        <translation>Si vous supprimez cet ordinateur, votre compte %K sera retiré de sa liste d’utilisateurs de confiance. Vous ne pourrez plus vous y connecter à distance sans code d’accès.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp" line="142"/>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp" line="166"/>
        <source>If you want to add a connection manually, in the &lt;b&gt;File&lt;/b&gt; menu, select &lt;b&gt;New connection&lt;/b&gt;.</source>
        <extracomment>[qt] Splash - label, third line | [qt] Splash - label, second line</extracomment>
        <translation>Pour ajouter une connexion manuellement, choisissez &lt;b&gt;Nouvelle connexion&lt;/b&gt; dans le menu &lt;b&gt;Fichier&lt;/b&gt;.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="82"/>
        <source>Image</source>
        <extracomment>RDP RemoteFX mode image</extracomment>
        <translation>Image</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="166"/>
        <source>Import .rdp or .vncloc...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Importer un fichier .rdp ou .vncloc…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="608"/>
        <source>Import RDP or VNCLOC files</source>
        <translation>Importer des fichiers RDP ou VNCLOC</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="139"/>
        <location filename="../model/entries/SSHServerSettings.cpp" line="401"/>
        <source>Import SSH private key.</source>
        <extracomment>Error on non-selecting ssh private key</extracomment>
        <translation>Importer une clé privée SSH.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="169"/>
        <source>Import legacy storage</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Importer l’ancien stockage</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="281"/>
        <source>Import...</source>
        <extracomment>[Qt] App Settings Dialog - button</extracomment>
        <translation>Importer…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="72"/>
        <source>In %K</source>
        <extracomment>[Qt] App Settings - label; store computers in Velmora Cloud</extracomment>
        <translation>Dans %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="20"/>
        <source>Incomlete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Incomplet</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="208"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Incompatible version</source>
        <extracomment>Incompatible version</extracomment>
        <translation>Version incompatible</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="678"/>
        <source>Incomplete settings</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Paramètres incomplets</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Indicators:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Indicateurs :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Input mode:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Mode de saisie :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="357"/>
        <source>Install updates automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Installer les mises à jour automatiquement</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="28"/>
        <source>Insufficient data</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Données insuffisantes</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="120"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Interface</source>
        <extracomment>Scanner network interface</extracomment>
        <translation>Interface</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="144"/>
        <location filename="../model/entries/SSHServerSettings.cpp" line="407"/>
        <source>Invalid SSH port specified</source>
        <extracomment>VL settings bad ssh port</extracomment>
        <translation>Port SSH indiqué invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="244"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Invalid SSL certificate chain</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Chaîne de certificats SSL invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="245"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Invalid SSL certificate common name</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Nom commun du certificat SSL invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="246"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Invalid SSL self-signed certificate</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Certificat SSL auto-signé invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="63"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Invalid VNC protocol version. Verify that the VNC server is running and the port is correct.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Version du protocole VNC invalide. Vérifiez que le serveur VNC fonctionne et que le port est correct.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="57"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Invalid VNC server data received</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Données invalides reçues du serveur VNC</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="18"/>
        <source>Invalid arguments</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Arguments invalides</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="162"/>
        <source>Invalid password.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Mot de passe invalide.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp" line="126"/>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="193"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="61"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Invalid port specified</source>
        <extracomment>RD gateway bad port | VL settings bad server host</extracomment>
        <translation>Port indiqué invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="229"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Invert scroll</source>
        <extracomment>[iOS] invert scroll option</extracomment>
        <translation>Inverser le défilement</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="375"/>
        <source>Issued by:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Émis par :</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="375"/>
        <source>Issued to:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Émis pour :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="101"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Italian</source>
        <extracomment>Italian keyboard layout</extracomment>
        <translation>Italien</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="212"/>
        <source>Item not available</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Élément indisponible</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="377"/>
        <source>Item size</source>
        <extracomment>[qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Taille de l’élément</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="241"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Keep Wi-Fi alive</source>
        <extracomment>[Kiosk-Droid] keep wifi on option</extracomment>
        <translation>Garder le Wi-Fi actif</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="769"/>
        <source>Key files (*.*)</source>
        <extracomment>Win32 ssh key file</extracomment>
        <translation>Fichiers de clé (*.*)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp" line="39"/>
        <source>Key passphrase:</source>
        <extracomment>[Qt] Password Requester - label</extracomment>
        <translation>Phrase secrète de la clé :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="91"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="91"/>
        <source>Keyboard</source>
        <extracomment>[qt] App Settings Dialog - label | [qt] Viewer - toolbar</extracomment>
        <translation>Clavier</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="83"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Keyboard Layout</source>
        <extracomment>VL settings keyboard layout</extracomment>
        <translation>Disposition du clavier</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="471"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="78"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="79"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="274"/>
        <source>Keyboard mode</source>
        <extracomment>[Qt] App Settings - switch | VL settings Mac/Win keyboard mode | VL settings iOS RDP keyboard mode | VLP keyboard mode</extracomment>
        <translation>Mode du clavier</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="38"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Keyboard through clipboard paste</source>
        <extracomment>VL settings keyboard via clipboard</extracomment>
        <translation>Clavier par collage du presse-papiers</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="74"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="82"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Keyboard type</source>
        <extracomment>VL settings droid keyboard type | VL settings Win keyboard type</extracomment>
        <translation>Type de clavier</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="81"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="276"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Keycodes</source>
        <extracomment>VL settings Mac/Win keyboard mode keysyms | VLP keyboard mode</extracomment>
        <translation>Codes de touche</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="426"/>
        <source>Keyfile is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Aucun fichier de clé sélectionné.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLKeyMapEditor.cpp" line="83"/>
        <source>Keymap editor</source>
        <extracomment>[qt] Keymap editor - title</extracomment>
        <translation>Éditeur de correspondance des touches</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="255"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Kiosk mode</source>
        <extracomment>[Kiosk] linea kiosk mode</extracomment>
        <translation>Mode kiosque</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="102"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Korean</source>
        <extracomment>Korean keyboard layout</extracomment>
        <translation>Coréen</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="60"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="198"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>LAN</source>
        <extracomment>RDP perf profile LAN | VL RDP performance LAN</extracomment>
        <translation>LAN</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp" line="214"/>
        <source>Last seen %K</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Vu pour la dernière fois %K</translation>
    </message>
    <message>
        <location filename="../app/shell/VLWebAPISwitch.cpp" line="178"/>
        <source>Launch</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Lancer</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="38"/>
        <source>Leave blank if the same</source>
        <extracomment>SSH host prompt</extracomment>
        <translation>Laisser vide si identique</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="241"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="51"/>
        <source>Leave blank to ask for a password</source>
        <extracomment>SSH password prompt</extracomment>
        <translation>Laisser vide pour demander un mot de passe</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="57"/>
        <source>Leave blank to ask for key passphrase</source>
        <extracomment>SSH private key passphrase prompt</extracomment>
        <translation>Laisser vide pour demander la phrase secrète de la clé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLModifierMappingsDialog.cpp" line="84"/>
        <source>Left %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 gauche :</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="253"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="124"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Licensing failed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Échec de la gestion des licences.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="230"/>
        <source>Like %K on Facebook</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Aimer %K sur Facebook</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="47"/>
        <source>Linux</source>
        <extracomment>VL settings host os - linux</extracomment>
        <translation>Linux</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>List</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Liste</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="666"/>
        <source>Loading...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Chargement…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="275"/>
        <source>Local</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>Local</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <source>Local Network</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Réseau local</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="68"/>
        <source>Locally</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>En local</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="100"/>
        <source>Lock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Verrouiller l’écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="235"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Lock and fit screen</source>
        <extracomment>[Kiosk] lock and fit screen option</extracomment>
        <translation>Verrouiller et ajuster à l’écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Lock remote screen</source>
        <extracomment>[iOS] lock remote screen</extracomment>
        <translation>Verrouiller l’écran distant</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="236"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Lock screen</source>
        <extracomment>[Kiosk] lock screen option</extracomment>
        <translation>Verrouiller l’écran</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="163"/>
        <source>Log in</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Se connecter</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="138"/>
        <source>Log in as &quot;%1&quot; without interrupting &quot;%2&quot; and view your desktop.</source>
        <extracomment>[qt] Session Selector - hint; %1 - user logging in, %2 - remote user</extracomment>
        <translation>Se connecter en tant que « %1 » sans interrompre « %2 » et voir votre bureau.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="152"/>
        <source>Log in to synchronize credentials between your devices.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Connectez-vous pour synchroniser les identifiants entre vos appareils.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="227"/>
        <source>Log in to view the content.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>Connectez-vous pour voir le contenu.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="136"/>
        <source>Log in without interrupting %1.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Se connecter sans interrompre %1.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="164"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="433"/>
        <source>Log out</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Window - context menu item</extracomment>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="434"/>
        <source>Logged in: %1</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Connecté : %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="251"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="123"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Logged out by user</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Déconnecté par l’utilisateur</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="189"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="54"/>
        <source>Logging out...</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>Déconnexion…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Logging:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Journalisation :</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="72"/>
        <source>Logon screen</source>
        <extracomment>[qt] Session Select - label</extracomment>
        <translation>Écran d’ouverture de session</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="238"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Long tap to drag</source>
        <extracomment>[Kiosk] long tap for drag option</extracomment>
        <translation>Appui long pour glisser</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="245"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Low battery notifier</source>
        <extracomment>[Kiosk] low battery notifier</extracomment>
        <translation>Alerte de batterie faible</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="392"/>
        <source>Low quality</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Basse qualité</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="61"/>
        <source>MS logon (UltraVNC only)</source>
        <extracomment>VL settings security ultra</extracomment>
        <translation>Ouverture de session MS (UltraVNC seulement)</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="100"/>
        <source>Mac - Screen Sharing</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac – Partage d’écran</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="100"/>
        <source>Mac - VUNE</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac – VUNE</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="250"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Magtek iDynamo mode</source>
        <extracomment>[Kiosk] magtek iDynamo mode</extracomment>
        <translation>Mode Magtek iDynamo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Make new connection</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Établir une nouvelle connexion</translation>
    </message>
    <message>
        <location filename="../app/shell/VLModifierMappingsDialog.cpp" line="68"/>
        <source>Map the modifiers from this computer to the remote computer. If you want to keep a modifier (and all modifier associated shortcuts) on this computer, set the mapping to &quot;None&quot;. For example, you might want to map the left Win key to the remote Cmd or Win key, but keep the right Win key on this computer for using Windows shortcuts, like Win+R.</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>Associez les touches de modification de cet ordinateur à celles de l’ordinateur distant. Pour garder une touche de modification (et tous ses raccourcis) sur cet ordinateur, choisissez « Aucune ». Par exemple, vous pouvez associer la touche Win de gauche à la touche Cmd ou Win distante, mais garder la touche Win de droite sur cet ordinateur pour les raccourcis Windows comme Win+R.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="126"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Mask bits</source>
        <extracomment>Network mask scanner mask bits</extracomment>
        <translation>Bits de masque</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="232"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Master password</source>
        <extracomment>[Kiosk] master password</extracomment>
        <translation>Mot de passe principal</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="431"/>
        <source>Master password is not set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Le mot de passe principal n’est pas défini.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="431"/>
        <source>Master password is set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Le mot de passe principal est défini.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Master password:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Mot de passe principal :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="42"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Medium</source>
        <extracomment>VL settings apple quality level medium</extracomment>
        <translation>Moyenne</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="68"/>
        <source>Medium quality</source>
        <extracomment>RDP sound quality</extracomment>
        <translation>Qualité moyenne</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp" line="196"/>
        <source>Members: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Membres : %lu</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp" line="201"/>
        <source>Members: %lu; online: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Membres : %lu ; en ligne : %lu</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="168"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Menu animations</source>
        <extracomment>RDP enable menu animations</extracomment>
        <translation>Animations des menus</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="175"/>
        <location filename="../app/shell/VLModifierMappingsDialog.cpp" line="43"/>
        <source>Modifier mappings</source>
        <extracomment>[qt] App Settings Dialog - button | [qt] Modifier Mapping Dialog - title</extracomment>
        <translation>Correspondance des touches de modification</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="87"/>
        <source>Motion detect</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Détection de mouvement</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="230"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Mouse sensitivity</source>
        <extracomment>[iOS] mouse sensitivity</extracomment>
        <translation>Sensibilité de la souris</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="120"/>
        <source>Move mouse on connect</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Déplacer la souris à la connexion</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="86"/>
        <source>Multi scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Lecture multiple</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="89"/>
        <source>Multi scan, no duplicates</source>
        <extracomment>linea barcode no duplicates</extracomment>
        <translation>Lecture multiple sans doublons</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Multi view</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Vue multiple</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="207"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Multimedia redirection</source>
        <extracomment>VL RDP tsmf</extracomment>
        <translation>Redirection multimédia</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="142"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>NAP access denied. Verify that the RD gateway connection authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Accès NAP refusé. Vérifiez que la stratégie d’autorisation des connexions de la passerelle RD est correcte.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="174"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>NSCodec</source>
        <extracomment>RDP enable NSCodec</extracomment>
        <translation>NSCodec</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="23"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="133"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="223"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Name</source>
        <extracomment>VL settings server name | Category name | [Common] Common credentials | [Qt] Multiviewer settings dialog - combobox value | [qt] File Manager - table header | [qt] Computer List Table Mode - header</extracomment>
        <translation>Nom</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="212"/>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp" line="37"/>
        <source>Name:</source>
        <extracomment>[Qt] App Settings Dialog - label | [qt] Entry editor - label</extracomment>
        <translation>Nom :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="330"/>
        <source>Nearby (Bonjour + LAN)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>À proximité (Bonjour + LAN)</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="331"/>
        <source>Nearby (Bonjour)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>À proximité (Bonjour)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <source>Nearby Computers</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Ordinateurs à proximité</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <source>NetBIOS</source>
        <extracomment>Scanner type title</extracomment>
        <translation>NetBIOS</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="520"/>
        <source>Network</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Réseau</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <source>Network Address</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Adresse réseau</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <source>Network Netmask</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Masque de réseau</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <source>Network Range</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Plage réseau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="125"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Network address</source>
        <extracomment>Network mask scanner address</extracomment>
        <translation>Adresse réseau</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="35"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Network timeout</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Délai réseau dépassé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="498"/>
        <source>Never</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [never]</extracomment>
        <translation>Jamais</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp" line="216"/>
        <source>Never been online</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Jamais en ligne</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp" line="194"/>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp" line="205"/>
        <source>New Group</source>
        <extracomment>[Qt] New Group Name Dialog - default name | [Qt] New Category Name Dialog - title</extracomment>
        <translation>Nouveau groupe</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCredentialsModel.cpp" line="174"/>
        <source>New RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Nouvelle passerelle RD</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCredentialsModel.cpp" line="174"/>
        <source>New SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Nouveau tunnel SSH</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="360"/>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp" line="28"/>
        <source>New computer</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Nouvel ordinateur</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="251"/>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp" line="35"/>
        <source>New connection</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Server Settings - label</extracomment>
        <translation>Nouvelle connexion</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCredentialsModel.cpp" line="174"/>
        <source>New credentials</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Nouveaux identifiants</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="466"/>
        <source>New folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="156"/>
        <source>New group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Nouveau groupe…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="807"/>
        <source>New local directory name:</source>
        <extracomment>[qt] File Manager - dialog label</extracomment>
        <translation>Nom du nouveau dossier local :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="104"/>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="47"/>
        <source>New password:</source>
        <extracomment>[qt] Keychain Password Dialog - label | [Qt] Master Password Editor - label</extracomment>
        <translation>Nouveau mot de passe :</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="808"/>
        <source>New remote directory name:</source>
        <extracomment>[Qt] File Manager - dialog label</extracomment>
        <translation>Nom du nouveau dossier distant :</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="334"/>
        <source>Next page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Page suivante</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="714"/>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="295"/>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp" line="87"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="114"/>
        <source>No</source>
        <extracomment>[Qt] App Settings Dialog - message box button | [qt] Quit - button | Not using agent</extracomment>
        <translation>Non</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="51"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>No Internet connection</source>
        <extracomment>Cloud connect fails</extracomment>
        <translation>Pas de connexion Internet</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="908"/>
        <source>No actions</source>
        <extracomment>[qt] Actions panel - label; no available actions for selected servers</extracomment>
        <translation>Aucune action</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp" line="260"/>
        <location filename="../model/entries/VLPSettings.cpp" line="261"/>
        <source>No authentication</source>
        <extracomment>VLP auth no auth</extracomment>
        <translation>Aucune authentification</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="129"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>No authority could be contacted for authentication. The domain name of the authenticating party could be wrong, the domain could be unreachable, or there might have been a trust relationship failure.</source>
        <extracomment>[Common] Error description - auth fail (no logon servers)</extracomment>
        <translation>Aucune autorité d’authentification n’a pu être contactée. Le nom de domaine de l’authentificateur est peut-être erroné, le domaine injoignable, ou une relation d’approbation a échoué.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="885"/>
        <source>No available authentication types</source>
        <extracomment>[VUNE] no avail auth, user is not allowed</extracomment>
        <translation>Aucun type d’authentification disponible</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="373"/>
        <source>No bonjour computers have been found.</source>
        <extracomment>Bonjour scanner no servers</extracomment>
        <translation>Aucun ordinateur Bonjour trouvé.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="154"/>
        <source>No cloud connection</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Pas de connexion cloud</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="251"/>
        <source>No computers</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>Aucun ordinateur</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="707"/>
        <source>No computers currently use it.</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Aucun ordinateur ne l’utilise actuellement.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="384"/>
        <location filename="../ui/mainwindow/VLServerPageController.cpp" line="225"/>
        <source>No computers were found.</source>
        <extracomment>Other scanners no computers</extracomment>
        <translation>Aucun ordinateur trouvé.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="659"/>
        <source>No new data was found.</source>
        <translation>Aucune nouvelle donnée trouvée.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="24"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="36"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>No permission</source>
        <extracomment>[Desktop] MultiViewer - item status string | No permission nresult</extracomment>
        <translation>Autorisation refusée</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="59"/>
        <source>No security</source>
        <extracomment>VL settings security none</extracomment>
        <translation>Aucune sécurité</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="892"/>
        <source>No selection</source>
        <extracomment>[qt] Actions panel - label; no selected servers</extracomment>
        <translation>Aucune sélection</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="251"/>
        <source>No suitable computers. You can only observe via VUNE or VNC connections.</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>Aucun ordinateur adapté. L’observation n’est possible que par des connexions VUNE ou VNC.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="211"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>No suitable user session is found.</source>
        <extracomment>No user session is found</extracomment>
        <translation>Aucune session utilisateur adaptée trouvée.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="71"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>No supported connection types</source>
        <extracomment>[VL] no supported connection types</extracomment>
        <translation>Aucun type de connexion pris en charge</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="202"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>No user is logged on the computer to which you are trying to connect.</source>
        <extracomment>No console user</extracomment>
        <translation>Aucun utilisateur n’a ouvert de session sur l’ordinateur auquel vous essayez de vous connecter.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLModifierMappingsDialog.cpp" line="58"/>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="65"/>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="73"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="536"/>
        <source>None</source>
        <extracomment>[qt] Modifier Mappings Dialog - combo box item | RDP sound no redirection | RDP disk redirection none | [Qt] Server Settings - file path selector</extracomment>
        <translation>Aucune</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="80"/>
        <source>Normal</source>
        <extracomment>magtek raw</extracomment>
        <translation>Normal</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="103"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Norwegian</source>
        <extracomment>Norwegian keyboard layout</extracomment>
        <translation>Norvégien</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="26"/>
        <source>Not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Introuvable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="22"/>
        <source>Not implemented</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Non implémenté</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="430"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="303"/>
        <source>Not logged in</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Menu - label</extracomment>
        <translation>Non connecté</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="64"/>
        <source>Not ready</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Pas prêt</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="278"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="464"/>
        <location filename="../app/shell/VLKeyMapEditor.cpp" line="56"/>
        <source>Not set</source>
        <extracomment>[Qt] App Settings Dialog - label | [qt] Keymap editor - label</extracomment>
        <translation>Non définie</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="166"/>
        <location filename="../model/forms/VLTVModel.cpp" line="79"/>
        <source>Note: Autofit and Desktop Scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Remarque : l’ajustement automatique et la mise à l’échelle du bureau ne sont disponibles que sur les éditions Windows non serveur à partir de Windows 8.1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="257"/>
        <source>Note: Autofit and Desktop scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Remarque : l’ajustement automatique et la mise à l’échelle du bureau ne sont disponibles que sur les éditions Windows non serveur à partir de Windows 8.1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="29"/>
        <source>Note: startup options are only available on Windows Server.</source>
        <extracomment>RDP Startup comment</extracomment>
        <translation>Remarque : les options de démarrage ne sont disponibles que sur Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp" line="161"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="162"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="22"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="226"/>
        <source>Notes</source>
        <extracomment>notes section | Credential notes | [desktop] notes field | [Common] Common credentials</extracomment>
        <translation>Notes</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="8"/>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="614"/>
        <location filename="../app/requesters/VLStringRequester.cpp" line="18"/>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="74"/>
        <source>OK</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Common] Alert - button | [Qt] SSH Key Dialog - button | [Qt] Multiviewer settings dialog - button | TVPC file download error on clipboard paste dialog button | [ClipboardAlert] gray button text</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="230"/>
        <source>OS</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Système</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="84"/>
        <source>Observe</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Viewer - toolbar</extracomment>
        <translation>Observer</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="447"/>
        <source>Observe mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Mode Observation</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="293"/>
        <source>Observer error</source>
        <extracomment>[qt] Auth Dialog - title</extracomment>
        <translation>Erreur d’observation</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="360"/>
        <source>Offer beta updates</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Proposer les versions bêta</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="419"/>
        <source>Offer to save credentials by default</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Proposer d’enregistrer les identifiants par défaut</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp" line="219"/>
        <source>Offline</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp" line="160"/>
        <source>On the target computer, go to &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and install %3. After you add your email to the Trusted Users list, your computer will appear here.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>Sur l’ordinateur cible, allez sur &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; et installez %3. Une fois votre adresse e-mail ajoutée à la liste des utilisateurs de confiance, votre ordinateur apparaîtra ici.</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp" line="219"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="380"/>
        <source>Online</source>
        <extracomment>Chat - single dialog subtitle | [Qt] Server list - server status.</extracomment>
        <translation>En ligne</translation>
    </message>
    <message>
        <location filename="../app/shell/VLSSHKeyDialog.cpp" line="149"/>
        <source>Only a file on this computer can be read as a key: %1</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Seul un fichier de cet ordinateur peut servir de clé : %1</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="193"/>
        <source>Only recommended for connections to Windows 10, Windows Server 2016, and later.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Recommandé uniquement pour les connexions à Windows 10, Windows Server 2016 et versions ultérieures.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="205"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Only trusted users are allowed to log in.</source>
        <extracomment>[Common] VLP no auth types</extracomment>
        <translation>Seuls les utilisateurs de confiance peuvent se connecter.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="484"/>
        <location filename="../vune/VLFXSessionTask.cpp" line="135"/>
        <source>Open</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - progress string</extracomment>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="161"/>
        <source>Open %1</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Ouvrir %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="660"/>
        <source>Open in Explorer</source>
        <extracomment>[qt] File Manager - context menu item</extracomment>
        <translation>Ouvrir dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="348"/>
        <source>Open logs folder</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Ouvrir le dossier des journaux</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="630"/>
        <source>Open recording file</source>
        <translation>Ouvrir un fichier d’enregistrement</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="953"/>
        <source>Open remote files</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Ouvrir les fichiers distants</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="37"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Operating system</source>
        <extracomment>VL settings host os</extracomment>
        <translation>Système d’exploitation</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="191"/>
        <source>Optimize for Retina displays</source>
        <extracomment>[desktop] sound</extracomment>
        <translation>Optimiser pour les écrans Retina</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="34"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Other</source>
        <extracomment>VL settings server type - other</extracomment>
        <translation>Autre</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="100"/>
        <source>Other - VNC</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Autre – VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="61"/>
        <source>Other sessions:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Autres sessions :</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="16"/>
        <source>Overflow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Dépassement</translation>
    </message>
    <message>
        <location filename="../app/shell/VLWebAPISwitch.cpp" line="174"/>
        <source>Overview</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Vue d’ensemble</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="183"/>
        <source>PNG images</source>
        <extracomment>[Desktop] Screenshot - PNG filter</extracomment>
        <translation>Images PNG</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="22"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>POS server</source>
        <extracomment>VL settings VLPPOS connection type</extracomment>
        <translation>Serveur PDV</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="360"/>
        <source>Page loading status: [%1], [0x%2]</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>État du chargement de la page : [%1], [0x%2]</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="546"/>
        <source>Parse error</source>
        <extracomment>[Common] Invalid URL alert - error text</extracomment>
        <translation>Erreur d’analyse</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="437"/>
        <source>Passphrase</source>
        <extracomment>SSH Passphrase</extracomment>
        <translation>Phrase secrète</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp" line="40"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="260"/>
        <location filename="../model/entries/SSHServerSettings.cpp" line="432"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="155"/>
        <source>Password</source>
        <extracomment>[Qt] Password Requester - label | [Qt] App Settings Dialog - combobox item | SSH Password | Credential password | Password | VL settings apple password | VL settings ultra password | VL settings plain password | SSH auth type password or interactive | SSH password | RDP password | VL RDP TSG Password | [Common] Common credentials | VLP password | [Mobile] Server settings - text field name</extracomment>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="160"/>
        <source>Password is not set.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Le mot de passe n’est pas défini.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="41"/>
        <source>Password is too weak.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Le mot de passe est trop faible.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="121"/>
        <source>Password strength:</source>
        <extracomment>[qt] Master Password Editor - validator label; strength string follows</extracomment>
        <translation>Robustesse du mot de passe :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="157"/>
        <source>Password strength: </source>
        <extracomment>[qt] Keychain Password Dialog - label; strength string follows</extracomment>
        <translation>Robustesse du mot de passe : </translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp" line="209"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp" line="62"/>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="86"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="216"/>
        <source>Password:</source>
        <extracomment>[qt] Password requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label | [qt] Keychain Password Dialog - label</extracomment>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="34"/>
        <source>Passwords &amp; key presses</source>
        <extracomment>Apple encrypt mode passwords and key presses</extracomment>
        <translation>Mots de passe et frappes</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="39"/>
        <source>Passwords do not match.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Les mots de passe ne correspondent pas.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLSSHKeyDialog.cpp" line="131"/>
        <source>Paste, drop, or import the private key.</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Collez, déposez ou importez la clé privée.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="102"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="145"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="194"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Performance</source>
        <extracomment>VL RDP performance section header | RDP section perf | VL RDP performance</extracomment>
        <translation>Performances</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="66"/>
        <source>Play on computer</source>
        <extracomment>RDP sound play on computer</extracomment>
        <translation>Lire sur l’ordinateur</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="110"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="167"/>
        <source>Play recording...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Lire un enregistrement…</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="416"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="26"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="27"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="110"/>
        <source>Port</source>
        <extracomment>SSH Port | VL settings vnc server port | VL settings rdp server port | SSH port | VL RDP TSG Port | VLP port</extracomment>
        <translation>Port</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="85"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="251"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="318"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="106"/>
        <source>Port:</source>
        <extracomment>[qt] API Settings Editor - label | [Qt] App Settings Dialog - label | [qt] Entry editor - label</extracomment>
        <translation>Port :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp" line="86"/>
        <source>Preferences</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Préférences</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="211"/>
        <source>Preferences...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Préférences…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="36"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Preferred encodings</source>
        <extracomment>VL settings encodings</extracomment>
        <translation>Encodages préférés</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="184"/>
        <source>Preparing</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Préparation</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="332"/>
        <source>Previous page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Page précédente</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="117"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Private key</source>
        <extracomment>SSH private key</extracomment>
        <translation>Clé privée</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="115"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Private key passphrase</source>
        <extracomment>SSH public key passphrase</extracomment>
        <translation>Phrase secrète de la clé privée</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="291"/>
        <source>Private key passphrase:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Phrase secrète de la clé privée :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="288"/>
        <source>Private key:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Clé privée :</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="940"/>
        <source>Proceed</source>
        <extracomment>[Qt] File Manager - button</extracomment>
        <translation>Continuer</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="328"/>
        <source>Proceeding with SSH key passphrase...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Poursuite avec la phrase secrète de la clé SSH…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="343"/>
        <source>Proceeding with SSH password...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Poursuite avec le mot de passe SSH…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="312"/>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="354"/>
        <source>Proceeding with session selection...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Poursuite avec le choix de session…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="209"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Program</source>
        <extracomment>VL RDP remote app program</extracomment>
        <translation>Programme</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="197"/>
        <source>Protocol</source>
        <extracomment>Direct VUNE protocol selection</extracomment>
        <translation>Protocole</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="230"/>
        <source>Protocols</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Protocoles</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="262"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Proxy connection error. Please make sure your proxy configuration is correct.</source>
        <extracomment>[common] proxy error</extracomment>
        <translation>Erreur de connexion au proxy. Vérifiez la configuration de votre proxy.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="197"/>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="215"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="62"/>
        <source>Proxy error</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>Erreur de proxy</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="262"/>
        <source>Proxy error. Verify that you entered the correct %1 gateway URL and your proxy settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Erreur de proxy. Vérifiez que l’URL de la passerelle %1 est correcte et que vos paramètres de proxy sont valides.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="101"/>
        <source>Proxy settings</source>
        <extracomment>[qt] Proxy Settings Editor - title</extracomment>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="106"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="126"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="140"/>
        <source>Proxy type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Type de proxy :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Proxy:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Proxy :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="55"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Proxy: authentication is required</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy : authentification requise</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="109"/>
        <source>Proxy: connection failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy : échec de la connexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="113"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="54"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Proxy: invalid authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Common] Error description</extracomment>
        <translation>Proxy : type d’authentification invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="52"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Proxy: invalid response</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy : réponse invalide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="53"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Proxy: invalid username or password</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy : nom d’utilisateur ou mot de passe invalide</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="111"/>
        <source>Proxy: wrong user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy : nom d’utilisateur ou mot de passe erroné</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="261"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="116"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Public key</source>
        <extracomment>[Qt] App Settings Dialog - combobox item | SSH auth type public key</extracomment>
        <translation>Clé publique</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="270"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Quality</source>
        <extracomment>VLP quality</extracomment>
        <translation>Qualité</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="39"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Quality level</source>
        <extracomment>VL settings apple quality level</extracomment>
        <translation>Niveau de qualité</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="486"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="632"/>
        <location filename="../vune/VLFXSessionTask.cpp" line="133"/>
        <source>Quick Look</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Coup d’œil</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMainWindowControllerStandIn.cpp" line="28"/>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="46"/>
        <source>Quit</source>
        <extracomment>[qt] Main Window - button | [Qt] Master Password - button</extracomment>
        <translation>Quitter</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="173"/>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp" line="91"/>
        <source>Quit %1</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Tray Menu - menu item</extracomment>
        <translation>Quitter %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="206"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="148"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>RAIL: application is not in the allowed list</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL : l’application n’est pas dans la liste des applications autorisées</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="208"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="149"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>RAIL: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL : fichier introuvable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="212"/>
        <source>RAIL: the remote application could not be started</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL : impossible de démarrer l’application distante</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="210"/>
        <source>RAIL: the remote session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL : la session distante est verrouillée</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="140"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>RAP access denied. Verify that the RD gateway resource authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Accès RAP refusé. Vérifiez que la stratégie d’autorisation des ressources de la passerelle RD est correcte.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp" line="132"/>
        <location filename="../model/forms/VLFormProvider.cpp" line="163"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="212"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>RD gateway</source>
        <extracomment>RD Gateway section | VL settings section RD gateway | RD gateway tunnel</extracomment>
        <translation>Passerelle RD</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="144"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>RD gateway RPC error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Erreur RPC de la passerelle RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="139"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>RD gateway authentication failed.</source>
        <extracomment>[RDP] gateway error</extracomment>
        <translation>Échec de l’authentification auprès de la passerelle RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="296"/>
        <source>RD gateway error: </source>
        <translation>Erreur de la passerelle RD : </translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="147"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>RD gateway internal error</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Erreur interne de la passerelle RD</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="306"/>
        <source>RD gateways</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Passerelles RD</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="87"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="139"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="19"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>RDP</source>
        <extracomment>RDP connection section header | VNC connection section header | VL settings RDP connection type</extracomment>
        <translation>RDP</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="306"/>
        <source>RDP EGFX: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>RDP EGFX : %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="255"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="127"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>RDP TLS connection error. Check if the credentials are valid.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] RDP connection error code</extracomment>
        <translation>Erreur de connexion TLS RDP. Vérifiez que les identifiants sont valides.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="141"/>
        <source>RDP authentication</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Authentification RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="89"/>
        <source>RDP authentication parameters</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Paramètres d’authentification RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="132"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>RDP port</source>
        <extracomment>Subnet scanner RDP port</extracomment>
        <translation>Port RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="173"/>
        <source>RDP settings</source>
        <extracomment>[iOS] rdp settings item in settings</extracomment>
        <translation>Paramètres RDP</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="306"/>
        <source>RDP transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Transport RDP : %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="265"/>
        <source>RDP: another session of the user is being replaced</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : une autre session de l’utilisateur est en cours de remplacement</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="229"/>
        <source>RDP: licensing with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : échec de la gestion des licences avec le serveur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="237"/>
        <source>RDP: no credentials were given</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : aucun identifiant fourni</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="231"/>
        <source>RDP: standard RDP security failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : échec de la sécurité RDP standard</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="221"/>
        <source>RDP: the TLS handshake with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : échec de la négociation TLS avec le serveur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="235"/>
        <source>RDP: the connection did not become active in time</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : la connexion n’est pas devenue active à temps</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="215"/>
        <source>RDP: the connection to the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : échec de la connexion au serveur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="261"/>
        <source>RDP: the logon failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : échec de l’ouverture de session</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="259"/>
        <source>RDP: the password must be changed before logging on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le mot de passe doit être modifié avant l’ouverture de session</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="245"/>
        <source>RDP: the request is not supported by this connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : cette connexion ne prend pas en charge la requête</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="241"/>
        <source>RDP: the security protocol the server chose is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le protocole de sécurité choisi par le serveur n’est pas pris en charge</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="233"/>
        <source>RDP: the server ended the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a mis fin à la connexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="275"/>
        <source>RDP: the server offers to reconnect to an existing session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur propose de se reconnecter à une session existante</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="225"/>
        <source>RDP: the server refused the conference (MCS connect)</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a refusé la conférence (MCS connect)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="219"/>
        <source>RDP: the server refused the requested security protocols</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a refusé les protocoles de sécurité demandés</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="257"/>
        <source>RDP: the server refused the user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a refusé le nom d’utilisateur ou le mot de passe</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="273"/>
        <source>RDP: the server refused to disconnect the other session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a refusé de déconnecter l’autre session</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="227"/>
        <source>RDP: the server refused to join a channel</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a refusé de rejoindre un canal</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="243"/>
        <source>RDP: the server reported an error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a signalé une erreur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="263"/>
        <source>RDP: the server sent a logon warning</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a envoyé un avertissement d’ouverture de session</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="217"/>
        <source>RDP: the server sent a malformed or truncated message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a envoyé un message mal formé ou tronqué</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="277"/>
        <source>RDP: the server sent an unknown logon notice</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le serveur a envoyé un avis d’ouverture de session inconnu</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="223"/>
        <source>RDP: the server&apos;s certificate was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : le certificat du serveur n’a pas été accepté</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="267"/>
        <source>RDP: the session continues</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : la session continue</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="269"/>
        <source>RDP: the session is ending</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : la session se termine</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="239"/>
        <source>RDP: the session is not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : la session n’est pas connectée</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="271"/>
        <source>RDP: the user has no permission to log on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP : l’utilisateur n’a pas l’autorisation d’ouvrir une session</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="997"/>
        <source>REC: %K</source>
        <extracomment>[qt] Viewer - recording indicator; recorded time</extracomment>
        <translation>ENR : %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="131"/>
        <source>RFBClient: address resolve error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : erreur de résolution d’adresse</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="146"/>
        <source>RFBClient: auth failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : échec de l’authentification</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="135"/>
        <source>RFBClient: connection error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : erreur de connexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="133"/>
        <source>RFBClient: connection timeout error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : délai de connexion dépassé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="144"/>
        <source>RFBClient: extended security error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : erreur de sécurité étendue</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="142"/>
        <source>RFBClient: management application is open</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : une application d’administration est ouverte</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="138"/>
        <source>RFBClient: protocol version string invalid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : chaîne de version du protocole invalide</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="140"/>
        <source>RFBClient: protocol version unsupported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : version du protocole non prise en charge</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="162"/>
        <source>RFBClient: the connection is being made again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : la connexion est en cours de rétablissement</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="174"/>
        <source>RFBClient: the connection leads back to this computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : la connexion ramène à cet ordinateur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="188"/>
        <source>RFBClient: the connection needs an answer from the user and cannot be made again by itself</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : la connexion attend une réponse de l’utilisateur et ne peut pas être rétablie d’elle-même</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="190"/>
        <source>RFBClient: the connection was idle for too long</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : la connexion est restée inactive trop longtemps</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="184"/>
        <source>RFBClient: the saved credential could not be used</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : impossible d’utiliser les identifiants enregistrés</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="182"/>
        <source>RFBClient: the saved credential fits no security type the server offers</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : les identifiants enregistrés ne correspondent à aucun type de sécurité proposé par le serveur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="152"/>
        <source>RFBClient: the server asks for the password without encryption, which this entry does not allow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur demande le mot de passe sans chiffrement, ce que cette entrée n’autorise pas</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="172"/>
        <source>RFBClient: the server declined the request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a refusé la demande</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="170"/>
        <source>RFBClient: the server does not offer a security type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur ne propose aucun type de sécurité utilisable par cette connexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="168"/>
        <source>RFBClient: the server has too many connections</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a trop de connexions</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="180"/>
        <source>RFBClient: the server offers no VeNCrypt type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur ne propose aucun type VeNCrypt utilisable par cette connexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="176"/>
        <source>RFBClient: the server refused the authentication</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a refusé l’authentification</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="156"/>
        <source>RFBClient: the server refused the secure connection type the client chose</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a refusé le type de connexion sécurisée choisi par le client</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="160"/>
        <source>RFBClient: the server sent a colour map, which the client does not support</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a envoyé une palette de couleurs, que le client ne prend pas en charge</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="158"/>
        <source>RFBClient: the server sent a message the client does not understand</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a envoyé un message que le client ne comprend pas</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="150"/>
        <source>RFBClient: the server sent an encoding that was not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a envoyé un encodage qui n’était pas proposé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="166"/>
        <source>RFBClient: the server sent data that cannot be right</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le serveur a envoyé des données incohérentes</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="178"/>
        <source>RFBClient: the server&apos;s VeNCrypt version is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : la version VeNCrypt du serveur n’est pas prise en charge</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="154"/>
        <source>RFBClient: the server&apos;s certificate is not trusted, and it was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : le certificat du serveur n’est pas fiable et n’a pas été accepté</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="148"/>
        <source>RFBClient: the server&apos;s screen is larger than this connection allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : l’écran du serveur est plus grand que ce que permet cette connexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="164"/>
        <source>RFBClient: the user at the remote computer closed the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : l’utilisateur de l’ordinateur distant a fermé la connexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="186"/>
        <source>RFBClient: the user at the remote computer did not answer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient : l’utilisateur de l’ordinateur distant n’a pas répondu</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="284"/>
        <source>Rate in/out:</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Débit entrant/sortant :</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp" line="244"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="95"/>
        <source>Raw</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Brut</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="116"/>
        <source>Raw keys with all shortcuts</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Touches brutes avec tous les raccourcis</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp" line="246"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="95"/>
        <source>Raw, all shortcuts</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Brut, tous les raccourcis</translation>
    </message>
    <message>
        <location filename="../app/shell/VLSSHKeyDialog.cpp" line="86"/>
        <source>Read file</source>
        <extracomment>[Qt] SSH Key Dialog - button</extracomment>
        <translation>Lire le fichier</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="305"/>
        <source>Ready</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Prêt</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="32"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>RealVNC</source>
        <extracomment>VL settings server type - realvnc</extracomment>
        <translation>RealVNC</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="137"/>
        <source>Receive</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Recevoir</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <location filename="../vune/VLPClipboardClient.cpp" line="624"/>
        <source>Receive clipboard</source>
        <extracomment>[iOS] recv cb action | [ClipboardAlert] button</extracomment>
        <translation>Recevoir le presse-papiers</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="208"/>
        <source>Received</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Reçu</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1161"/>
        <source>Receiving clipboard...</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Réception du presse-papiers…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="341"/>
        <source>Receiving screen</source>
        <translation>Réception de l’écran</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="667"/>
        <source>Receiving screen...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Réception de l’écran…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="349"/>
        <source>Receiving: %d %%...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Réception : %d %%…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="259"/>
        <source>Recent connections</source>
        <extracomment>Main Window - menu item</extracomment>
        <translation>Connexions récentes</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="176"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="200"/>
        <source>Reconnect</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Se reconnecter</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Reconnect automatically:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Reconnexion automatique :</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp" line="61"/>
        <source>Reconnecting</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Reconnexion</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="283"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="375"/>
        <location filename="../ui/VLQtViewerReconnect.cpp" line="107"/>
        <source>Reconnecting...</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] Viewer - reconnect screen</extracomment>
        <translation>Reconnexion…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="103"/>
        <source>Record</source>
        <extracomment>[Desktop] Recording save panel - default filename</extracomment>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="204"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Redirect files</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Rediriger les fichiers</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="203"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Redirect printers</source>
        <extracomment>VL RDP redirect printers</extracomment>
        <translation>Rediriger les imprimantes</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp" line="66"/>
        <source>Redirect sound</source>
        <extracomment>[iOS] Redirect Sound</extracomment>
        <translation>Rediriger le son</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="205"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="206"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Redirected folder</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Dossier redirigé</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp" line="89"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="390"/>
        <source>Refresh</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>Actualiser</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="495"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="624"/>
        <source>Reload</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Recharger</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="335"/>
        <source>Reload page</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Recharger la page</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp" line="128"/>
        <source>Remember credentials</source>
        <extracomment>[qt] Password requester - checkbox</extracomment>
        <translation>Mémoriser les identifiants</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="95"/>
        <source>Remind me later</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Me le rappeler plus tard</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="276"/>
        <source>Remote</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>Distant</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="602"/>
        <source>Remote Desktop files (*.rdp)</source>
        <translation>Fichiers Bureau à distance (*.rdp)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="972"/>
        <source>Remote Quick Look</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Coup d’œil distant</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp" line="131"/>
        <source>Remote control</source>
        <extracomment>[qt] Main Window - radio button</extracomment>
        <translation>Contrôle à distance</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="116"/>
        <source>Remote user</source>
        <extracomment>[qt] Session Selector - user name</extracomment>
        <translation>Utilisateur distant</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp" line="260"/>
        <location filename="../model/entries/VLPSettings.cpp" line="263"/>
        <source>Remote workload credentials</source>
        <extracomment>VLP auth system logon</extracomment>
        <translation>Identifiants du poste distant</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="175"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>RemoteFX</source>
        <extracomment>RDP enable RemoteFX</extracomment>
        <translation>RemoteFX</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="176"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>RemoteFX mode</source>
        <extracomment>RemoteFX mode</extracomment>
        <translation>Mode RemoteFX</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="153"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="749"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="487"/>
        <source>Remove</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] App Settings Dialog - button | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Supprimer</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="746"/>
        <source>Remove RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Supprimer la passerelle RD</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="746"/>
        <source>Remove SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Supprimer le tunnel SSH</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="513"/>
        <source>Remove computer</source>
        <translation>Supprimer l’ordinateur</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="525"/>
        <source>Remove computer from %K</source>
        <translation>Supprimer l’ordinateur de %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="497"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="520"/>
        <source>Remove computers</source>
        <translation>Supprimer les ordinateurs</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="525"/>
        <source>Remove computers from %K</source>
        <translation>Supprimer les ordinateurs de %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="500"/>
        <source>Remove computers from local storage or %K</source>
        <translation>Supprimer les ordinateurs du stockage local ou de %K</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="746"/>
        <source>Remove credentials</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Supprimer les identifiants</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="532"/>
        <source>Remove from %K</source>
        <translation>Supprimer de %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Remove from console</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Supprimer de la console</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Remove from group</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Retirer du groupe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="562"/>
        <source>Remove group</source>
        <translation>Supprimer le groupe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="564"/>
        <source>Remove scanner</source>
        <translation>Supprimer le scanner</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="351"/>
        <source>Remove selected server</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Supprimer le serveur sélectionné</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="471"/>
        <location filename="../vune/VLFXRenameTask.cpp" line="21"/>
        <source>Rename</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - name</extracomment>
        <translation>Renommer</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp" line="200"/>
        <source>Rename group</source>
        <extracomment>[Qt] Rename Group Dialog - title</extracomment>
        <translation>Renommer le groupe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="174"/>
        <source>Rename group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Renommer le groupe…</translation>
    </message>
    <message>
        <location filename="../vune/VLFXRenameTask.cpp" line="21"/>
        <source>Rename local</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Renommer en local</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp" line="93"/>
        <source>Rename...</source>
        <extracomment>[qt] Rename - scanner context menu</extracomment>
        <translation>Renommer…</translation>
    </message>
    <message>
        <location filename="../vune/VLFXRenameTask.cpp" line="30"/>
        <source>Rename:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Renommer :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXRenameTask.cpp" line="69"/>
        <source>Rename: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Renommer : annulé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXRenameTask.cpp" line="51"/>
        <source>Rename: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Renommer : terminé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXRenameTask.cpp" line="53"/>
        <source>Rename: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Renommer : erreur : %s</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Reports</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Rapports</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="68"/>
        <source>Require authentication</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>Exiger une authentification</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="409"/>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="105"/>
        <source>Reset password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>Réinitialiser le mot de passe</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="708"/>
        <source>Reset stored passwords</source>
        <extracomment>[Qt] App Settings Dialog - Message box title</extracomment>
        <translation>Réinitialiser les mots de passe enregistrés</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="172"/>
        <source>Reset to defaults</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="258"/>
        <source>Resolution: %dx%d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Résolution : %dx%d</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp" line="361"/>
        <source>Restarting playback...</source>
        <extracomment>Restarting playback...</extracomment>
        <translation>Redémarrage de la lecture…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="220"/>
        <source>Retry</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Réessayer</translation>
    </message>
    <message>
        <location filename="../app/shell/VLKeyMapEditor.cpp" line="172"/>
        <source>Revert</source>
        <extracomment>[qt] Keymap Editor - button</extracomment>
        <translation>Rétablir</translation>
    </message>
    <message>
        <location filename="../app/shell/VLModifierMappingsDialog.cpp" line="86"/>
        <source>Right %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 droite :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXTask.cpp" line="36"/>
        <source>Running</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>En cours</translation>
    </message>
    <message>
        <location filename="../vune/VLFXDeleteItemsTask.cpp" line="48"/>
        <location filename="../vune/VLFXStatsTask.cpp" line="57"/>
        <source>Running (%llu remaining)</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>En cours (restants : %llu)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="104"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Russian</source>
        <extracomment>Russian keyboard layout</extracomment>
        <translation>Russe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="20"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>SSH</source>
        <extracomment>VL settings SSH connection type</extracomment>
        <translation>SSH</translation>
    </message>
    <message>
        <location filename="../app/shell/VLSSHKeyDialog.cpp" line="67"/>
        <source>SSH Private Key</source>
        <extracomment>[Qt] SSH Key Dialog - window title</extracomment>
        <translation>Clé privée SSH</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="226"/>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="240"/>
        <source>SSH authentication</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Authentification SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="96"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>SSH authentication failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Échec de l’authentification SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="102"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>SSH channel request denied</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Demande de canal SSH refusée</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="93"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>SSH failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Échec SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="103"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>SSH key exchange failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Échec de l’échange de clés SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="94"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>SSH negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Échec de la négociation SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="131"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>SSH port</source>
        <extracomment>Subnet scanner SSH port</extracomment>
        <translation>Port SSH</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="413"/>
        <source>SSH server</source>
        <extracomment>SSH Server section</extracomment>
        <translation>Serveur SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="118"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>SSH tunnel</source>
        <extracomment>SSH tunnel</extracomment>
        <translation>Tunnel SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="149"/>
        <source>SSH tunnel </source>
        <extracomment>SSH section</extracomment>
        <translation>Tunnel SSH </translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="239"/>
        <source>SSH tunnels</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Tunnels SSH</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="197"/>
        <source>SSH: authentication failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH : échec de l’authentification</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="199"/>
        <source>SSH: authentication method not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH : méthode d’authentification non proposée</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="193"/>
        <source>SSH: failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH : échec</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="201"/>
        <source>SSH: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH : fichier introuvable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="195"/>
        <source>SSH: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH : échec de la négociation</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="203"/>
        <source>SSH: private key not set</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH : clé privée non définie</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="195"/>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="212"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="60"/>
        <source>SSL error</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>Erreur SSL</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="259"/>
        <source>SSL error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Erreur SSL. Vérifiez que l’URL de la passerelle %1 est correcte.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="243"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>SSL/TLS negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Échec de la négociation SSL/TLS.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp" line="44"/>
        <source>Save</source>
        <extracomment>[Qt] Save button in server settings</extracomment>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp" line="43"/>
        <source>Save and continue</source>
        <extracomment>[Qt] Save and Continue button in server settings</extracomment>
        <translation>Enregistrer et continuer</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp" line="59"/>
        <source>Save credentials</source>
        <extracomment>[qt] RDP Password Requester - switch</extracomment>
        <translation>Enregistrer les identifiants</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp" line="46"/>
        <source>Save password</source>
        <extracomment>[Qt] Password Requester - switch</extracomment>
        <translation>Enregistrer le mot de passe</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="131"/>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="168"/>
        <source>Save recording</source>
        <extracomment>[Desktop] Recording save panel - title | [Desktop] Recording error - panel title</extracomment>
        <translation>Enregistrer l’enregistrement</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="181"/>
        <source>Save screenshot</source>
        <extracomment>[Desktop] Viewer Toolbar - screenshot save dialog</extracomment>
        <translation>Enregistrer la capture d’écran</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="61"/>
        <source>Scale</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Mise à l’échelle</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="129"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Scan RDP</source>
        <extracomment>Subnet scanner scan RDP</extracomment>
        <translation>Analyser RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="128"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Scan SSH</source>
        <extracomment>Subnet scanner scan SSH</extracomment>
        <translation>Analyser SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="127"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Scan VNC</source>
        <extracomment>Subnet scanner scan VNC</extracomment>
        <translation>Analyser VNC</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="472"/>
        <source>Scan parameters</source>
        <extracomment>Scanner settings parameters section header</extracomment>
        <translation>Paramètres d’analyse</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="467"/>
        <source>Scanner settings</source>
        <extracomment>Scanner settings section header</extracomment>
        <translation>Paramètres du scanner</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="382"/>
        <source>Scanning...</source>
        <extracomment>Other scanners in progress</extracomment>
        <translation>Analyse…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="29"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Screen Sharing</source>
        <extracomment>VL settings server type - apple</extracomment>
        <translation>Partage d’écran</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="603"/>
        <source>Screen Sharing files (*.vncloc)</source>
        <translation>Fichiers Partage d’écran (*.vncloc)</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp" line="117"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="102"/>
        <source>Screenshot</source>
        <extracomment>[Desktop] Screenshot - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>Capture d’écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="231"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Scroll sensitivity</source>
        <extracomment>[iOS] mouse scroll sensitivity</extracomment>
        <translation>Sensibilité du défilement</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="204"/>
        <source>Search servers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Rechercher des serveurs</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="393"/>
        <source>Security</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sécurité</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="412"/>
        <source>Select</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="768"/>
        <source>Select a key file</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Choisir un fichier de clé</translation>
    </message>
    <message>
        <location filename="../app/shell/VLSSHKeyDialog.cpp" line="141"/>
        <source>Select a private key file</source>
        <extracomment>[Qt] SSH Key Dialog - dialog title</extracomment>
        <translation>Choisir un fichier de clé privée</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="436"/>
        <source>Select a private key file.</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Choisissez un fichier de clé privée.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="176"/>
        <location filename="../ui/mainwindow/VLServerListTableView.cpp" line="687"/>
        <source>Select all</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Select All - server context menu</extracomment>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="93"/>
        <source>Select either SSH tunnel or RD gateway</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Choisissez un tunnel SSH ou une passerelle RD</translation>
    </message>
    <message>
        <location filename="../vune/VLFileContractLinux.cpp" line="162"/>
        <source>Select file save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Choisir l’emplacement du fichier</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="54"/>
        <source>Select private key file</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Choisir le fichier de clé privée</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp" line="767"/>
        <source>Select redirected folder</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Choisir le dossier redirigé</translation>
    </message>
    <message>
        <location filename="../vune/VLFileContractLinux.cpp" line="163"/>
        <source>Select save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Choisir l’emplacement d’enregistrement</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="157"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Select security type.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Choisissez le type de sécurité.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="275"/>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="323"/>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="203"/>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="272"/>
        <source>Select session</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Choisir la session</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="904"/>
        <source>Selected: %d</source>
        <extracomment>[qt] Actions panel - label</extracomment>
        <translation>Sélectionnés : %d</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="629"/>
        <location filename="../vune/VLFXSessionTask.cpp" line="137"/>
        <source>Send</source>
        <extracomment>[qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Envoyer</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="74"/>
        <source>Send Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Envoyer le presse-papiers</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="98"/>
        <source>Send Ctrl+Alt+Del</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Envoyer Ctrl+Alt+Suppr</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="99"/>
        <source>Send Force Quit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Envoyer Forcer à quitter</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Send clipboard</source>
        <extracomment>[iOS] send cb action</extracomment>
        <translation>Envoyer le presse-papiers</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="227"/>
        <source>Send feedback...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Envoyer des commentaires…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Send keyboard events:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Envoyer les évènements clavier :</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp" line="137"/>
        <source>Send message</source>
        <extracomment>[Qt] Chat - button</extracomment>
        <translation>Envoyer un message</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="498"/>
        <source>Send selected</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Envoyer la sélection</translation>
    </message>
    <message>
        <location filename="../vune/VLPClipboardClient.cpp" line="624"/>
        <source>Send to remote computer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>Envoyer à l’ordinateur distant</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1150"/>
        <source>Sending clipboard...</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Envoi du presse-papiers…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="246"/>
        <source>Sends the raw codes of the pressed keys that work depending on the remote keyboard layout, and also sends all system shortcuts to the remote computer.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Envoie les codes bruts des touches pressées, dont l’effet dépend de la disposition du clavier distant, ainsi que tous les raccourcis système à l’ordinateur distant.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="208"/>
        <source>Sent</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Envoyé</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="193"/>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="209"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="58"/>
        <source>Server error</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>Erreur du serveur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="261"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Server error. Please try connecting again.</source>
        <extracomment>[common] server reporting error</extracomment>
        <translation>Erreur du serveur. Essayez de vous reconnecter.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="66"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Server name</source>
        <extracomment>VL settings name placeholder</extracomment>
        <translation>Nom du serveur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="45"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <location filename="../model/forms/VLMobileModel.cpp" line="150"/>
        <location filename="../model/forms/VLTVModel.cpp" line="65"/>
        <source>Server scaling</source>
        <extracomment>VL settings server scaling | [mobile] Server settings - bool field name | [iOS] Server Scaling</extracomment>
        <translation>Mise à l’échelle par le serveur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="97"/>
        <source>Service: already running</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Service : déjà en cours d’exécution</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="95"/>
        <source>Service: does not exist</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Service : n’existe pas</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="91"/>
        <source>Service: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Service : existe déjà</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="93"/>
        <source>Service: marked for delete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Service : marqué pour suppression</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="56"/>
        <source>Session on display:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Session sur l’écran :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="464"/>
        <source>Set</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Définie</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="430"/>
        <source>Set master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Définir le mot de passe principal</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="82"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="100"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="136"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="143"/>
        <source>Settings</source>
        <extracomment>VL settings VNC settings section | RDP section settings | VL settings VLP params section | Scanner settings section header | [Qt] Multiviewer Toolbar - settings pulldown | [Qt] Multiviewer settings dialog - title</extracomment>
        <translation>Paramètres</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="178"/>
        <source>Settings which affect the performance of your RDP connection</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Paramètres qui influent sur les performances de la connexion RDP</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="452"/>
        <source>Share control with user</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Partager le contrôle avec l’utilisateur</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp" line="130"/>
        <source>Share the display with %1 and see all actions.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Partager l’écran avec %1 et voir toutes les actions.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSharesTask.cpp" line="18"/>
        <source>Shares</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Partages</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSharesTask.cpp" line="57"/>
        <source>Shares: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Partages : annulé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSharesTask.cpp" line="35"/>
        <source>Shares: done (got %d).</source>
        <extracomment>[Desktop] FT Task - event; count</extracomment>
        <translation>Partages : terminé (reçus : %d).</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSharesTask.cpp" line="40"/>
        <source>Shares: error:</source>
        <extracomment>[Desktop] FT Task - event; error follows</extracomment>
        <translation>Partages : erreur :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSharesTask.cpp" line="24"/>
        <source>Shares: loading...</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Partages : chargement…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="273"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Sharp</source>
        <extracomment>VLP sharp quality</extracomment>
        <translation>Net</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp" line="63"/>
        <source>Shift</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Maj</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1145"/>
        <location filename="../ui/VLQtViewer.cpp" line="1173"/>
        <location filename="../ui/VLQtViewer.cpp" line="1176"/>
        <location filename="../ui/VLQtViewer.cpp" line="1184"/>
        <source>Shortcut sent to the remote computer.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Raccourci envoyé à l’ordinateur distant.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Show OS column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Afficher la colonne Système</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Show Protocols column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Afficher la colonne Protocoles</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Show Username column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Afficher la colonne Nom d’utilisateur</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="354"/>
        <source>Show chat window when new message arrives</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Afficher la fenêtre de chat à l’arrivée d’un message</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="95"/>
        <source>Show computer information</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Afficher les informations sur l’ordinateur</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp" line="87"/>
        <source>Show computer list</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Afficher la liste des ordinateurs</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="334"/>
        <source>Show computer list at startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Afficher la liste des ordinateurs au démarrage</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Show connection info</source>
        <extracomment>[iOS] show connection info</extracomment>
        <translation>Afficher les informations de connexion</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="206"/>
        <source>Show group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Afficher le panneau des groupes</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="475"/>
        <source>Show hidden files</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Afficher les fichiers cachés</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="328"/>
        <source>Show icon in tray</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Afficher l’icône dans la zone de notification</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="247"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="248"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Show keyboard toolbar</source>
        <extracomment>[Kiosk] droid keyboard toolbar | [Kiosk] ios keyboard toolbar</extracomment>
        <translation>Afficher la barre d’outils du clavier</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp" line="122"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp" line="55"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp" line="42"/>
        <source>Show password</source>
        <extracomment>[qt] Password requester - checkbox | [qt] RDP Password Requester - show password | [Qt] Password Requester - show password</extracomment>
        <translation>Afficher le mot de passe</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="105"/>
        <source>Show user icon</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Afficher l’icône de l’utilisateur</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="311"/>
        <source>Sign in</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Se connecter</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="85"/>
        <source>Single scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Lecture unique</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="88"/>
        <source>Single scan release</source>
        <extracomment>linea barcode single scan release</extracomment>
        <translation>Lecture unique au relâchement</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp" line="199"/>
        <source>Size</source>
        <extracomment>[qt] File Manager - table header</extracomment>
        <translation>Taille</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp" line="106"/>
        <source>Skip</source>
        <extracomment>[qt] auth dialog - button</extracomment>
        <translation>Ignorer</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="93"/>
        <source>Skip this version</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Ignorer cette version</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="125"/>
        <source>Slideshow page delay:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Délai du diaporama :</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp" line="242"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="95"/>
        <source>Smart</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Intelligent</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="113"/>
        <source>Smart keyboard</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Clavier intelligent</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="271"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Smooth</source>
        <extracomment>VLP smooth quality</extracomment>
        <translation>Lisse</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="33"/>
        <source>Socket: Address in use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : adresse déjà utilisée</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="37"/>
        <source>Socket: Empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : vide</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="39"/>
        <source>Socket: Host is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : l’hôte est hors service</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="35"/>
        <source>Socket: In progress</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : en cours</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="57"/>
        <source>Socket: address not available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : adresse indisponible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="51"/>
        <source>Socket: broken pipe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : tube cassé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="43"/>
        <source>Socket: connection refused</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : connexion refusée</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="45"/>
        <source>Socket: host unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : hôte injoignable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="53"/>
        <source>Socket: network is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : le réseau est hors service</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="55"/>
        <source>Socket: network unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : réseau injoignable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="49"/>
        <source>Socket: not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : non connecté</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="59"/>
        <source>Socket: operation not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : opération non prise en charge</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="47"/>
        <source>Socket: reset by peer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket : réinitialisé par le correspondant</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="76"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Software keyboard</source>
        <extracomment>VL settings droid keyboard type software</extracomment>
        <translation>Clavier virtuel</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Sort by OS</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Trier par système</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Sort by address</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Trier par adresse</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Sort by name</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Trier par nom</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Sort by online status</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Trier par état en ligne</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Sort by protocols</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Trier par protocoles</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="93"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Spanish</source>
        <extracomment>Spanish keyboard layout</extracomment>
        <translation>Espagnol</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="566"/>
        <source>Specify the &apos;byName&apos; parameter.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Indiquez le paramètre « byName ».</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp" line="52"/>
        <source>Splitted %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Divisé %dx%d</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="331"/>
        <source>Start %K at system startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Lancer %K au démarrage</translation>
    </message>
    <message>
        <location filename="../vune/VLPClipboardClient.cpp" line="624"/>
        <source>Start Transfer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>Démarrer le transfert</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="123"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Start address</source>
        <extracomment>Network range scanner IP address start</extracomment>
        <translation>Adresse de début</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp" line="314"/>
        <source>Start apps</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Lancer des applications</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="333"/>
        <location filename="../ui/VLMVRendererView.cpp" line="429"/>
        <source>Start slideshow</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip | [Qt] Viewer Toolbar - button</extracomment>
        <translation>Démarrer le diaporama</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp" line="371"/>
        <source>Starting recording...</source>
        <extracomment>[common] start record message in viewer</extracomment>
        <translation>Démarrage de l’enregistrement…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="189"/>
        <source>Starting...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Démarrage…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="104"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="148"/>
        <source>Startup</source>
        <extracomment>VL RDP startup section header</extracomment>
        <translation>Démarrage</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="132"/>
        <location filename="../model/forms/VLTVModel.cpp" line="55"/>
        <source>Startup and console options are only available on Windows Server.</source>
        <extracomment>[Mobile] Server settings - RDP Startup comment | RDP Startup comment</extracomment>
        <translation>Les options de démarrage et de console ne sont disponibles que sur Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="180"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Startup program</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Programme de démarrage</translation>
    </message>
    <message>
        <location filename="../vune/VLFXStatsTask.cpp" line="80"/>
        <location filename="../vune/VLFXStatsTask.cpp" line="145"/>
        <source>Stats:</source>
        <extracomment>[Desktop] FT Task - event; path follows | [Desktop] FT Task - event; path and stats follows</extracomment>
        <translation>Statistiques :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXStatsTask.cpp" line="75"/>
        <source>Stats: %llu items</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistiques : éléments : %llu</translation>
    </message>
    <message>
        <location filename="../vune/VLFXStatsTask.cpp" line="178"/>
        <source>Stats: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistiques : annulé.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXStatsTask.cpp" line="100"/>
        <location filename="../vune/VLFXStatsTask.cpp" line="161"/>
        <source>Stats: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Statistiques : terminé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXStatsTask.cpp" line="134"/>
        <source>Stats: error:</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Statistiques : erreur :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp" line="230"/>
        <source>Status</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>État</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp" line="91"/>
        <source>Stop</source>
        <extracomment>[qt] Refresh - scanner context menu</extracomment>
        <translation>Arrêter</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp" line="428"/>
        <source>Stop slideshow</source>
        <extracomment>[Qt] Viewer Toolbar - button</extracomment>
        <translation>Arrêter le diaporama</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Store computers:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Stocker les ordinateurs :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="107"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Store thumbnail</source>
        <extracomment>Store screen thumbnail</extracomment>
        <translation>Enregistrer la miniature</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="143"/>
        <source>Stored</source>
        <extracomment>Scanner type title | [Qt] Main Window - label</extracomment>
        <translation>Enregistrés</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Stored passwords:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Mots de passe enregistrés :</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="308"/>
        <source>Support page</source>
        <extracomment>[qt] Main Window - url name in error message; contact us at Torvane forum</extracomment>
        <translation>Page d’assistance</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="459"/>
        <source>Suspend connection</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Suspendre la connexion</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="105"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Swedish</source>
        <extracomment>Swedish keyboard layout</extracomment>
        <translation>Suédois</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="66"/>
        <source>Sync</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Synchronisation</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="77"/>
        <source>Sync Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Synchroniser le presse-papiers</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="256"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Synchronize clipboard</source>
        <extracomment>Enable clipboard autosync option</extracomment>
        <translation>Synchroniser le presse-papiers</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="254"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Synchronize while charging</source>
        <extracomment>[Kiosk] linea usb passthrough sync</extracomment>
        <translation>Synchroniser pendant la charge</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="156"/>
        <source>Synchronizing...</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Synchronisation…</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="132"/>
        <source>System proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy du système</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>System:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Système :</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="119"/>
        <source>TLS: certificate name mismatch</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS : le nom du certificat ne correspond pas</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="117"/>
        <source>TLS: invalid certificate chain</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS : chaîne de certificats invalide</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="115"/>
        <source>TLS: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS : échec de la négociation</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="121"/>
        <source>TLS: self-signed certificate</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS : certificat auto-signé</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="199"/>
        <source>Table</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Tableau</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="452"/>
        <source>Take complete control</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Prendre le contrôle total</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Take screenshot</source>
        <extracomment>[iOS] take screenshot button</extracomment>
        <translation>Faire une capture d’écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="239"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Tap with three fingers to exit</source>
        <extracomment>[Kiosk] three finger tap to exit option</extracomment>
        <translation>Touchez avec trois doigts pour quitter</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="412"/>
        <source>Tasks</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>Tâches</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="199"/>
        <source>The HTTP API settings could not be stored.</source>
        <extracomment>[qt] API Settings Editor - message</extracomment>
        <translation>Impossible d’enregistrer les paramètres de l’API HTTP.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="145"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The RD gateway cannot connect to the target server. Check the server hostname and port.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>La passerelle RD ne peut pas se connecter au serveur cible. Vérifiez le nom d’hôte et le port du serveur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="97"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The SSH password of the selected user has expired.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Le mot de passe SSH de l’utilisateur sélectionné a expiré.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="99"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The SSH private key file cannot be found or decrypted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Le fichier de clé privée SSH est introuvable ou ne peut pas être déchiffré.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="104"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The SSH private key is not set.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La clé privée SSH n’est pas définie.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="100"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The SSH server cannot establish a connection to the destination host.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Le serveur SSH ne peut pas établir de connexion avec l’hôte de destination.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="98"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The SSH server does not support the selected authentication.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Le serveur SSH ne prend pas en charge l’authentification choisie.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="165"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The Torvane Cloud computer ID is incorrect.</source>
        <extracomment>[GS] wrong computer id</extracomment>
        <translation>L’ID d’ordinateur Torvane Cloud est incorrect.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="573"/>
        <source>The URL may not change the address or the credentials of a stored server.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>L’URL ne peut pas modifier l’adresse ni les identifiants d’un serveur enregistré.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="69"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The VNC server returned invalid data. If the problem persists, disable server scaling.</source>
        <extracomment>[Common] Error description - Apple sent us wrong FB size</extracomment>
        <translation>Le serveur VNC a renvoyé des données invalides. Si le problème persiste, désactivez la mise à l’échelle par le serveur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="159"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The account is disabled.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Le compte est désactivé.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="160"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The account is locked.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Le compte est verrouillé.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="112"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The active session limit timer on the server has elapsed.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Le délai des sessions actives a expiré sur le serveur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="80"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The audit log is full or locked.</source>
        <extracomment>[Common] Error description - auth fail (AMT audit log failure)</extracomment>
        <translation>Le journal d’audit est plein ou verrouillé.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="470"/>
        <source>The certificate for host &apos;%1&apos; cannot be verified back to the root certificate. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Le certificat de l’hôte « %1 » ne peut pas être vérifié jusqu’au certificat racine. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="467"/>
        <source>The certificate for host &apos;%1&apos; has changed since it was last accepted. Someone may be intercepting the connection. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Le certificat de l’hôte « %1 » a changé depuis sa dernière acceptation. Quelqu’un intercepte peut-être la connexion. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="369"/>
        <source>The certificate of this server could not be verified.</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Impossible de vérifier le certificat de ce serveur.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="690"/>
        <source>The changes could not be saved.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Impossible d’enregistrer les modifications.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="82"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The client is busy.</source>
        <extracomment>[Common] Error description - auth fail (AMT client busy)</extracomment>
        <translation>Le client est occupé.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1154"/>
        <source>The clipboard could not be sent.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Impossible d’envoyer le presse-papiers.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="166"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The computer is turned off or is not connected to the Internet.</source>
        <extracomment>[GS] target machine offline</extracomment>
        <translation>L’ordinateur est éteint ou n’est pas connecté à Internet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="173"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The connection token has expired. Please try again.</source>
        <extracomment>[GS] one-time connect token has expired</extracomment>
        <translation>Le jeton de connexion a expiré. Veuillez réessayer.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="68"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The connection was closed by the remote user.</source>
        <extracomment>[RFB] closed by remote user</extracomment>
        <translation>La connexion a été fermée par l’utilisateur distant.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="39"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="44"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="45"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <source>The connection was interrupted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La connexion a été interrompue.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="204"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The console session is locked.</source>
        <extracomment>[Common] VLP console locked</extracomment>
        <translation>La session console est verrouillée.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="125"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="163"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>The credentials are right, but the password must be changed. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (RDP password must change)</extracomment>
        <translation>Les identifiants sont corrects, mais le mot de passe doit être modifié. Contactez votre administrateur système.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="111"/>
        <source>The current password that you entered is wrong.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>Le mot de passe actuel saisi est erroné.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="107"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The disconnection was due to a forced log out initiated by an administrative tool on the server in another session.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>La déconnexion est due à une fermeture de session forcée, lancée par un outil d’administration du serveur dans une autre session.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="105"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The disconnection was initiated by an administrative tool on the server in another session.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>La déconnexion a été lancée par un outil d’administration du serveur dans une autre session.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="249"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="121"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>The disconnection was initiated by an administrative tool on the server running in the user&apos;s session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>La déconnexion a été lancée par un outil d’administration du serveur dans la session de l’utilisateur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="136"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The display driver in the remote session did not report any status within the time allotted for startup.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Le pilote d’affichage de la session distante n’a signalé aucun état dans le délai prévu pour le démarrage.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="49"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The file or directory already exists.</source>
        <extracomment>File exists nresult</extracomment>
        <translation>Le fichier ou le dossier existe déjà.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="252"/>
        <source>The gateway settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Les paramètres de la passerelle sont valides.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="41"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The host cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>L’hôte est injoignable.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="43"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The host is offline.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>L’hôte est hors ligne.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="59"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The hostname cannot be resolved.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Impossible de résoudre le nom d’hôte.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="111"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The idle session limit timer on the server has elapsed.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Le délai des sessions inactives a expiré sur le serveur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="133"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The logon request failed because the trust relationship between this workstation and the primary domain failed.</source>
        <extracomment>[Common] Error description - auth fail (trusted relationship failure)</extracomment>
        <translation>L’ouverture de session a échoué, car la relation d’approbation entre ce poste de travail et le domaine principal a échoué.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="144"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>The mask bits value must be in the range from 8 to 32.</source>
        <extracomment>Network netmask scanner wrong mask bits</extracomment>
        <translation>Les bits de masque doivent être compris entre 8 et 32.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="139"/>
        <source>The master password could not be changed.</source>
        <extracomment>[Qt] Master Password Editor - message</extracomment>
        <translation>Impossible de modifier le mot de passe principal.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordRequester.cpp" line="87"/>
        <source>The master password is wrong.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>Le mot de passe principal est erroné.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="47"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The network cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Le réseau est injoignable.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="376"/>
        <source>The network interface is unavailable.</source>
        <extracomment>Local net scanner no interface message in server list</extracomment>
        <translation>L’interface réseau est indisponible.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="46"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The network is down.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Le réseau est hors service.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLMasterPasswordEditor.cpp" line="114"/>
        <source>The new passwords that you entered do not match.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>Les nouveaux mots de passe saisis ne correspondent pas.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="50"/>
        <source>The password you entered is not valid.</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Le mot de passe saisi n’est pas valide.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="751"/>
        <source>The program could not be kept from starting at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Impossible d’empêcher le programme de démarrer au démarrage du système.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="749"/>
        <source>The program could not be set to start at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Impossible de faire démarrer le programme au démarrage du système.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="65"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The protocol version is not supported.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>La version du protocole n’est pas prise en charge.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="352"/>
        <source>The proxy password could not be stored in the keychain.</source>
        <extracomment>[qt] Proxy Settings Editor - message</extracomment>
        <translation>Impossible d’enregistrer le mot de passe du proxy dans le trousseau.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLProxyEditor.cpp" line="320"/>
        <source>The proxy settings are valid.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Les paramètres du proxy sont valides.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="225"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The recorded session file is corrupted.</source>
        <extracomment>[common] bad .vlrec</extracomment>
        <translation>Le fichier de la session enregistrée est corrompu.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="313"/>
        <source>The recording is empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>L’enregistrement est vide</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="226"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The recording is empty.</source>
        <extracomment>[common] no video data in .vlrec</extracomment>
        <translation>L’enregistrement est vide.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp" line="1165"/>
        <source>The remote clipboard could not be received.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Impossible de recevoir le presse-papiers distant.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="568"/>
        <source>The server &apos;%K&apos; was not found.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Le serveur « %K » est introuvable.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="114"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The server denied the connection.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Le serveur a refusé la connexion.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="117"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The server does not accept saved user credentials and requires that the users enter their credentials for each connection.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Le serveur n’accepte pas les identifiants enregistrés : les utilisateurs doivent les saisir à chaque connexion.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="802"/>
        <source>The server does not support known security types.</source>
        <extracomment>[Desktop] Init Dialog - Failing if we do not support server offered security</extracomment>
        <translation>Le serveur ne prend en charge aucun type de sécurité connu.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="153"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The server to which you are trying to connect requires NLA authentication. If your operating system is Windows XP, you might need to explicitly enable it.</source>
        <extracomment>[VL] msrdp nla req</extracomment>
        <translation>Le serveur auquel vous essayez de vous connecter exige l’authentification NLA. Sous Windows XP, vous devrez peut-être l’activer explicitement.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="219"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The sessions limit was reached. There is an existing session on the remote computer.</source>
        <extracomment>[common] Session limit reached</extracomment>
        <translation>La limite de sessions est atteinte. Une session existe déjà sur l’ordinateur distant.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="85"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The specified common credentials cannot be used for authentication.</source>
        <extracomment>[Common] Error description - cannot apply common credential</extracomment>
        <translation>Les identifiants communs indiqués ne peuvent pas servir à l’authentification.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="311"/>
        <source>The user at the remote computer ended the session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>L’utilisateur de l’ordinateur distant a mis fin à la session</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="115"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The user cannot connect to the server due to insufficient access privileges.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>L’utilisateur ne peut pas se connecter au serveur faute de droits d’accès suffisants.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="89"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="193"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>The user of the computer failed to respond in a timely manner.</source>
        <extracomment>auth result user did not respond</extracomment>
        <translation>L’utilisateur de l’ordinateur n’a pas répondu à temps.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="229"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The user rejected the Windows UAC prompt.</source>
        <extracomment>[common] user cancelled UAC prompt</extracomment>
        <translation>L’utilisateur a refusé l’invite UAC de Windows.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="177"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update Vantor Quellink Agent to the latest version.</source>
        <extracomment>[GS] old agent</extracomment>
        <translation>La version de Torvane Vantor Quellink Agent sur l’ordinateur distant est obsolète. Mettez Vantor Quellink Agent à jour vers la dernière version.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="198"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update the agent to the latest version.</source>
        <extracomment>VLP agent too old</extracomment>
        <translation>La version de Torvane Vantor Quellink Agent sur l’ordinateur distant est obsolète. Mettez l’agent à jour vers la dernière version.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="247"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>The workload is turned off or is not connected to the Internet</source>
        <extracomment>[vantordesktop] target machine offline</extracomment>
        <translation>Le poste est éteint ou n’est pas connecté à Internet</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="169"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Theming</source>
        <extracomment>RDP enable theming</extracomment>
        <translation>Thèmes</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp" line="101"/>
        <location filename="../ui/mainwindow/VLServerPageController.cpp" line="222"/>
        <source>There are no computers in this group yet.</source>
        <extracomment>No computers in group</extracomment>
        <translation>Ce groupe ne contient encore aucun ordinateur.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp" line="186"/>
        <source>There is no history.</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Aucun historique.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="710"/>
        <source>These computers currently use it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Ces ordinateurs l’utilisent actuellement :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="709"/>
        <source>This computer currently uses it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Cet ordinateur l’utilise actuellement :</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="12"/>
        <source>Timeout</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Délai dépassé</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="181"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update Vantor Quellink.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Pour vous connecter à la version de Torvane Vantor Quellink Agent de l’ordinateur distant, mettez Vantor Quellink à jour.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp" line="50"/>
        <source>To search, start typing a word.</source>
        <extracomment>[qt] Main Window - tooltip</extracomment>
        <translation>Pour rechercher, commencez à taper un mot.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp" line="209"/>
        <source>To start messaging, log in with your %1 account.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Pour envoyer des messages, connectez-vous avec votre compte %1.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp" line="212"/>
        <source>To start messaging, select the computer.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Pour envoyer des messages, sélectionnez l’ordinateur.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="256"/>
        <source>To use the specified gateway, update your %1 client.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Pour utiliser cette passerelle, mettez à jour votre client %1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="251"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="254"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.</source>
        <extracomment>[common] policy not deployed</extracomment>
        <translation>Pour utiliser cette fonction, appliquez au poste un plan de gestion à distance dans lequel elle est activée.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLKeyMapEditor.cpp" line="157"/>
        <source>To:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>Vers :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="74"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Too many connections</source>
        <extracomment>[Common] Error description - auth fail (too many connections)</extracomment>
        <translation>Trop de connexions</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="50"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="169"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Torvane Cloud server error. Please try again later.</source>
        <extracomment>[GS] old client | [GS] wrong request</extracomment>
        <translation>Erreur du serveur Torvane Cloud. Réessayez plus tard.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="168"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Torvane Cloud servers are under maintenance. Please try again later.</source>
        <extracomment>[GS] no tunnels</extracomment>
        <translation>Les serveurs Torvane Cloud sont en maintenance. Réessayez plus tard.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="258"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Torvane Vantor Quellink Agent port</source>
        <extracomment>Agent Port</extracomment>
        <translation>Port de Torvane Vantor Quellink Agent</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="120"/>
        <source>Transfer: canceled.</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Transfert : annulé.</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="96"/>
        <source>Transfer: completed</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Transfert : terminé</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="72"/>
        <source>Transfer: copying file:</source>
        <extracomment>[Desktop] File Oeration - event; name follows</extracomment>
        <translation>Transfert : copie du fichier :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="69"/>
        <source>Transfer: creating directory:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Transfert : création du dossier :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="75"/>
        <source>Transfer: creating symlink:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Transfert : création du lien symbolique :</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="102"/>
        <source>Transfer: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Transfert : erreur : %s</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="36"/>
        <source>Transfer: receiving...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Transfert : réception…</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="36"/>
        <source>Transfer: sending...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Transfert : envoi…</translation>
    </message>
    <message>
        <location filename="../vune/VLFXSessionTask.cpp" line="78"/>
        <source>Transfer: unknown operation:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Transfert : opération inconnue :</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="338"/>
        <source>Transfers: %d</source>
        <extracomment>Qt FT Window - status bar</extracomment>
        <translation>Transferts : %d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="306"/>
        <source>Transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Transport : %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="302"/>
        <source>Try to reload the page by selecting a scanner or a group in the sidebar, and then returning to this page. If the problem persists, contact us at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</source>
        <extracomment>[qt] Main Window - web view error label; %1 - link url; %2 - link name (support page, Torvane forum)</extracomment>
        <translation>Rechargez la page en sélectionnant un scanner ou un groupe dans la barre latérale, puis en revenant sur cette page. Si le problème persiste, contactez-nous sur &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="106"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Turkish</source>
        <extracomment>Turkish keyboard layout</extracomment>
        <translation>Turc</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="51"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="112"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="121"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="264"/>
        <source>Type</source>
        <extracomment>VL settings security type | SSH auth type | Scanner type | VLP Authentication</extracomment>
        <translation>Type</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListDelegateList.cpp" line="60"/>
        <source>Typing...</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>Saisie en cours…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="604"/>
        <source>URL %K cannot be opened.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Impossible d’ouvrir l’URL %K.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="545"/>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp" line="606"/>
        <source>URL error</source>
        <extracomment>[Common] Invalid URL alert - title | Invalid URL - title</extracomment>
        <translation>Erreur d’URL</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="38"/>
        <source>US (ANSI)</source>
        <extracomment>VL settings keyb type ANSI</extracomment>
        <translation>États-Unis (ANSI)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="253"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>USB Lightning charge current</source>
        <extracomment>[Kiosk] linea usb charge current</extracomment>
        <translation>Courant de charge USB Lightning</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="30"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>UltraVNC</source>
        <extracomment>VL settings server type - ultra</extracomment>
        <translation>UltraVNC</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp" line="214"/>
        <source>Unable to write to destination</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Impossible d’écrire dans la destination</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="80"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="275"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Unicode</source>
        <extracomment>VL settings Mac/Win keyboard mode unicode | VLP keyboard mode</extracomment>
        <translation>Unicode</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="63"/>
        <source>Unix Login (VeNCrypt)</source>
        <extracomment>VL vencrypt auth</extracomment>
        <translation>Identifiant Unix (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="362"/>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="49"/>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp" line="36"/>
        <source>Unknown</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] unknown auth</extracomment>
        <translation>Inconnu</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="157"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Unknown Microsoft Remote Desktop component error</source>
        <extracomment>msrdp unknown error</extracomment>
        <translation>Erreur inconnue du composant Bureau à distance de Microsoft</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="242"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Unknown authentication error.</source>
        <extracomment>[common] logon error</extracomment>
        <translation>Erreur d’authentification inconnue.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLSettingsFromURL.cpp" line="174"/>
        <source>Unknown connection type &apos;%K&apos;</source>
        <extracomment>URL error</extracomment>
        <translation>Type de connexion inconnu « %K »</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="34"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="284"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <source>Unknown error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="275"/>
        <source>Unknown error (%d)</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Erreur inconnue (%d)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="257"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Unknown server error. Please reconnect from the console.</source>
        <extracomment>[common] unknown server error</extracomment>
        <translation>Erreur inconnue du serveur. Reconnectez-vous depuis la console.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp" line="101"/>
        <source>Unlock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Déverrouiller l’écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Unlock remote screen</source>
        <extracomment>[iOS] unlock remote screen</extracomment>
        <translation>Déverrouiller l’écran distant</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="83"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Unsupported AMT authentication type</source>
        <extracomment>[Common] Error description - auth fail (AMT unsupported)</extracomment>
        <translation>Type d’authentification AMT non pris en charge</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="56"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Unsupported color depth</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Profondeur de couleur non prise en charge</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="95"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Unverified SSH public key</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Clé publique SSH non vérifiée</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="624"/>
        <source>Update</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="151"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Update Microsoft Remote Desktop Control to the latest version. For more details, see </source>
        <extracomment>[VL] msrdp old component</extracomment>
        <translation>Mettez Microsoft Remote Desktop Control à jour vers la dernière version. Pour en savoir plus, consultez </translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="191"/>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="206"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="56"/>
        <source>Update required</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>Mise à jour requise</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="56"/>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp" line="65"/>
        <source>Updater</source>
        <extracomment>[qt] Updater - title</extracomment>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Updates:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Mises à jour :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="124"/>
        <source>Upload VNC/RDP session information to %K</source>
        <extracomment>[Qt] App Settings - switch; upload to Velmora Hub</extracomment>
        <translation>Sessions VNC/RDP vers %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="246"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Use Immersive mode</source>
        <extracomment>[Kiosk] droid immersive mode</extracomment>
        <translation>Utiliser le mode immersif</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="443"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="395"/>
        <source>Use LAN scanner</source>
        <extracomment>Use LAN scanner | [qt] Main Window - context menu item</extracomment>
        <translation>Utiliser le scanner LAN</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="108"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <location filename="../model/forms/VLKioskModel.cpp" line="77"/>
        <source>Use SSH tunnel</source>
        <extracomment>Use SSH tunnel</extracomment>
        <translation>Utiliser un tunnel SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="257"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Use Torvane Cloud</source>
        <extracomment>Use cloud selector</extracomment>
        <translation>Utiliser Torvane Cloud</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="178"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Use all monitors for the remote session</source>
        <extracomment>VL RDP multi-monitor mode</extracomment>
        <translation>Utiliser tous les écrans pour la session distante</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="71"/>
        <source>Use credentials</source>
        <extracomment>[Common] Server Settings - label</extracomment>
        <translation>Utiliser des identifiants</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp" line="54"/>
        <source>Use on the other computers</source>
        <extracomment>[Qt] Password Requester - switch</extracomment>
        <translation>Utiliser sur les autres ordinateurs</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="583"/>
        <source>Use system settings</source>
        <extracomment>[qt] App Settings Dialog - label; system proxy</extracomment>
        <translation>Utiliser les paramètres du système</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="321"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="220"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Use the same credentials</source>
        <extracomment>[Qt] App Settings Dialog - checkbox | TSG use same credentials</extracomment>
        <translation>Mêmes identifiants</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp" line="134"/>
        <source>Use these credentials for other computers</source>
        <extracomment>[qt] Password requester - checkbox</extracomment>
        <translation>Utiliser ces identifiants pour d’autres ordinateurs</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="239"/>
        <source>Use your local keyboard layout and input source to type on the remote computer. The remote computer&apos;s keyboard layout and language settings are ignored. This option might not work in certain situations, for example, in VMware Workstation in VUNE session.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Utilisez la disposition de clavier et la source de saisie locales pour taper sur l’ordinateur distant. La disposition du clavier et les paramètres de langue de l’ordinateur distant sont ignorés. Cette option peut ne pas fonctionner dans certains cas, par exemple dans VMware Workstation en session VUNE.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="418"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="153"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="53"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="55"/>
        <source>Username</source>
        <extracomment>SSH Username | Credential username | VL settings apple username | VL settings ultra username | VL settings plain username | SSH username | RDP username | VL RDP TSG Username | [Common] Common credentials | VLP username | [qt] Computer List Table Mode - header</extracomment>
        <translation>Nom d’utilisateur</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp" line="201"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp" line="61"/>
        <location filename="../app/shell/VLAPISettingsEditor.cpp" line="86"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="214"/>
        <source>Username:</source>
        <extracomment>[qt] Password requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Nom d’utilisateur :</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="357"/>
        <source>VLPClient: authentication error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : erreur d’authentification</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="349"/>
        <source>VLPClient: no logon servers are available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : aucun serveur d’ouverture de session disponible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="339"/>
        <source>VLPClient: no suitable user session on the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : aucune session utilisateur adaptée sur l’ordinateur distant</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="327"/>
        <source>VLPClient: no user is logged on at the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : aucun utilisateur n’a ouvert de session sur l’ordinateur distant</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="359"/>
        <source>VLPClient: the account&apos;s restrictions do not allow this logon</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : les restrictions du compte n’autorisent pas cette ouverture de session</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="351"/>
        <source>VLPClient: the file is not a readable recording</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : le fichier n’est pas un enregistrement lisible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="335"/>
        <source>VLPClient: the recording&apos;s trailer has an unknown format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : la fin de l’enregistrement a un format inconnu</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="355"/>
        <source>VLPClient: the remote agent failed to start</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : impossible de démarrer l’agent distant</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="341"/>
        <source>VLPClient: the remote computer could not create a new session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : l’ordinateur distant n’a pas pu créer de session</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="329"/>
        <source>VLPClient: the remote computer&apos;s console session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : la session console de l’ordinateur distant est verrouillée</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="345"/>
        <source>VLPClient: the remote computer&apos;s session limit was reached</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : la limite de sessions de l’ordinateur distant est atteinte</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="333"/>
        <source>VLPClient: the remote user declined the file transfer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : l’utilisateur distant a refusé le transfert de fichiers</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="353"/>
        <source>VLPClient: the remote user rejected the elevation prompt</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : l’utilisateur distant a refusé l’élévation des privilèges</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="331"/>
        <source>VLPClient: the server offers no usable authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : le serveur ne propose aucun type d’authentification utilisable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="315"/>
        <source>VLPClient: the server sent a frame larger than the session allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : le serveur a envoyé une image plus grande que ce que permet la session</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="323"/>
        <source>VLPClient: the server sent a malformed message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : le serveur a envoyé un message mal formé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="321"/>
        <source>VLPClient: the server sent an unexpected message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : le serveur a envoyé un message inattendu</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="319"/>
        <source>VLPClient: the server&apos;s key exchange parameters are not safe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : les paramètres d’échange de clés du serveur ne sont pas sûrs</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="343"/>
        <source>VLPClient: the session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : la session a expiré</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="317"/>
        <source>VLPClient: the session has no key to encrypt its stream</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : la session n’a pas de clé pour chiffrer son flux</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="347"/>
        <source>VLPClient: the session is being connected again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : la session est en cours de reconnexion</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="325"/>
        <source>VLPClient: the user at the remote computer did not respond</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : l’utilisateur de l’ordinateur distant n’a pas répondu</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="337"/>
        <source>VLPClient: too many wrong attempts; try again later</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient : trop de tentatives erronées ; réessayez plus tard</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="76"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="131"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="18"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>VNC</source>
        <extracomment>VNC connection section header | VL settings VNC connection type</extracomment>
        <translation>VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="78"/>
        <source>VNC authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Méthode d’authentification VNC</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="60"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="52"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>VNC password</source>
        <extracomment>VL settings security vnc password | VL settings vnc password</extracomment>
        <translation>Mot de passe VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="130"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>VNC port</source>
        <extracomment>Subnet scanner VNC port</extracomment>
        <translation>Port VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="24"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>VNC server type</source>
        <extracomment>VL settings server type</extracomment>
        <translation>Type de serveur VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="171"/>
        <source>VNC settings</source>
        <extracomment>[iOS] vnc settings item in settings</extracomment>
        <translation>Paramètres VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="133"/>
        <source>VNC/Screen Sharing authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Méthode d’authentification VNC/Partage d’écran</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="197"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="21"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>VUNE</source>
        <extracomment>VUNE connection section header | VL settings VUNE connection type</extracomment>
        <translation>VUNE</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="199"/>
        <source>VUNE authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Méthode d’authentification VUNE</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp" line="310"/>
        <source>VUNE formats: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Formats VUNE : %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="175"/>
        <source>VUNE settings</source>
        <extracomment>[iOS] rdp settings item in settings</extracomment>
        <translation>Paramètres VUNE</translation>
    </message>
    <message>
        <location filename="../app/shell/VLGSEditor.cpp" line="115"/>
        <source>Validate gateway</source>
        <extracomment>[qt] Gateway Editor - button</extracomment>
        <translation>Valider la passerelle</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp" line="77"/>
        <source>Version %1 (%2) %3</source>
        <extracomment>[qt] About Dialog; %1 - version, %2 - build number</extracomment>
        <translation>Version %1 (%2) %3</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp" line="81"/>
        <source>Video</source>
        <extracomment>RDP RemoteFX mode video</extracomment>
        <translation>Vidéo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="238"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Video capture failed on the remote workload. Please check latest updates and graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail pipewire</extracomment>
        <translation>Échec de la capture vidéo sur le poste distant. Vérifiez que les dernières mises à jour et les derniers pilotes graphiques sont installés.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="196"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Video capture failed on the remote workload. Please check the latest graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail</extracomment>
        <translation>Échec de la capture vidéo sur le poste distant. Vérifiez que les derniers pilotes graphiques sont installés.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="195"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Video encoder failed</source>
        <extracomment>VLP video enc fail</extracomment>
        <translation>Échec de l’encodeur vidéo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="474"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="282"/>
        <source>View</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Affichage</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="435"/>
        <location filename="../ui/VLQtViewerFrame.cpp" line="51"/>
        <source>Viewer</source>
        <extracomment>[qt] App Settings Dialog - label | [qt] Viewer - toolbar</extracomment>
        <translation>Visionneuse</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>Viewer background color:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Couleur de fond de la visionneuse :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="33"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Vine (OSXvnc)</source>
        <extracomment>VL settings server type - vine</extracomment>
        <translation>Vine (OSXvnc)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="50"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Virtual</source>
        <extracomment>VL settings apple display type virtual</extracomment>
        <translation>Virtuel</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="242"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Visualize clicks</source>
        <extracomment>[Kiosk] visualize touches option</extracomment>
        <translation>Visualiser les clics</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="489"/>
        <source>WARNING!</source>
        <translation>ATTENTION !</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="437"/>
        <source>Waiting for SSH key passphrase</source>
        <translation>En attente de la phrase secrète de la clé SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="450"/>
        <source>Waiting for SSH password</source>
        <translation>En attente du mot de passe SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="389"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="461"/>
        <source>Waiting for authentication</source>
        <translation>En attente de l’authentification</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="199"/>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="218"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="64"/>
        <source>Waiting for network...</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>En attente du réseau…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="263"/>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp" line="288"/>
        <source>Waiting for remote user...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>En attente de l’utilisateur distant…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="407"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="413"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp" line="479"/>
        <source>Waiting for session selection</source>
        <translation>En attente du choix de session</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp" line="127"/>
        <source>Wake screensaver:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Réveiller l’économiseur d’écran :</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="166"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Wallpaper</source>
        <extracomment>RDP enable wallpaper</extracomment>
        <translation>Fond d’écran</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="379"/>
        <location filename="../model/serverlist/VLNetScannerStored.cpp" line="84"/>
        <location filename="../ui/mainwindow/VLServerPageController.cpp" line="209"/>
        <source>We did not find computers matching &apos;%1&apos;.</source>
        <extracomment>No computers found in scanner while searching</extracomment>
        <translation>Aucun ordinateur ne correspond à « %1 ».</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>When connected use:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Une fois connecté, utiliser :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>When controlling:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Pendant le contrôle :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>When maximized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Fenêtre agrandie :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="255"/>
        <source>When minimized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Fenêtre réduite :</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="481"/>
        <source>When the mouse is over the focused window</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Quand la souris est sur la fenêtre active</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="481"/>
        <source>When the window is focused</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Quand la fenêtre est active</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelper.cpp" line="63"/>
        <source>Win</source>
        <extracomment>[qt] Shortcuts - modifier</extracomment>
        <translation>Win</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp" line="327"/>
        <source>Window</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="46"/>
        <source>Windows</source>
        <extracomment>VL settings host os - windows</extracomment>
        <translation>Windows</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="70"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Windows login</source>
        <extracomment>VL settings ultra username placeholder</extracomment>
        <translation>Identifiant Windows</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="71"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Windows password</source>
        <extracomment>VL settings ultra password placeholder</extracomment>
        <translation>Mot de passe Windows</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogKeyboard.cpp" line="100"/>
        <source>Windows/Linux - VUNE</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Windows/Linux – VUNE</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="181"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="211"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Working directory</source>
        <extracomment>RDP shell work dir | VL RDP remote app workdir</extracomment>
        <translation>Dossier de travail</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="345"/>
        <source>Write verbose logs</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Écrire des journaux détaillés</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="149"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Wrong AMT port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Port AMT erroné</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="170"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Wrong GS session</source>
        <extracomment>[GS] wrong session</extracomment>
        <translation>Session GS erronée</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="148"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Wrong RDP port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Port RDP erroné</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="147"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Wrong SSH port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Port SSH erroné</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="146"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>Wrong VNC port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Port VNC erroné</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="171"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Wrong access code</source>
        <extracomment>[GS] wrong access code</extracomment>
        <translation>Code d’accès erroné</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="172"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Wrong computer ID or access code</source>
        <extracomment>[GS] wrong computer ID or access code</extracomment>
        <translation>ID d’ordinateur ou code d’accès erroné</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp" line="183"/>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp" line="203"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="48"/>
        <source>Wrong login</source>
        <extracomment>Cloud state | Cloud state description</extracomment>
        <translation>Identifiant erroné</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="75"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Wrong security type</source>
        <extracomment>[Common] Error description - auth fail (wrong security)</extracomment>
        <translation>Type de sécurité erroné</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="713"/>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="294"/>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp" line="86"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="114"/>
        <source>Yes</source>
        <extracomment>[Qt] App Settings Dialog - message box button | [qt] Quit - button | Using agent in Cloud</extracomment>
        <translation>Oui</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListModel.cpp" line="178"/>
        <source>You</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>Vous</translation>
    </message>
    <message>
        <location filename="../app/shell/VLCloudKeychainPasswordDialogs.cpp" line="207"/>
        <source>You already have %1 cloud keychain activated on other devices. Enter the current password.</source>
        <extracomment>[qt] Keychain Password Dialog - label; Velmora cloud keychain</extracomment>
        <translation>Le trousseau cloud %1 est déjà activé sur d’autres appareils. Saisissez le mot de passe actuel.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="166"/>
        <source>You are using an old version; please upgrade.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Vous utilisez une ancienne version ; veuillez la mettre à jour.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="172"/>
        <source>You can only use RD gateway if the SSH tunnel is disabled.</source>
        <extracomment>TSG disabled</extracomment>
        <translation>La passerelle RD n’est utilisable que si le tunnel SSH est désactivé.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="157"/>
        <source>You can only use SSH tunnel if the RD gateway is disabled.</source>
        <extracomment>SSH disabled</extracomment>
        <translation>Le tunnel SSH n’est utilisable que si la passerelle RD est désactivée.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="62"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>You cannot control your own screen.</source>
        <extracomment>[RFB] connecting to itself</extracomment>
        <translation>Vous ne pouvez pas contrôler votre propre écran.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="209"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>You have entered wrong authentication data too many times. Try again later.</source>
        <extracomment>[Common] VLP time ban</extracomment>
        <translation>Vous avez saisi trop souvent des données d’authentification erronées. Réessayez plus tard.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp" line="83"/>
        <source>You have several connections in progress. Are you sure you want to quit?</source>
        <extracomment>[qt] Quit - question</extracomment>
        <translation>Plusieurs connexions sont en cours. Voulez-vous vraiment quitter ?</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="192"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>You must be in the Trusted users list to access a computer.</source>
        <extracomment>VLP user not trusted</extracomment>
        <translation>Vous devez figurer dans la liste des utilisateurs de confiance pour accéder à un ordinateur.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="91"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>You were disconnected due to inactivity. You can configure the idle timeout in the application settings.</source>
        <extracomment>[common] idle time limit</extracomment>
        <translation>Vous avez été déconnecté pour inactivité. Vous pouvez régler le délai d’inactivité dans les paramètres de l’application.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogSync.cpp" line="289"/>
        <source>You will keep the credentials you have on your device and delete the credentials from the cloud. Do you want to continue?</source>
        <extracomment>[qt] App Settings Dialog - message box text</extracomment>
        <translation>Vous conserverez les identifiants présents sur votre appareil et ceux du cloud seront supprimés. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <location filename="../vune/VLFXController.cpp" line="1196"/>
        <source>You will transfer a large amount of data (%K).</source>
        <extracomment>[Desktop] FT - large files alert; size string</extracomment>
        <translation>Vous allez transférer une grande quantité de données (%K).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="259"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Your connection session has expired. Please reconnect from the console.</source>
        <extracomment>[common] one time token expired</extracomment>
        <translation>Votre session de connexion a expiré. Reconnectez-vous depuis la console.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp" line="659"/>
        <source>Your data was successfully imported!</source>
        <translation>Vos données ont été importées !</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="206"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Your file transfer request was declined.</source>
        <extracomment>[Common] Error description - auth fail (FT declined)</extracomment>
        <translation>Votre demande de transfert de fichiers a été refusée.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="162"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Your password has expired.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Votre mot de passe a expiré.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialog.cpp" line="229"/>
        <source>Your request was declined.</source>
        <extracomment>[qt] Init Dialog - Session select declined</extracomment>
        <translation>Votre demande a été refusée.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="76"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Your screen sharing request was declined.</source>
        <extracomment>[Common] Error description - auth fail (screen sharing declined)</extracomment>
        <translation>Votre demande de partage d’écran a été refusée.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="217"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="299"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="301"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp" line="303"/>
        <source>Your session was disconnected by the user.</source>
        <extracomment>[Common] user disconnected remote session.</extracomment>
        <translation>Votre session a été déconnectée par l’utilisateur.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialog.cpp" line="709"/>
        <source>Your stored passwords will be reset. Do you want to proceed?</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Vos mots de passe enregistrés seront réinitialisés. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="67"/>
        <source>ZLib error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Erreur ZLib</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcherEntries.cpp" line="317"/>
        <location filename="../model/serverlist/VLNetScanner.cpp" line="64"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp" line="336"/>
        <source>Zezor Evizov</source>
        <extracomment>Scanner type title | [qt] Main Window - label</extracomment>
        <translation>Zezor Evizov</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp" line="69"/>
        <source>Zlib buf error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Erreur de tampon Zlib</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp" line="198"/>
        <source>Zoom to 1:1</source>
        <extracomment>[iOS] zoom 1:1 button</extracomment>
        <translation>Zoom 1:1</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp" line="203"/>
        <location filename="../model/forms/VLMobileModel.cpp" line="141"/>
        <location filename="../model/forms/VLTVModel.cpp" line="60"/>
        <source>access code</source>
        <extracomment>access code prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>code d’accès</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp" line="133"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="134"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="135"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="136"/>
        <source>address</source>
        <extracomment>address prompt | Network range scanner starting IP address prompt | Network range scanner ending IP address prompt | Network address scanner IP or hostname prompt | Network mask scanner address prompt</extracomment>
        <translation>adresse</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="62"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>ask if needed</source>
        <extracomment>VL settings password placeholder</extracomment>
        <translation>demander si nécessaire</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp" line="34"/>
        <source>by asking for file transfer</source>
        <extracomment>[qt] vlp auth ask for file transfer</extracomment>
        <translation>en demandant le transfert de fichiers</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="43"/>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp" line="28"/>
        <source>by asking to control</source>
        <extracomment>[qt] auth ask for control</extracomment>
        <translation>en demandant le contrôle</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="41"/>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp" line="26"/>
        <source>by asking to observe</source>
        <extracomment>[qt] auth ask for observe</extracomment>
        <translation>en demandant l’observation</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp" line="189"/>
        <source>computer ID</source>
        <extracomment>Agent Machine UID prompt</extracomment>
        <translation>ID de l’ordinateur</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="185"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>domain (optional)</source>
        <extracomment>RDP section settings</extracomment>
        <translation>domaine (facultatif)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp" line="57"/>
        <source>enter name</source>
        <extracomment>Netscanner category name placeholder</extracomment>
        <translation>saisir un nom</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="268"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>enter password</source>
        <extracomment>VLP username</extracomment>
        <translation>saisir le mot de passe</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="267"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>enter username</source>
        <extracomment>VLP username</extracomment>
        <translation>saisir le nom d’utilisateur</translation>
    </message>
    <message>
        <location filename="../vune/VLFXTask.cpp" line="28"/>
        <source>error: %s</source>
        <extracomment>[Desktop] FT Task - progress string; path precedes</extracomment>
        <translation>erreur : %s</translation>
    </message>
    <message>
        <location filename="../vune/VLFXStatsTask.cpp" line="150"/>
        <source>files: %llu, folders: %llu; total bytes: %llu.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>fichiers : %llu, dossiers : %llu ; total en octets : %llu.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="190"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>height</source>
        <extracomment>RDP section settings</extracomment>
        <translation>hauteur</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp" line="188"/>
        <location filename="../ui/file_manager/UIProgress.cpp" line="196"/>
        <source>hours</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>heures</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="251"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>iDynamo protocol</source>
        <extracomment>[Kiosk] magtek iDynamo protocol string</extracomment>
        <translation>protocole iDynamo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="588"/>
        <source>local</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>local</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp" line="45"/>
        <source>macOS</source>
        <extracomment>VL settings host os - macOS</extracomment>
        <translation>macOS</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="68"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>macOS login</source>
        <extracomment>VL settings apple username placeholder</extracomment>
        <translation>identifiant macOS</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="62"/>
        <source>macOS login (Apple only)</source>
        <extracomment>VL settings security apple DH</extracomment>
        <translation>Identifiant macOS (Apple seulement)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="69"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>macOS password</source>
        <extracomment>VL settings apple password placeholder</extracomment>
        <translation>mot de passe macOS</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="138"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>mask bits</source>
        <extracomment>Network mask scanner mask bits prompt</extracomment>
        <translation>bits de masque</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp" line="193"/>
        <source>minutes</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>minutes</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp" line="152"/>
        <source>name</source>
        <extracomment>name prompt</extracomment>
        <translation>nom</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp" line="42"/>
        <source>normal</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>normal</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp" line="178"/>
        <source>of</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>sur</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp" line="142"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="154"/>
        <location filename="../model/entries/VLCommonCredential.cpp" line="163"/>
        <source>optional</source>
        <extracomment>optional domain prompt | Username prompt | Notes prompt</extracomment>
        <translation>facultatif</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp" line="438"/>
        <source>passphrase</source>
        <extracomment>ssh tunnel passphrase prompt</extracomment>
        <translation>phrase secrète</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp" line="140"/>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="121"/>
        <location filename="../model/entries/SSHServerSettings.cpp" line="433"/>
        <location filename="../model/forms/VLDesktopModel.cpp" line="203"/>
        <source>password</source>
        <extracomment>password prompt | VL settings plain password placeholder | ssh tunnel password prompt | RDP section settings | [Kiosk] master password prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>mot de passe</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp" line="179"/>
        <source>remaining</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>restant</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp" line="588"/>
        <source>remote</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>distant</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="206"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="240"/>
        <location filename="../app/shell/VLAppSettingsDialogLists.cpp" line="307"/>
        <location filename="../app/shell/VLProxyEditor.cpp" line="142"/>
        <source>required</source>
        <extracomment>[Qt] App Settings Dialog - placeholder | SSH Username prompt</extracomment>
        <translation>requis</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp" line="190"/>
        <source>seconds</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>secondes</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp" line="42"/>
        <source>strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>robuste</translation>
    </message>
    <message>
        <location filename="../vune/VLFXRenameTask.cpp" line="35"/>
        <source>to</source>
        <extracomment>[Desktop] FT Task - event; (renaming x) to (y)</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp" line="351"/>
        <source>unavailable</source>
        <extracomment>Local net iface is not available</extracomment>
        <translation>indisponible</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp" line="138"/>
        <location filename="../model/entries/RFBSettingsForm.cpp" line="120"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="186"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>username</source>
        <extracomment>username prompt | VL settings plain username placeholder | RDP section settings</extracomment>
        <translation>nom d’utilisateur</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp" line="42"/>
        <source>very strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>très robuste</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp" line="42"/>
        <source>very weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>très faible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp" line="42"/>
        <source>weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>faible</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="189"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>width</source>
        <extracomment>RDP section settings</extracomment>
        <translation>largeur</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="47"/>
        <source>with Unix login (VeNCrypt)</source>
        <extracomment>[qt] auth VeNCrypt</extracomment>
        <translation>avec un identifiant Unix (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="37"/>
        <source>with VNC password</source>
        <extracomment>[qt] vnc auth password</extracomment>
        <translation>avec le mot de passe VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="45"/>
        <source>with Windows logon</source>
        <extracomment>[qt] auth ultra MS logon</extracomment>
        <translation>avec l’ouverture de session Windows</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp" line="30"/>
        <source>with an access code</source>
        <extracomment>[qt] vlp auth access code</extracomment>
        <translation>avec un code d’accès</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="39"/>
        <source>with macOS login</source>
        <extracomment>[qt] auth mac login</extracomment>
        <translation>avec l’identifiant macOS</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp" line="32"/>
        <source>with the computer&apos;s login</source>
        <extracomment>[qt] vlp auth system login</extracomment>
        <translation>avec l’identifiant de l’ordinateur</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp" line="24"/>
        <source>without authentication</source>
        <extracomment>[qt] vlp auth none</extracomment>
        <translation>sans authentification</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp" line="35"/>
        <source>without security</source>
        <extracomment>[qt] vnc auth no pass</extracomment>
        <translation>sans sécurité</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="31"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp" line="284"/>
        <source>x11vnc</source>
        <extracomment>VL settings server type - x11vnc</extracomment>
        <translation>x11vnc</translation>
    </message>
</context>
</TS>
