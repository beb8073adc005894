<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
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
        <translation>%1 - Lista de equipos</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLChatWindowController.cpp"/>
        <source>%1 Chat</source>
        <extracomment>[Qt] Chat - window title</extracomment>
        <translation>Chat de %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 Error</source>
        <extracomment>[qt] Updater - error title</extracomment>
        <translation>Error de %1</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 Master Password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>Contraseña maestra de %1</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 for Linux</source>
        <extracomment>[qt] About Dialog - label | [qt] Updater - application name</extracomment>
        <translation>%1 para Linux</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 from %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway</source>
        <extracomment>[qt] Gateway Editor - title; Velmora Gateway</extracomment>
        <translation>Puerta de enlace de %1</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway cannot be connected. Check the network connectivity.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>No se puede conectar con la puerta de enlace de %1. Compruebe la conexión de red.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Error de la puerta de enlace de %1. Compruebe que la URL de la puerta de enlace de %1 es correcta.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>%1 is currently using the display on &quot;%2&quot;</source>
        <extracomment>[qt] Session Selector - label; %1 - username, %2 - computer name</extracomment>
        <translation>%1 está usando la pantalla en «%2»</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 is password-protected. Enter the master password:</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>%1 está protegido con contraseña. Introduzca la contraseña maestra:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>%1 keychain password</source>
        <translation>Contraseña del llavero de %1</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>%1 master password</source>
        <extracomment>[Qt] Master Password Editor - dialog title</extracomment>
        <translation>Contraseña maestra de %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 of %2</source>
        <extracomment>FT Window - status text; % - size in kbytes</extracomment>
        <translation>%1 de %2</translation>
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
        <translation>Se pedirá permiso a %1, que podrá ver todas sus acciones en el equipo.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtMultiViewer.cpp"/>
        <source>%K - Observing (%d)</source>
        <extracomment>[qt] Multiviewer - window title</extracomment>
        <translation>%K - Observando (%d)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>%K HTTP API</source>
        <extracomment>[qt] API Settings Editor - title</extracomment>
        <translation>API HTTP de %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>%K Keychain</source>
        <extracomment>Alert - title</extracomment>
        <translation>Llavero de %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>%K Recording (*.vrec)</source>
        <translation>Grabación de %K (*.vrec)</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K is up to date</source>
        <extracomment>[Common] Updater - title; app name</extracomment>
        <translation>%K está actualizado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K keychain:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Llavero de %K:</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K of %K</source>
        <extracomment>[Common] Updater - size description template; X of Y bytes</extracomment>
        <translation>%K de %K</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K preferences</source>
        <extracomment>[Qt] App Advanced Settings - dialog title | [Qt] App Settings - dialog title</extracomment>
        <translation>Preferencias de %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>%K recording</source>
        <extracomment>[Desktop] Recording save panel - file filter; product name</extracomment>
        <translation>Grabación de %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>%K uses separate storage for each account. You can import computers and settings from the legacy storage by using the File &gt; Import legacy storage menu. If you want to import them now, click Import.</source>
        <extracomment>[Desktop] Storage Dialog - label</extracomment>
        <translation>%K usa un almacenamiento independiente para cada cuenta. Puede importar equipos y ajustes del almacenamiento antiguo con el menú Archivo &gt; Importar el almacenamiento antiguo. Si desea importarlos ahora, haga clic en Importar.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%s %s is currently the latest available version.</source>
        <extracomment>[qt] Updater - up to date</extracomment>
        <translation>%s %s es la última versión disponible.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>(%llu items)</source>
        <extracomment>[Desktop] FT Task - items count</extracomment>
        <translation>(elementos: %llu)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>(0/0) - none</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>(0/0) - ninguno</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>0.00 MB of 0.00MB - 0.00 KB/s 0 minutes remaining</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>0,00 MB de 0,00 MB - 0,00 KB/s, 0 minutos restantes</translation>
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
        <translation>16 bits</translation>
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
        <translation>32 bits</translation>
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
        <translation>8 bits</translation>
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
        <translation>&lt;host vacío&gt;</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>A Remote Desktop application is open on to which you are trying to connect.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Hay una aplicación de escritorio remoto abierta en el equipo al que intenta conectarse.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>A file transfer is in progress</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>Hay una transferencia de archivos en curso</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>A new version is available: </source>
        <extracomment>[qt] Updater - new version</extracomment>
        <translation>Hay una versión nueva disponible: </translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC per packet, fixed IV, no MAC</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>AES-128-CBC por paquete, IV fijo, sin MAC</translation>
    </message>
    <message>
        <location filename="../vnc/RFBConnection.cpp"/>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC, one chain from a zero IV</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>AES-128-CBC, una cadena desde un IV nulo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>About</source>
        <extracomment>[Qt] App Settings - about button</extracomment>
        <translation>Acerca de</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>About %1</source>
        <extracomment>[qt] About Dialog - title | [Qt] Main Window - menu item</extracomment>
        <translation>Acerca de %1</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <source>Accept</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Access Code</source>
        <extracomment>Access code</extracomment>
        <translation>Código de acceso</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Access code</source>
        <extracomment>VLP auth access code | Access code | [Mobile] Server settings - text field name</extracomment>
        <translation>Código de acceso</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Access denied</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Acceso denegado</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Account</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Cuenta</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Account restriction</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Restricción de cuenta</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Actions</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Desktop] Hub Page Window - window title | [qt] File Transfer - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Acciones</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Active</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Activa</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Adaptive</source>
        <extracomment>VL settings apple quality level adaptive</extracomment>
        <translation>Adaptativa</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add</source>
        <extracomment>[Qt] App Settings Dialog - button | [Qt] Group editor - label</extracomment>
        <translation>Añadir</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add new group:</source>
        <extracomment>[Qt] Group editor - label</extracomment>
        <translation>Añadir grupo nuevo:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Address</source>
        <extracomment>[Qt] Multiviewer settings dialog - combobox value | [qt] Computer List Table Mode - header</extracomment>
        <translation>Dirección</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Address:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Dirección:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Advanced</source>
        <extracomment>[Mobile] Server settings - section name | VL RDP advanced section header</extracomment>
        <translation>Avanzado</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLServerList.cpp"/>
        <source>All computers</source>
        <extracomment>All computers scanner</extracomment>
        <translation>Todos los equipos</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>All data (slower)</source>
        <extracomment>Apple encrypt mode all data</extracomment>
        <translation>Todos los datos (más lento)</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>All files</source>
        <extracomment>RDP disk redirection all disks</extracomment>
        <translation>Todos los archivos</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>All shares</source>
        <extracomment>[Desktop] FT - shares selector</extracomment>
        <translation>Todos los recursos compartidos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>All your stored passwords will be reset.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>Se restablecerán todas las contraseñas guardadas.</translation>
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
        <translation>Se produjo un error al validar su contraseña.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Apply to all select session requests</source>
        <extracomment>[qt] Session Selector - checkbox</extracomment>
        <translation>Aplicar a todas las solicitudes de selección de sesión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Arabic</source>
        <extracomment>Arabic keyboard layout</extracomment>
        <translation>Árabe</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Are you sure you want to end this session? If you end the session now, the current file transfers will be cancelled.</source>
        <extracomment>[qt] File Transfer - message box text</extracomment>
        <translation>¿Seguro que quiere finalizar esta sesión? Si la finaliza ahora, se cancelarán las transferencias de archivos en curso.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Ask for confirmation when closing a viewer</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Pedir confirmación al cerrar un visor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Ask for master password to show toolbar</source>
        <extracomment>[Kiosk] ios keyboard toolbar</extracomment>
        <translation>Pedir la contraseña maestra para mostrar la barra de herramientas</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask for permission to transfer files</source>
        <extracomment>[qt] vlp auth ask for ft</extracomment>
        <translation>Pedir permiso para transferir archivos</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Ask if needed</source>
        <extracomment>VL settings security ask on connect | VLP auth ask if needed</extracomment>
        <translation>Preguntar si es necesario</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to control</source>
        <extracomment>[qt] vlp auth ask for control</extracomment>
        <translation>Pedir permiso para controlar</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to observe</source>
        <extracomment>[qt] vlp auth ask for observe</extracomment>
        <translation>Pedir permiso para observar</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Asking for the remote clipboard...</source>
        <translation>Solicitando el portapapeles remoto…</translation>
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
        <translation>Reproducción de audio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Audio recording</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>Grabación de audio</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <source>Authenticating...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string</extracomment>
        <translation>Autenticando…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Authentication</source>
        <extracomment>[qt] Init Dialog - label | SSH Server Auth section | VL settings section server auth | RDP connection section header | VLP settings section auth | VL settings section RDP auth | [Mobile] Server settings - section name | [Qt] App Settings Dialog - label</extracomment>
        <translation>Autenticación</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Authentication failed</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Error de autenticación</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check if the common credentials are valid.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Error de autenticación. Compruebe que las credenciales comunes son válidas.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check the validity of the credentials.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>Error de autenticación. Compruebe las credenciales.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Authentication type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Tipo de autenticación:</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto</source>
        <extracomment>Auto scale | RDP perf profile auto | VL settings host os - auto | VL settings droid keyboard type autodetect | VL RDP performance auto</extracomment>
        <translation>Automático</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto reconnect</source>
        <extracomment>[Kiosk] auto reconnect</extracomment>
        <translation>Reconexión automática</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Autodetect</source>
        <extracomment>VL settings server type - auto</extracomment>
        <translation>Detectar automáticamente</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Autofit</source>
        <extracomment>RDP desktop size profile autofit</extracomment>
        <translation>Ajuste automático</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Automatic</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Automático</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Automatically synchronize clipboard</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Sincronizar el portapapeles automáticamente</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Back</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Atrás</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Bad descriptor</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Descriptor no válido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Balanced</source>
        <extracomment>VLP balanced quality</extracomment>
        <translation>Equilibrada</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Barcode scan</source>
        <extracomment>[Kiosk] linea barcode scan mode</extracomment>
        <translation>Lectura de códigos de barras</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic computer parameters</source>
        <extracomment>VL settings connection section hint</extracomment>
        <translation>Parámetros básicos del equipo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic connection settings</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Ajustes básicos de conexión</translation>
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
        <translation>Negro</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Black &amp; white</source>
        <extracomment>VL settings apple quality level lowest</extracomment>
        <translation>Blanco y negro</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Bluetooth mouse</source>
        <extracomment>[iOS] Swiftpoint mouse settings section header</extracomment>
        <translation>Ratón Bluetooth</translation>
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
        <translation>Traer todo al frente</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Broadband</source>
        <extracomment>RDP perf profile broadband | VL RDP performance broadband</extracomment>
        <translation>Banda ancha</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Examinar</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Examinar en local</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Examinar:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Examinar: cancelado.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: close error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Examinar: error al cerrar: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: directory is empty</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Examinar: la carpeta está vacía</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: done, got %llu item(s).</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Examinar: hecho, elementos: %llu.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Examinar: error: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: open error: %s</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Examinar: error al abrir: %s</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Buffer full</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Búfer lleno</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Bypass for local IP addresses</source>
        <extracomment>[Qt] App Settings Dialog - checkbox</extracomment>
        <translation>Omitir para IP locales</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Bypass for local addresses</source>
        <extracomment>TSG bypass local</extracomment>
        <translation>Omitir para direcciones locales</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Bytes in/out:</source>
        <extracomment>Connection info str</extracomment>
        <translation>Bytes entrada/salida:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Calculating size...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Calculando el tamaño…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/requesters/VLStringRequester.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>Cancel</source>
        <extracomment>clipboard download dialog cancel button text - qt | [Qt] App Settings Dialog - message box button | [Qt] Confirmation button | [Qt] SSH Key Dialog - button | [Qt] Cancel button in server settings</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Cancel all</source>
        <extracomment>[qt auth dialog - button]</extracomment>
        <translation>Cancelar todo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Canceled</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Desktop] FT Task - progress string</extracomment>
        <translation>Cancelado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Cancelled</source>
        <extracomment>[Desktop] MultiViewer - item status string | FT Window - session status</extracomment>
        <translation>Cancelado</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Category</source>
        <extracomment>VL settings category</extracomment>
        <translation>Categoría</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>Certificado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Change master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Cambiar la contraseña maestra</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Change password</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Cambiar la contraseña</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Changing session...</source>
        <extracomment>Changing session...</extracomment>
        <translation>Cambiando de sesión…</translation>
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
        <translation>Comprobar campos:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <source>Check for updates</source>
        <extracomment>[Qt] App Advanced Settings - checkbox</extracomment>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Check for updates...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Check proxy</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Comprobar proxy</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Checking</source>
        <extracomment>[Common] Updater - title</extracomment>
        <translation>Comprobando</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Checking...</source>
        <extracomment>[qt] Gateway Editor - label | [qt] App Settings Dialog - label</extracomment>
        <translation>Comprobando…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Clear</source>
        <extracomment>FT Window - button</extracomment>
        <translation>Vaciar</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Clear finished</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>Quitar las terminadas</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Clear history</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Borrar el historial</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Click sound</source>
        <extracomment>[Kiosk] click sound option</extracomment>
        <translation>Sonido al hacer clic</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard received.</source>
        <translation>Portapapeles recibido.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard sent.</source>
        <translation>Portapapeles enviado.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard transfer</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Transferencia del portapapeles</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Portapapeles:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Close</source>
        <extracomment>[qt] Init Dialog - button | [qt] About Dialog - button | [qt] Auth Dialog - button | [qt] File Transfer - alert button</extracomment>
        <translation>Cerrar</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Close viewer</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>Cerrar visor</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Close when idle:</source>
        <extracomment>[qt] App Settings Dialog - label; close viewer after a period of inactivity</extracomment>
        <translation>Cerrar tras inactividad:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Close window</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Cloud Login</source>
        <translation>Inicio de sesión en la nube</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud connections are disabled by group policy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Las conexiones en la nube están desactivadas por una directiva de grupo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Cloud connections are disabled by group policy.</source>
        <extracomment>[common] cloud disabled policy enforced</extracomment>
        <translation>Las conexiones en la nube están desactivadas por una directiva de grupo.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Cloud connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Conexiones en la nube:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Cloud credentials storage is disabled.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>El almacenamiento de credenciales en la nube está desactivado.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Error del servidor en la nube</translation>
    </message>
    <message>
        <location filename="../app/webapi/VLWebAPISwitch.cpp"/>
        <source>Cloud storage error</source>
        <extracomment>Alert - title</extracomment>
        <translation>Error del almacenamiento en la nube</translation>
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
        <translation>Códec: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Color depth</source>
        <extracomment>VL settings bpp | RDP color depth</extracomment>
        <translation>Profundidad de color</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Columns</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Columnas</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined</source>
        <extracomment>Combined display</extracomment>
        <translation>Combinada</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Combined %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Combinada %dx%d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined: %dx%d</source>
        <extracomment>Apple display selector</extracomment>
        <translation>Combinada: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Command line</source>
        <extracomment>VL RDP remote app cmdline</extracomment>
        <translation>Línea de órdenes</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Comment:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Comentario:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Compression</source>
        <extracomment>VL RDP compression</extracomment>
        <translation>Compresión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Computer</source>
        <extracomment>VL settings connection section header</extracomment>
        <translation>Equipo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Computer ID</source>
        <extracomment>Agent Machine UID | [qt] Main Window - placeholder</extracomment>
        <translation>ID del equipo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Computer address</source>
        <extracomment>VL settings address placeholder</extracomment>
        <translation>Dirección del equipo</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Computer information:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Información del equipo:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Computer list:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Lista de equipos:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>Computer settings</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Ajustes del equipo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Configure</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Configurar</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Confirm Required</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Se requiere confirmación</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Confirm new password:</source>
        <extracomment>[Qt] Master Password Editor - label</extracomment>
        <translation>Confirmar la contraseña nueva:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Confirm password:</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>Confirmar la contraseña:</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Confirm required</source>
        <extracomment>Cloud state</extracomment>
        <translation>Se requiere confirmación</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Connect</source>
        <extracomment>[qt] Init Dialog - button | [qt] Main Window - button | [qt] Tray Menu - menu item</extracomment>
        <translation>Conectar</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Control mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Conectar en modo Control</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Curtain mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Conectar en modo Cortina</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Observe mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Conectar en modo Observación</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <source>Connect:</source>
        <extracomment>[qt] Password Requester - label</extracomment>
        <translation>Conectar:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Connected computers cannot be removed. Disconnect the computer, and then try removing it again.</source>
        <translation>No se pueden quitar equipos conectados. Desconecte el equipo y vuelva a intentarlo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connecting to itself is prohibited.</source>
        <extracomment>[Common] Error description - auth fail (connect to itself)</extracomment>
        <translation>No se permite conectarse a sí mismo.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Connecting...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string | Cloud state</extracomment>
        <translation>Conectando…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Connection</source>
        <extracomment>VL settings connection section header | VL settings groups section | VLP section settings</extracomment>
        <translation>Conexión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection are disabled by team administrator.</source>
        <extracomment>[vantordesktop] conn disabled by team admin on hub</extracomment>
        <translation>El administrador del equipo de trabajo ha desactivado las conexiones.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection cannot be established. Please reconnect from the console.</source>
        <extracomment>[vantordesktop] broken connection</extracomment>
        <translation>No se puede establecer la conexión. Vuelva a conectarse desde la consola.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection error</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Error de conexión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection refused</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Conexión rechazada</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection reset by peer</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>El otro extremo restableció la conexión</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Connection settings</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Ajustes de conexión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection timeout</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Tiempo de conexión agotado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [VLP] rdp relay fail</extracomment>
        <translation>No se puede conectar con el servicio de Escritorio remoto. Asegúrese de que el servicio está activado en el equipo de destino.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote Screen Sharing service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[VLP] vnc relay fail</extracomment>
        <translation>No se puede conectar con el servicio remoto de Compartir pantalla. Asegúrese de que el servicio está activado en el equipo de destino.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote service cannot be established. Ensure that VNC or RDP are enabled on the computer.</source>
        <extracomment>[VLP] relay fail</extracomment>
        <translation>No se puede conectar con el servicio remoto. Asegúrese de que VNC o RDP están activados en el equipo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Connection type</source>
        <extracomment>VL settings connection type</extracomment>
        <translation>Tipo de conexión</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Conexiones:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Console session</source>
        <extracomment>RDP console session</extracomment>
        <translation>Sesión de consola</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Contact the Support team...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Contactar con el soporte…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Continue editing</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Seguir editando</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Control</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Controlar</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Control mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Modo Control</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListTableView.cpp"/>
        <source>Copy</source>
        <extracomment>[Qt] Chat - context menu</extracomment>
        <translation>Copiar</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerOverlays.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Copy to clipboard</source>
        <extracomment>[qt] Viewer - connection info | [qt] File Transfer - alert button</extracomment>
        <translation>Copiar al portapapeles</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create</source>
        <extracomment>[qt] File Manager - dialog button label</extracomment>
        <translation>Crear</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create Folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Crear carpeta</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Crear carpeta</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Crear carpeta</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create local directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Crear carpeta local</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Create new session</source>
        <extracomment>[Desktop] Init Dialog - button</extracomment>
        <translation>Crear sesión nueva</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Create the password which will encrypt all your credentials.
You will need to enter this password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Cree la contraseña que cifrará todas sus credenciales.
Tendrá que introducirla en cada dispositivo con el que se sincronicen las credenciales.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Crear:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Crear: cancelado.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Crear: hecho</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Crear: error: %s</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Credentials</source>
        <extracomment>Credential section | [qt] App Settings Dialog - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Credenciales</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Credentials are valid, but your account has authentication restrictions. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (auth restriction)</extracomment>
        <translation>Las credenciales son válidas, pero su cuenta tiene restricciones de autenticación. Póngase en contacto con el administrador del sistema.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Credentials synchronized with cloud.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Credenciales sincronizadas con la nube.</translation>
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
        <translation>Contraseña actual:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Currently, there are no available logon servers to check the user authentication.
If the computer is in a domain, check the availability of the domain controller.</source>
        <extracomment>[common] No logon servers</extracomment>
        <translation>No hay servidores de inicio de sesión disponibles para comprobar la autenticación del usuario.
Si el equipo pertenece a un dominio, compruebe la disponibilidad del controlador de dominio.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor blinking</source>
        <extracomment>RDP enable cursor settings</extracomment>
        <translation>Parpadeo del cursor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor scale</source>
        <extracomment>[iOS] cursor size</extracomment>
        <translation>Tamaño del cursor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor shadow</source>
        <extracomment>RDP enable cursor shadow</extracomment>
        <translation>Sombra del cursor</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Curtain</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Cortina</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Curtain mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Modo Cortina</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Custom</source>
        <extracomment>RDP desktop size custom | RDP perf profile custom | VL RDP desktop size | VL RDP performance custom | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>Personalizado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom HTTPS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>HTTPS personalizado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom HTTPS Proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy HTTPS personalizado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom SOCKS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>SOCKS personalizado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom SOCKS5 proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy SOCKS5 personalizado</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Custom folder</source>
        <extracomment>RDP disk redirection custom folder</extracomment>
        <translation>Carpeta personalizada</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Czech</source>
        <extracomment>Czech keyboard layout</extracomment>
        <translation>Checo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Danish</source>
        <extracomment>Danish keyboard layout</extracomment>
        <translation>Danés</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date created</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Fecha de creación</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date modified</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>Fecha de modificación</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Decoder internal error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Error interno del decodificador</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Default</source>
        <extracomment>[qt] Entry editor - port | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Qt] File Manager - button | [qt] Delete - scanner context menu | [Desktop] FT Task - name; path follows | [Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Eliminar</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete cloud keychain</source>
        <extracomment>[qt] App Settings Dialog - message box title</extracomment>
        <translation>Eliminar el llavero en la nube</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete keychain</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Eliminar el llavero</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Eliminar en local</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Eliminar carpeta local</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Eliminar archivo local</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Eliminar elementos locales</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Eliminar carpeta remota</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Eliminar archivo remoto</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Eliminar elementos remotos</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Eliminar:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Eliminar: cancelado</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Eliminar: hecho</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Deleting %llu items:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Eliminando elementos (%llu):</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Desktop</source>
        <extracomment>RDP section settings | [Desktop] FT - share name</extracomment>
        <translation>Escritorio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop composition</source>
        <extracomment>RDP enable desktop composition</extracomment>
        <translation>Composición del escritorio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop height</source>
        <extracomment>RDP desktop height</extracomment>
        <translation>Alto del escritorio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop scale</source>
        <extracomment>VL RDP desktop scale</extracomment>
        <translation>Escala del escritorio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop size</source>
        <extracomment>VL RDP desktop size</extracomment>
        <translation>Tamaño del escritorio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop width</source>
        <extracomment>RDP desktop width</extracomment>
        <translation>Ancho del escritorio</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Diagnostic</source>
        <extracomment>magtek diagnostic</extracomment>
        <translation>Diagnóstico</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Directory stats</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>Estadísticas de la carpeta</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Directory up</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Carpeta superior</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Disable hardware decoders</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Desactivar los decodificadores por hardware</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Disabled</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled | [Qt] App Settings - label</extracomment>
        <translation>Desactivado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Discard changes</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>Descartar los cambios</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Disconnect</source>
        <extracomment>Disconnect button | [Qt] Main Window - menu item</extracomment>
        <translation>Desconectar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Disconnected by another connection</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Desconectado por otra conexión</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Disk full</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Disco lleno</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display</source>
        <extracomment>Display | VLP Display</extracomment>
        <translation>Pantalla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display %d resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Resolución de la pantalla %d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Display %d: %dx%d</source>
        <extracomment>Apple display selector | VLP display selector</extracomment>
        <translation>Pantalla %d: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Display capture failed to start on the remote Mac. Verify that Torvane Vantor Quellink Agent has the required permissions.
See</source>
        <extracomment>[Common] VLP display stream fail; help URL follows.</extracomment>
        <translation>No se pudo iniciar la captura de pantalla en el Mac remoto. Compruebe que Torvane Vantor Quellink Agent tiene los permisos necesarios.
Consulte</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Display name</source>
        <extracomment>Credential display name</extracomment>
        <translation>Nombre visible</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>Resolución de pantalla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display type</source>
        <extracomment>VL settings apple display type</extracomment>
        <translation>Tipo de pantalla</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Do not close</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>No cerrar</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Do not dim display</source>
        <extracomment>[iOS] Dim screen in app settings | [Kiosk] don&apos;t dim screen option</extracomment>
        <translation>No atenuar la pantalla</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Do nothing</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>No hacer nada</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you really want to remove %1?</source>
        <translation>¿Seguro que quiere quitar %1?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>Do you want an easy access to all your computers from anywhere? Create an account at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and sign in.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>¿Quiere acceder fácilmente a todos sus equipos desde cualquier lugar? Cree una cuenta en &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; e inicie sesión.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Do you want to close the connection to %1?</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>¿Desea cerrar la conexión con %1?</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove %K?</source>
        <extracomment>[qt] File Manager - dialog text</extracomment>
        <translation>¿Quiere quitar %K?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove the computers (local: %d, %K: %d)?</source>
        <translation>¿Quiere quitar los equipos (local: %d, %K: %d)?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Documents</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Documentos</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Documents folder</source>
        <extracomment>RDP disk redirection documents folder</extracomment>
        <translation>Carpeta Documentos</translation>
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
        <translation>No volver a mostrar</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Done</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Hecho</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Download</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Descargar</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Downloading update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>Descargando la actualización...</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Downloads</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>Descargas</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Duplicate</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Duplicar</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Duración: %02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Duración: %02d:%02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Dynamic quality</source>
        <extracomment>RDP sound quality dynamic</extracomment>
        <translation>Calidad dinámica</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>EOF</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Fin de archivo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Edit</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Editar</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit RD gateways...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Editar puertas de enlace RD…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit SSH tunnels...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Editar túneles SSH…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Edit connection</source>
        <extracomment>[Qt] Server Settings - label</extracomment>
        <translation>Editar la conexión</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit credentials...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Editar credenciales…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Edit groups</source>
        <extracomment>[Qt] Categories editor dialog - title</extracomment>
        <translation>Editar grupos</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit...</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Server Settings - redirection</extracomment>
        <translation>Editar…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Enable HTTP API</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>Activar la API HTTP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enable RemoteApp</source>
        <extracomment>VL RDP remote app mode</extracomment>
        <translation>Activar RemoteApp</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable UDP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Activar UDP</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable full screen mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Activar el modo de pantalla completa</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable local TCP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Activar TCP local</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Enable remote sound</source>
        <extracomment>[desktop] sound | [mobile] sound</extracomment>
        <translation>Activar el sonido remoto</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enable synchronizing credentials between your devices</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sincronizar credenciales entre dispositivos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable to reconnect automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Activar para reconectar automáticamente</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enabled</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>Activado</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Enclosing folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Carpeta contenedora</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Encryption</source>
        <extracomment>Apple server encryption</extracomment>
        <translation>Cifrado</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Encryption: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Cifrado: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>End address</source>
        <extracomment>Network range scanner IP address end</extracomment>
        <translation>Dirección final</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Great Britain)</source>
        <extracomment>English GB keyboard layout</extracomment>
        <translation>Inglés (Gran Bretaña)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Ireland)</source>
        <extracomment>English Ireland keyboard layout</extracomment>
        <translation>Inglés (Irlanda)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (US)</source>
        <extracomment>English US keyboard layout</extracomment>
        <translation>Inglés (EE. UU.)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enhanced graphics (H.264)</source>
        <extracomment>RDP enable EGFX</extracomment>
        <translation>Gráficos mejorados (H.264)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Enter</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Intro</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Enter RD gateway host.</source>
        <extracomment>RD gateway host not entered</extracomment>
        <translation>Introduzca el host de la puerta de enlace RD.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH host.</source>
        <extracomment>Error on not-typing ssh host</extracomment>
        <translation>Introduzca el host SSH.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH username.</source>
        <extracomment>Error on not-typing ssh username</extracomment>
        <translation>Introduzca el nombre de usuario SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter VNC password.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Introduzca la contraseña VNC.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows login.</source>
        <extracomment>Kiosk ultra username error</extracomment>
        <translation>Introduzca el inicio de sesión de Windows.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows password.</source>
        <extracomment>Kiosk ultra password error</extracomment>
        <translation>Introduzca la contraseña de Windows.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new group name:</source>
        <extracomment>[Qt] New Category Name Dialog - label</extracomment>
        <translation>Introduzca un nombre de grupo nuevo:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new name for the group:</source>
        <extracomment>[Qt] Rename Group Dialog - label</extracomment>
        <translation>Introduzca un nombre nuevo para el grupo:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter an IP address or hostname.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Introduzca una dirección IP o un nombre de host.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter category name.</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Introduzca un nombre de categoría.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter computer ID</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Introducir el ID del equipo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter computer ID.</source>
        <extracomment>Agent computer id error</extracomment>
        <translation>Introduzca el ID del equipo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter login.</source>
        <extracomment>Kiosk rdp username error</extracomment>
        <translation>Introduzca el inicio de sesión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS login.</source>
        <extracomment>Kiosk apple username error</extracomment>
        <translation>Introduzca el inicio de sesión de macOS.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS password.</source>
        <extracomment>Kiosk apple password error</extracomment>
        <translation>Introduzca la contraseña de macOS.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Enter name.</source>
        <extracomment>name is required</extracomment>
        <translation>Introduzca un nombre.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter network address describing the subnet that you intend to scan.</source>
        <extracomment>Network netmask scanner wrong netmask</extracomment>
        <translation>Introduzca la dirección de red de la subred que quiere explorar.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter password.</source>
        <extracomment>password is required | Password prompt | Kiosk rdp password error</extracomment>
        <translation>Introduzca la contraseña.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server hostname or IP address.</source>
        <extracomment>VL settings bad server host</extracomment>
        <translation>Introduzca el nombre de host o la dirección IP del servidor.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server name.</source>
        <extracomment>VL settings bad server name</extracomment>
        <translation>Introduzca el nombre del servidor.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter the computer ID as displayed in %1 on the target computer.</source>
        <extracomment>[qt] Main Window - label; %1 - Velmora Agent</extracomment>
        <translation>Introduzca el ID del equipo que muestra %1 en el equipo de destino.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the end address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Introduzca la dirección final del intervalo.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Enter the new password. You will need to enter this new password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Introduzca la contraseña nueva. Tendrá que introducirla en cada dispositivo con el que se sincronicen las credenciales.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the start address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>Introduzca la dirección inicial del intervalo.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Enter username</source>
        <extracomment>SSH username prompt</extracomment>
        <translation>Introducir el nombre de usuario</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Error</source>
        <extracomment>[qt] Init Dialog - label | [qt] Auth Dialog - label | [Qt] Server list - connection status. | [qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Error during RDP connection</source>
        <extracomment>[RDP] msrdp fatal error</extracomment>
        <translation>Error en la conexión RDP</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Error of create or write file data</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Error al crear o escribir los datos del archivo</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Error: %1</source>
        <extracomment>[qt] Updater - error text</extracomment>
        <translation>Error: %1</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Error: %d</source>
        <extracomment>[Common] Updater - label; error code</extracomment>
        <translation>Error: %d</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Establishing</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>Estableciendo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Establishing SSH tunnel</source>
        <translation>Estableciendo el túnel SSH</translation>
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
        <translation>Eventos</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: decoder internal error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: error interno del decodificador</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: invalid message format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: formato de mensaje no válido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: unsupported color depth</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: profundidad de color no admitida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Fail</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to change the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>No se pudo cambiar la contraseña (%1).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to Torvane Cloud server. Check your Internet connection.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>No se pudo conectar con el servidor de Torvane Cloud. Compruebe su conexión a Internet.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the RD gateway server.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] gateway error</extracomment>
        <translation>No se pudo conectar con el servidor de la puerta de enlace RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the Torvane Cloud servers. Your network configuration prohibits outbound connections.</source>
        <extracomment>[GS] no tunnels can be connected</extracomment>
        <translation>No se pudo conectar con los servidores de Torvane Cloud. Su configuración de red prohíbe las conexiones salientes.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to create a new session.</source>
        <extracomment>Failed to create new session during system logon</extracomment>
        <translation>No se pudo crear una sesión nueva.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to create the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>No se pudo crear la contraseña (%1).</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXGetIconTask.cpp"/>
        <source>Failed to fetch icon.</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>No se pudo obtener el icono.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Failed to get the shares list.</source>
        <extracomment>[Desktop] FT - error message</extracomment>
        <translation>No se pudo obtener la lista de recursos compartidos.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to initialize Microsoft Remote Desktop Control.</source>
        <extracomment>[VL] msrdp no component</extracomment>
        <translation>No se pudo inicializar Microsoft Remote Desktop Control.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Failed to load the page.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>No se pudo cargar la página.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Failed to obtain the sandbox bookmark.</source>
        <extracomment>[Qt] Server Settings - alert message</extracomment>
        <translation>No se pudo obtener el marcador de la zona protegida.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Failed to open the output file</source>
        <extracomment>[Desktop] Recording error -  message</extracomment>
        <translation>No se pudo abrir el archivo de salida</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computer because it is connected. Disconnect the computer and try again.</source>
        <translation>No se pudo quitar el equipo porque está conectado. Desconéctelo y vuelva a intentarlo.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computers because one of the selected computers is connected.</source>
        <translation>No se pudieron quitar los equipos porque uno de los equipos seleccionados está conectado.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Failed to select a session</source>
        <translation>No se pudo seleccionar una sesión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to start Agent on the remote computer.</source>
        <extracomment>[common] agent kickstart fail</extracomment>
        <translation>No se pudo iniciar el agente en el equipo remoto.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Archivo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Transferencia de archivos</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer - %1</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>Transferencia de archivos - %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File Transfers</source>
        <extracomment>FT Window - title</extracomment>
        <translation>Transferencias de archivos</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>File download failed</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Error al descargar el archivo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>File transfer</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Main Window - radio button</extracomment>
        <translation>Transferencia de archivos</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File transfer error</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>Error de transferencia de archivos</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer failed</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Error en la transferencia de archivos</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer not allowed.</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>No se permite la transferencia de archivos.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File transfers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Transferencias de archivos</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: I/O error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: error de E/S</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: access denied</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: acceso denegado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: busy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: ocupado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: ya existe</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: insufficient permissions</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: permisos insuficientes</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: invalid name</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: nombre no válido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no space left on device</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: no queda espacio en el dispositivo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no such file or directory</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: no existe el archivo o la carpeta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: quota exceeded</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: cuota superada</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: readonlyfs</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Archivo: sistema de archivos de solo lectura</translation>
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
        <translation>Huella digital:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Finnish</source>
        <extracomment>Finnish keyboard layout</extracomment>
        <translation>Finés</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Fit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Ajustar</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Fit screen</source>
        <extracomment>[Kiosk] fit screen option</extracomment>
        <translation>Ajustar a la pantalla</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>No se ha seleccionado ninguna carpeta.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder redirection</source>
        <extracomment>[Qt] Server Settings - alert title</extracomment>
        <translation>Redirección de carpetas</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Follow %K</source>
        <extracomment>[Qt] Main Window - menu item; twitter, follow kestal</extracomment>
        <translation>Seguir a %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Font smoothing</source>
        <extracomment>RDP enable font smoothing</extracomment>
        <translation>Suavizado de fuentes</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 hour</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 hour]</extracomment>
        <translation>Durante 1 hora</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 minute</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 min]</extracomment>
        <translation>Durante 1 minuto</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 15 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 15 min]</extracomment>
        <translation>Durante 15 minutos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 2 hours</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 2 hours]</extracomment>
        <translation>Durante 2 horas</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 3 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 3 min]</extracomment>
        <translation>Durante 3 minutos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 30 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 30 min]</extracomment>
        <translation>Durante 30 minutos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 5 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 5 min]</extracomment>
        <translation>Durante 5 minutos</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>For a Windows domain, enter the username in the form domain\username. For a VUNE access code, enter it in the password field.</source>
        <extracomment>Credential hint | [qt] App Settings Dialog - label</extracomment>
        <translation>Para un dominio de Windows, introduzca el nombre de usuario con el formato dominio\usuario. Para un código de acceso de VUNE, introdúzcalo en el campo de la contraseña.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows</source>
        <extracomment>RDP work dir</extracomment>
        <translation>Por ejemplo, c:\windows</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows\notepad.exe</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Por ejemplo, c:\windows\
otepad.exe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>For more information about how to find nearby computers and connect via RDP and VNC, see &lt;a href=&quot;%1&quot;&gt;Finding computers&lt;/a&gt;.</source>
        <extracomment>[qt] Splash - label, second line</extracomment>
        <translation>Para saber cómo encontrar equipos cercanos y conectarse por RDP y VNC, consulte &lt;a href=&quot;%1&quot;&gt;Buscar equipos&lt;/a&gt;.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force hide cursor</source>
        <extracomment>VL settings hide local cursor</extracomment>
        <translation>Ocultar siempre el cursor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force show cursor</source>
        <extracomment>[Common] Server settings</extracomment>
        <translation>Mostrar siempre el cursor</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Forgot password</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>He olvidado la contraseña</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French</source>
        <extracomment>French keyboard layout</extracomment>
        <translation>Francés</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Canadian</source>
        <extracomment>French Canadian keyboard layout</extracomment>
        <translation>Francés (Canadá)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Swiss</source>
        <extracomment>French Swiss keyboard layout</extracomment>
        <translation>Francés (Suiza)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>From:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>De:</translation>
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
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full screen</source>
        <extracomment>RDP desktop size profile fullscreen | VL RDP desktop size</extracomment>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Full screen (or double-click the toolbar)</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Pantalla completa (o doble clic en la barra de herramientas)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Full screen mode</source>
        <extracomment>[iOS] fullcreen mode button</extracomment>
        <translation>Modo de pantalla completa</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full window drag</source>
        <extracomment>RDP full window drag</extracomment>
        <translation>Arrastrar la ventana completa</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: access code required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: se requiere código de acceso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels can be connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: no se puede conectar ningún túnel</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels from server</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: el servidor no ofrece túneles</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: one-time connect token has expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: el token de conexión de un solo uso ha caducado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: error del servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: la sesión ha caducado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: target is offline</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: el destino está desconectado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the agent on the remote computer is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: el agente del equipo remoto es demasiado antiguo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the cloud server&apos;s address could not be resolved</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: no se pudo resolver la dirección del servidor en la nube</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the other side of the rendezvous is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: el otro lado del encuentro es demasiado antiguo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: upgrade required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: se requiere actualizar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong access code</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: código de acceso incorrecto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong machineuid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: machineuid incorrecto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Gateway</source>
        <extracomment>Gateway connection section header</extracomment>
        <translation>Puerta de enlace</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Gateway:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Puerta de enlace:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>General</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>General</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German</source>
        <extracomment>German keyboard layout</extracomment>
        <translation>Alemán</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German Swiss</source>
        <extracomment>German swiss keyboard layout</extracomment>
        <translation>Alemán (Suiza)</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Get Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Obtener portapapeles</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Gray</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Gris</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Grayscale</source>
        <extracomment>VL settings apple quality level grayscale</extracomment>
        <translation>Escala de grises</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Greek</source>
        <extracomment>Greek keyboard layout</extracomment>
        <translation>Griego</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Grid</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Group name</source>
        <extracomment>Scanner settings category name | [Qt] Group editor - placeholder</extracomment>
        <translation>Nombre del grupo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Groups</source>
        <extracomment>VL settings groups</extracomment>
        <translation>Grupos</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Groups:</source>
        <extracomment>[Qt] Group editor- label</extracomment>
        <translation>Grupos:</translation>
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
        <translation>HTTP: solicitud incorrecta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: no internet connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: sin conexión a Internet</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: unauthorized</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: no autorizado</translation>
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
        <translation>Teclado físico</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hebrew</source>
        <extracomment>Hebrew keyboard layout</extracomment>
        <translation>Hebreo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Help</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ayuda</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Hide connection info</source>
        <extracomment>[iOS] hide connection info</extracomment>
        <translation>Ocultar la información de conexión</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Hide group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ocultar el panel de grupos</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hide mouse cursor</source>
        <extracomment>[Kiosk] hide mouse cursor option</extracomment>
        <translation>Ocultar el puntero del ratón</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>High quality</source>
        <extracomment>RDP sound quality high | [Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Alta calidad</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Home</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT - share name</extracomment>
        <translation>Carpeta personal</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Home folder</source>
        <extracomment>RDP disk redirection home folder</extracomment>
        <translation>Carpeta personal</translation>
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
        <translation>Húngaro</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>IP address</source>
        <extracomment>Network address scanner IP address</extracomment>
        <translation>Dirección IP</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete these computers, your %K account will be removed from their Trusted users lists. You will not be able to connect to the computers remotely without an access code.</source>
        <translation>Si elimina estos equipos, su cuenta de %K se quitará de sus listas de usuarios de confianza. No podrá conectarse a los equipos de forma remota sin un código de acceso.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete this computer, your %K account will be removed from its Trusted users list. You will not be able to connect to the computer remotely without an access code.</source>
        <translation>Si elimina este equipo, su cuenta de %K se quitará de su lista de usuarios de confianza. No podrá conectarse al equipo de forma remota sin un código de acceso.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>If you want to add a connection manually, in the &lt;b&gt;File&lt;/b&gt; menu, select &lt;b&gt;New connection&lt;/b&gt;.</source>
        <extracomment>[qt] Splash - label, third line | [qt] Splash - label, second line</extracomment>
        <translation>Para añadir una conexión manualmente, en el menú &lt;b&gt;Archivo&lt;/b&gt;, seleccione &lt;b&gt;Conexión nueva&lt;/b&gt;.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Image</source>
        <extracomment>RDP RemoteFX mode image</extracomment>
        <translation>Imagen</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>Import</source>
        <extracomment>[qt] Storage Dialog - button</extracomment>
        <translation>Importar</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import .rdp or .vncloc...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Importar .rdp o .vncloc…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Import RDP or VNCLOC files</source>
        <translation>Importar archivos RDP o VNCLOC</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Import SSH private key.</source>
        <extracomment>Error on non-selecting ssh private key</extracomment>
        <translation>Importar una clave privada SSH.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import legacy storage</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Importar el almacenamiento antiguo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Import...</source>
        <extracomment>[Qt] App Settings Dialog - button</extracomment>
        <translation>Importar…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>In %K</source>
        <extracomment>[Qt] App Settings - label; store computers in Velmora Cloud</extracomment>
        <translation>En %K</translation>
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
        <translation>Versión incompatible</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Incomplete settings</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Ajustes incompletos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Indicators:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Indicadores:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Input mode:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Modo de entrada:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Install updates automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Instalar actualizaciones automáticamente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Insufficient data</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Datos insuficientes</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Interface</source>
        <extracomment>Scanner network interface</extracomment>
        <translation>Interfaz</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Invalid SSH port specified</source>
        <extracomment>VL settings bad ssh port</extracomment>
        <translation>El puerto SSH indicado no es válido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate chain</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Cadena de certificados SSL no válida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate common name</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Nombre común del certificado SSL no válido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL self-signed certificate</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Certificado SSL autofirmado no válido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC protocol version. Verify that the VNC server is running and the port is correct.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Versión del protocolo VNC no válida. Compruebe que el servidor VNC está en marcha y que el puerto es correcto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC server data received</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Se recibieron datos no válidos del servidor VNC</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Invalid arguments</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Argumentos no válidos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Invalid password.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Contraseña no válida.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invalid port specified</source>
        <extracomment>RD gateway bad port | VL settings bad server host</extracomment>
        <translation>El puerto indicado no es válido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invert scroll</source>
        <extracomment>[iOS] invert scroll option</extracomment>
        <translation>Invertir el desplazamiento</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued by:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Emitido por:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued to:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>Emitido para:</translation>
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
        <translation>Elemento no disponible</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Item size</source>
        <extracomment>[qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Tamaño del elemento</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keep Wi-Fi alive</source>
        <extracomment>[Kiosk-Droid] keep wifi on option</extracomment>
        <translation>Mantener el wifi activo</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Key files (*.*)</source>
        <extracomment>Win32 ssh key file</extracomment>
        <translation>Archivos de clave (*.*)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Key passphrase:</source>
        <extracomment>[Qt] Password Requester - label</extracomment>
        <translation>Frase de contraseña de la clave:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Keyboard</source>
        <extracomment>RDP section keyboard | [Droid] keyboard section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>Teclado</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard Layout</source>
        <extracomment>VL settings keyboard layout</extracomment>
        <translation>Distribución del teclado</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Keyboard mode</source>
        <extracomment>VL settings Mac/Win keyboard mode | VL settings iOS RDP keyboard mode | VLP keyboard mode | [Qt] App Settings - switch</extracomment>
        <translation>Modo del teclado</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard through clipboard paste</source>
        <extracomment>VL settings keyboard via clipboard</extracomment>
        <translation>Teclado mediante pegado del portapapeles</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard type</source>
        <extracomment>VL settings droid keyboard type | VL settings Win keyboard type</extracomment>
        <translation>Tipo de teclado</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>Keychain</source>
        <extracomment>[qt] Keychain - title</extracomment>
        <translation>Llavero</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keycodes</source>
        <extracomment>VL settings Mac/Win keyboard mode keysyms | VLP keyboard mode</extracomment>
        <translation>Códigos de tecla</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Keyfile is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>No se ha seleccionado ningún archivo de clave.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Keymap editor</source>
        <extracomment>[qt] Keymap editor - title</extracomment>
        <translation>Editor de asignación de teclas</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Kiosk mode</source>
        <extracomment>[Kiosk] linea kiosk mode</extracomment>
        <translation>Modo quiosco</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Kiosk settings</source>
        <extracomment>Kiosk section settings</extracomment>
        <translation>Ajustes del quiosco</translation>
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
        <translation>Visto por última vez %K</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Launch</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Iniciar</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank if the same</source>
        <extracomment>SSH host prompt</extracomment>
        <translation>Dejar en blanco si es igual</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Leave blank to ask for a password</source>
        <extracomment>SSH password prompt</extracomment>
        <translation>Dejar en blanco para pedir una contraseña</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank to ask for key passphrase</source>
        <extracomment>SSH private key passphrase prompt</extracomment>
        <translation>Dejar en blanco para pedir la frase de contraseña de la clave</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Left %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 izq.:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Licensing failed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Error de licencia.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Like %K on Facebook</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Me gusta %K en Facebook</translation>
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
        <translation>Lista</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Loading...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Cargando…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Local</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>Local</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Local Network</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Red local</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Locally</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>En local</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Lock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Bloquear la pantalla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock and fit screen</source>
        <extracomment>[Kiosk] lock and fit screen option</extracomment>
        <translation>Bloquear y ajustar a la pantalla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Lock remote screen</source>
        <extracomment>[iOS] lock remote screen</extracomment>
        <translation>Bloquear la pantalla remota</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock screen</source>
        <extracomment>[Kiosk] lock screen option</extracomment>
        <translation>Bloquear la pantalla</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Log in</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in as &quot;%1&quot; without interrupting &quot;%2&quot; and view your desktop.</source>
        <extracomment>[qt] Session Selector - hint; %1 - user logging in, %2 - remote user</extracomment>
        <translation>Iniciar sesión como «%1» sin interrumpir a «%2» y ver su escritorio.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Log in to synchronize credentials between your devices.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Inicie sesión para sincronizar las credenciales entre sus dispositivos.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Log in to view the content.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>Inicie sesión para ver el contenido.</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in without interrupting %1.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Iniciar sesión sin interrumpir a %1.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Log out</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Window - context menu item</extracomment>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Logged in: %1</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Sesión iniciada: %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Logged out by user</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Sesión cerrada por el usuario</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Logging out...</source>
        <extracomment>Cloud state</extracomment>
        <translation>Cerrando sesión…</translation>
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
        <translation>Pantalla de inicio de sesión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Long tap to drag</source>
        <extracomment>[Kiosk] long tap for drag option</extracomment>
        <translation>Mantener pulsado para arrastrar</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Low battery notifier</source>
        <extracomment>[Kiosk] low battery notifier</extracomment>
        <translation>Aviso de batería baja</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Low quality</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Calidad baja</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>MS logon (UltraVNC only)</source>
        <extracomment>VL settings security ultra</extracomment>
        <translation>Inicio de sesión de MS (solo UltraVNC)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Mac - Screen Sharing</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac - Compartir pantalla</translation>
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
        <translation>Modo Magtek iDynamo</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Make new connection</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Crear una conexión nueva</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Map the modifiers from this computer to the remote computer. If you want to keep a modifier (and all modifier associated shortcuts) on this computer, set the mapping to &quot;None&quot;. For example, you might want to map the left Win key to the remote Cmd or Win key, but keep the right Win key on this computer for using Windows shortcuts, like Win+R.</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>Asigne las teclas modificadoras de este equipo a las del equipo remoto. Si quiere conservar una tecla modificadora (y todos sus atajos) en este equipo, establezca la asignación en «Ninguna». Por ejemplo, puede asignar la tecla Win izquierda a la tecla Cmd o Win remota y conservar la tecla Win derecha en este equipo para atajos de Windows como Win+R.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mask bits</source>
        <extracomment>Network mask scanner mask bits</extracomment>
        <translation>Bits de máscara</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Master password</source>
        <extracomment>[Kiosk] master password</extracomment>
        <translation>Contraseña maestra</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is not set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>La contraseña maestra no está establecida.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>La contraseña maestra está establecida.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Contraseña maestra:</translation>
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
        <translation>Calidad media</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Miembros: %lu</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu; online: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>Miembros: %lu; conectados: %lu</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Menu animations</source>
        <extracomment>RDP enable menu animations</extracomment>
        <translation>Animaciones de menús</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Modifier mappings</source>
        <extracomment>[qt] App Settings Dialog - button | [qt] Modifier Mapping Dialog - title</extracomment>
        <translation>Asignación de teclas modificadoras</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Motion detect</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Detección de movimiento</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mouse sensitivity</source>
        <extracomment>[iOS] mouse sensitivity</extracomment>
        <translation>Sensibilidad del ratón</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Move mouse on connect</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Mover el ratón al conectar</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Lectura múltiple</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan, no duplicates</source>
        <extracomment>linea barcode no duplicates</extracomment>
        <translation>Lectura múltiple sin duplicados</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Multi view</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Vista múltiple</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Multimedia redirection</source>
        <extracomment>VL RDP tsmf</extracomment>
        <translation>Redirección multimedia</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>NAP access denied. Verify that the RD gateway connection authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Acceso NAP denegado. Compruebe que la directiva de autorización de conexiones de la puerta de enlace RD es correcta.</translation>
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
        <translation>Nombre</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Name:</source>
        <extracomment>[qt] Entry editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Nombre:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour + LAN)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Cercanos (Bonjour + LAN)</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Cercanos (Bonjour)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Nearby Computers</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Equipos cercanos</translation>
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
        <translation>Red</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Address</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Dirección de red</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Netmask</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Máscara de red</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Range</source>
        <extracomment>Scanner type title</extracomment>
        <translation>Intervalo de red</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Network address</source>
        <extracomment>Network mask scanner address</extracomment>
        <translation>Dirección de red</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Network timeout</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Tiempo de espera de red agotado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Never</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [never]</extracomment>
        <translation>Nunca</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Never been online</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Nunca se ha conectado</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>New Group</source>
        <extracomment>[Qt] New Group Name Dialog - default name | [Qt] New Category Name Dialog - title</extracomment>
        <translation>Grupo nuevo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Puerta de enlace RD nueva</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Túnel SSH nuevo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>New computer</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>Equipo nuevo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>New connection</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Server Settings - label</extracomment>
        <translation>Conexión nueva</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New credentials</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Credenciales nuevas</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Carpeta nueva</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>New group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Grupo nuevo…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New local directory name:</source>
        <extracomment>[qt] File Manager - dialog label</extracomment>
        <translation>Nombre de la carpeta local nueva:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>New password:</source>
        <extracomment>[qt] Keychain Password Dialog - label | [Qt] Master Password Editor - label</extracomment>
        <translation>Contraseña nueva:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New remote directory name:</source>
        <extracomment>[Qt] File Manager - dialog label</extracomment>
        <translation>Nombre de la carpeta remota nueva:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Next page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Página siguiente</translation>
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
        <translation>Sin conexión a Internet</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No actions</source>
        <extracomment>[qt] Actions panel - label; no available actions for selected servers</extracomment>
        <translation>Sin acciones</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>No authentication</source>
        <extracomment>VLP auth no auth</extracomment>
        <translation>Sin autenticación</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No authority could be contacted for authentication. The domain name of the authenticating party could be wrong, the domain could be unreachable, or there might have been a trust relationship failure.</source>
        <extracomment>[Common] Error description - auth fail (no logon servers)</extracomment>
        <translation>No se pudo contactar con ninguna autoridad de autenticación. Puede que el nombre de dominio de la parte que autentica sea incorrecto, que el dominio no esté accesible o que haya fallado una relación de confianza.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>No available authentication types</source>
        <extracomment>[VUNE] no avail auth, user is not allowed</extracomment>
        <translation>No hay tipos de autenticación disponibles</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No bonjour computers have been found.</source>
        <extracomment>Bonjour scanner no servers</extracomment>
        <translation>No se han encontrado equipos Bonjour.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>No cloud connection</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sin conexión a la nube</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No computers</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>No hay equipos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>No computers currently use it.</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Ningún equipo lo usa actualmente.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No computers were found.</source>
        <extracomment>Other scanners no computers</extracomment>
        <translation>No se han encontrado equipos.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>No new data was found.</source>
        <translation>No se han encontrado datos nuevos.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No permission</source>
        <extracomment>[Desktop] MultiViewer - item status string | No permission nresult</extracomment>
        <translation>Sin permiso</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>No security</source>
        <extracomment>VL settings security none</extracomment>
        <translation>Sin seguridad</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No selection</source>
        <extracomment>[qt] Actions panel - label; no selected servers</extracomment>
        <translation>Sin selección</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No suitable computers. You can only observe via VUNE or VNC connections.</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>No hay equipos adecuados. Solo se puede observar mediante conexiones VUNE o VNC.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No suitable user session is found.</source>
        <extracomment>No user session is found</extracomment>
        <translation>No se ha encontrado ninguna sesión de usuario adecuada.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No supported connection types</source>
        <extracomment>[VL] no supported connection types</extracomment>
        <translation>No hay tipos de conexión admitidos</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No user is logged on the computer to which you are trying to connect.</source>
        <extracomment>No console user</extracomment>
        <translation>No hay ningún usuario con sesión iniciada en el equipo al que intenta conectarse.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>None</source>
        <extracomment>RDP sound no redirection | RDP disk redirection none | [qt] Modifier Mappings Dialog - combo box item | [Qt] Server Settings - file path selector</extracomment>
        <translation>Ninguna</translation>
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
        <translation>Noruego</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>No encontrado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not implemented</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>No implementado</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Not logged in</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Menu - label</extracomment>
        <translation>Sin sesión iniciada</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not ready</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>No preparado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Not set</source>
        <extracomment>[Qt] App Settings Dialog - label | [qt] Keymap editor - label</extracomment>
        <translation>Sin establecer</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Note: Autofit and Desktop Scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Nota: el ajuste automático y la escala del escritorio solo están disponibles en ediciones de Windows que no son de servidor a partir de Windows 8.1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Note: Autofit and Desktop scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Nota: el ajuste automático y la escala del escritorio solo están disponibles en ediciones de Windows que no son de servidor a partir de Windows 8.1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Note: startup options are only available on Windows Server.</source>
        <extracomment>RDP Startup comment</extracomment>
        <translation>Nota: las opciones de inicio solo están disponibles en Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Notes</source>
        <extracomment>notes section | Credential notes | [desktop] notes field | [Common] Common credentials</extracomment>
        <translation>Notas</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../app/requesters/VLStringRequester.cpp"/>
        <location filename="../app/webapi/VLWebAPISwitch.cpp"/>
        <source>OK</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Qt] Multiviewer settings dialog - button | [Qt] SSH Key Dialog - button | [ClipboardAlert] gray button text | TVPC file download error on clipboard paste dialog button</extracomment>
        <translation>Aceptar</translation>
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
        <translation>Observar</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Observe mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Modo Observación</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Observer error</source>
        <extracomment>[qt] Auth Dialog - title</extracomment>
        <translation>Error del observador</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Observing: this computer does not accept your input.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>Observando: este equipo no acepta su entrada.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer beta updates</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Ofrecer actualizaciones beta</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer to save credentials by default</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>Ofrecer guardar las credenciales por defecto</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Offline</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>Desconectado</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>On the target computer, go to &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and install %3. After you add your email to the Trusted Users list, your computer will appear here.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>En el equipo de destino, vaya a &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; e instale %3. Cuando añada su correo electrónico a la lista de usuarios de confianza, su equipo aparecerá aquí.</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Online</source>
        <extracomment>Chat - single dialog subtitle | [Qt] Server list - server status.</extracomment>
        <translation>Conectado</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Only a file on this computer can be read as a key: %1</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Solo un archivo de este equipo puede leerse como clave: %1</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Only recommended for connections to Windows 10, Windows Server 2016, and later.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Recomendado solo para conexiones a Windows 10, Windows Server 2016 y posteriores.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Only trusted users are allowed to log in.</source>
        <extracomment>[Common] VLP no auth types</extracomment>
        <translation>Solo los usuarios de confianza pueden iniciar sesión.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Open</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - progress string</extracomment>
        <translation>Abrir</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Open %1</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>Abrir %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open in Explorer</source>
        <extracomment>[qt] File Manager - context menu item</extracomment>
        <translation>Abrir en el gestor de archivos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Open logs folder</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Abrir la carpeta de registros</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Open recording file</source>
        <translation>Abrir un archivo de grabación</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open remote files</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Abrir archivos remotos</translation>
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
        <translation>Optimizar para pantallas Retina</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Other</source>
        <extracomment>VL settings server type - other</extracomment>
        <translation>Otro</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Other - VNC</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Otro - VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Other sessions:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Otras sesiones:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Overflow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Desbordamiento</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Overview</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>Resumen</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>PNG images</source>
        <extracomment>[Desktop] Screenshot - PNG filter</extracomment>
        <translation>Imágenes PNG</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>POS server</source>
        <extracomment>VL settings VLPPOS connection type</extracomment>
        <translation>Servidor TPV</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Page loading status: [%d], [0x%x]</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Estado de carga de la página: [%d], [0x%x]</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Parse error</source>
        <extracomment>[Common] Invalid URL alert - error text</extracomment>
        <translation>Error de análisis</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Passphrase</source>
        <extracomment>SSH Passphrase</extracomment>
        <translation>Frase de contraseña</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Password</source>
        <extracomment>[Qt] Password Requester - label | SSH Password | Credential password | Password | VL settings apple password | VL settings ultra password | VL settings plain password | SSH auth type password or interactive | SSH password | RDP password | VL RDP TSG Password | [Common] Common credentials | VLP password | [Mobile] Server settings - text field name | [Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Contraseña</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Password is not set.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>La contraseña no está establecida.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password is too weak.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>La contraseña es demasiado débil.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Password strength:</source>
        <extracomment>[qt] Master Password Editor - validator label; strength string follows</extracomment>
        <translation>Seguridad de la contraseña:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password strength: </source>
        <extracomment>[qt] Keychain Password Dialog - label; strength string follows</extracomment>
        <translation>Seguridad de la contraseña: </translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Password:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label | [qt] Keychain Password Dialog - label</extracomment>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>Passwords &amp; key presses</source>
        <extracomment>Apple encrypt mode passwords and key presses</extracomment>
        <translation>Contraseñas y pulsaciones</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Passwords do not match.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>Las contraseñas no coinciden.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Paste, drop, or import the private key.</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>Pegue, suelte o importe la clave privada.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Performance</source>
        <extracomment>VL RDP performance section header | RDP section perf | VL RDP performance</extracomment>
        <translation>Rendimiento</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Play on computer</source>
        <extracomment>RDP sound play on computer</extracomment>
        <translation>Reproducir en el equipo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Play recording...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Reproducir grabación…</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Port</source>
        <extracomment>SSH Port | VL settings vnc server port | VL settings rdp server port | SSH port | VL RDP TSG Port | VLP port</extracomment>
        <translation>Puerto</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Port:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Puerto:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Preferences</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Preferencias</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Preferences...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Preferencias…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Preferred encodings</source>
        <extracomment>VL settings encodings</extracomment>
        <translation>Codificaciones preferidas</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Preparing</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Preparando</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Previous page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>Página anterior</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key</source>
        <extracomment>SSH private key</extracomment>
        <translation>Clave privada</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key passphrase</source>
        <extracomment>SSH public key passphrase</extracomment>
        <translation>Frase de contraseña de la clave privada</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key passphrase:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Frase de contraseña de la clave privada:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Clave privada:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Proceed</source>
        <extracomment>[Qt] File Manager - button</extracomment>
        <translation>Continuar</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH key passphrase...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Continuando con la frase de contraseña de la clave SSH…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH password...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Continuando con la contraseña SSH…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Proceeding with session selection...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Continuando con la selección de sesión…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Program</source>
        <extracomment>VL RDP remote app program</extracomment>
        <translation>Programa</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Protocol</source>
        <extracomment>Direct VUNE protocol selection</extracomment>
        <translation>Protocolo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Protocols</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Protocolos</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy connection error. Please make sure your proxy configuration is correct.</source>
        <extracomment>[common] proxy error</extracomment>
        <translation>Error de conexión con el proxy. Asegúrese de que la configuración del proxy es correcta.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Proxy error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Error del proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Proxy error. Verify that you entered the correct %1 gateway URL and your proxy settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Error del proxy. Compruebe que la URL de la puerta de enlace de %1 es correcta y que los ajustes del proxy son válidos.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy settings</source>
        <extracomment>[qt] Proxy Settings Editor - title</extracomment>
        <translation>Ajustes del proxy</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Tipo de proxy:</translation>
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
        <translation>Proxy: se requiere autenticación</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: connection failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy: error de conexión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Common] Error description</extracomment>
        <translation>Proxy: tipo de autenticación no válido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid response</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy: respuesta no válida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid username or password</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>Proxy: usuario o contraseña no válidos</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: wrong user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Proxy: usuario o contraseña incorrectos</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Public key</source>
        <extracomment>SSH auth type public key | [Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Clave pública</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality</source>
        <extracomment>VLP quality</extracomment>
        <translation>Calidad</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality level</source>
        <extracomment>VL settings apple quality level</extracomment>
        <translation>Nivel de calidad</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Quick Look</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Vista rápida</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Quit</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Salir</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Quit %1</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Tray Menu - menu item</extracomment>
        <translation>Salir de %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: application is not in the allowed list</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: la aplicación no está en la lista de permitidas</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: archivo no encontrado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote application could not be started</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: no se pudo iniciar la aplicación remota</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: la sesión remota está bloqueada</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAP access denied. Verify that the RD gateway resource authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Acceso RAP denegado. Compruebe que la directiva de autorización de recursos de la puerta de enlace RD es correcta.</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RD gateway</source>
        <extracomment>RD Gateway section | VL settings section RD gateway | RD gateway tunnel</extracomment>
        <translation>Puerta de enlace RD</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway RPC error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Error RPC de la puerta de enlace RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway authentication failed.</source>
        <extracomment>[RDP] gateway error</extracomment>
        <translation>Error de autenticación en la puerta de enlace RD.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway error: </source>
        <translation>Error de la puerta de enlace RD: </translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway internal error</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>Error interno de la puerta de enlace RD</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>RD gateways</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Puertas de enlace RD</translation>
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
        <translation>Autenticación RDP</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>RDP Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>Certificado RDP</translation>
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
        <translation>Autenticación de la puerta de enlace RD</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RDP TLS connection error. Check if the credentials are valid.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] RDP connection error code</extracomment>
        <translation>Error de conexión TLS de RDP. Compruebe que las credenciales son válidas.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Autenticación RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication parameters</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Parámetros de autenticación RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RDP port</source>
        <extracomment>Subnet scanner RDP port</extracomment>
        <translation>Puerto RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>RDP settings</source>
        <extracomment>VL settings section RDP settings | [iOS] rdp settings item in settings</extracomment>
        <translation>Ajustes de RDP</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>RDP transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Transporte RDP: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: another session of the user is being replaced</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: se está sustituyendo otra sesión del usuario</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: licensing with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: error de licencia con el servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: no credentials were given</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: no se proporcionaron credenciales</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: standard RDP security failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: error de la seguridad RDP estándar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the TLS handshake with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: error en el protocolo de enlace TLS con el servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection did not become active in time</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la conexión no se activó a tiempo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection to the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: error al conectar con el servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the logon failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: error al iniciar sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the password must be changed before logging on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: hay que cambiar la contraseña antes de iniciar sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the request is not supported by this connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: esta conexión no admite la solicitud</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the security protocol the server chose is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: no se admite el protocolo de seguridad elegido por el servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server announced a remote application window larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor anunció una ventana de aplicación remota demasiado grande para mostrarla</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server created a graphics surface larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor creó una superficie gráfica demasiado grande para mostrarla</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server ended the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor finalizó la conexión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server offers to reconnect to an existing session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor ofrece reconectar a una sesión existente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the conference (MCS connect)</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor rechazó la conferencia (MCS connect)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the requested security protocols</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor rechazó los protocolos de seguridad solicitados</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor rechazó el usuario o la contraseña</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to disconnect the other session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor se negó a desconectar la otra sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to join a channel</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor se negó a unirse a un canal</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server reported an error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor informó de un error</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a logon warning</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor envió una advertencia de inicio de sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a malformed or truncated message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor envió un mensaje mal formado o truncado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent an unknown logon notice</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el servidor envió un aviso de inicio de sesión desconocido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server&apos;s certificate was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: no se aceptó el certificado del servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session continues</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la sesión continúa</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is ending</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la sesión está finalizando</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: la sesión no está conectada</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the user has no permission to log on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: el usuario no tiene permiso para iniciar sesión</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>REC: %K</source>
        <extracomment>[qt] Viewer - recording indicator; recorded time</extracomment>
        <translation>GRAB: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: address resolve error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: error al resolver la dirección</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: auth failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: error de autenticación</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: error de conexión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection timeout error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: tiempo de conexión agotado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: extended security error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: error de seguridad extendida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: management application is open</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: hay una aplicación de administración abierta</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version string invalid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: cadena de versión del protocolo no válida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version unsupported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: versión del protocolo no admitida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server asks for an unsupported authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor AMT pide un tipo de autenticación no admitido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server is busy with another client</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor AMT está ocupado con otro cliente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server&apos;s audit log is full or locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el registro de auditoría del servidor AMT está lleno o bloqueado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the address is this computer&apos;s own screen</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la dirección es la propia pantalla de este equipo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection is being made again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: se está restableciendo la conexión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection leads back to this computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la conexión lleva de vuelta a este equipo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection needs an answer from the user and cannot be made again by itself</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la conexión necesita una respuesta del usuario y no puede restablecerse sola</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection was idle for too long</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la conexión estuvo inactiva demasiado tiempo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential could not be used</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: no se pudieron usar las credenciales guardadas</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential fits no security type the server offers</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: las credenciales guardadas no encajan con ningún tipo de seguridad que ofrezca el servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server asks for the password without encryption, which this entry does not allow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor pide la contraseña sin cifrado, lo que esta entrada no permite</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server declined the request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor rechazó la solicitud</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server does not offer a security type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor no ofrece ningún tipo de seguridad que esta conexión pueda usar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server has too many connections</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor tiene demasiadas conexiones</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server offers no VeNCrypt type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor no ofrece ningún tipo VeNCrypt que esta conexión pueda usar</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the authentication</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor rechazó la autenticación</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the secure connection type the client chose</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor rechazó el tipo de conexión segura elegido por el cliente</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a colour map, which the client does not support</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor envió un mapa de colores, que el cliente no admite</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a message the client does not understand</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor envió un mensaje que el cliente no entiende</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent an encoding that was not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor envió una codificación que no se ofreció</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent data that cannot be right</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el servidor envió datos incoherentes</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s VeNCrypt version is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: no se admite la versión VeNCrypt del servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s certificate is not trusted, and it was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el certificado del servidor no es de confianza y no se aceptó</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s screen is larger than this connection allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: la pantalla del servidor es mayor de lo que permite esta conexión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer closed the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el usuario del equipo remoto cerró la conexión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer did not answer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: el usuario del equipo remoto no respondió</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Rate in/out:</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Velocidad entrada/salida:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Sin procesar</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Raw keys with all shortcuts</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Teclas sin procesar con todos los atajos</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw, all shortcuts</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Sin procesar, todos los atajos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Read file</source>
        <extracomment>[Qt] SSH Key Dialog - button</extracomment>
        <translation>Leer archivo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Ready</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Listo</translation>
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
        <translation>Recibir</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Receive clipboard</source>
        <extracomment>[iOS] recv cb action | [ClipboardAlert] button</extracomment>
        <translation>Recibir el portapapeles</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Received</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Recibido</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Receiving clipboard...</source>
        <translation>Recibiendo el portapapeles…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving screen</source>
        <translation>Recibiendo la pantalla</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Receiving screen...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>Recibiendo la pantalla…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving: %d %%...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Recibiendo: %d %%…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Recent connections</source>
        <extracomment>Main Window - menu item</extracomment>
        <translation>Conexiones recientes</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Reconnect</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Reconectar</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reconnect automatically:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Reconectar automáticamente:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <source>Reconnecting</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Reconectando</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../ui/VLQtViewerReconnect.cpp"/>
        <source>Reconnecting...</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] Viewer - reconnect screen</extracomment>
        <translation>Reconectando…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Record</source>
        <extracomment>[Desktop] Recording save panel - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>Grabación</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect files</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Redirigir archivos</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect printers</source>
        <extracomment>VL RDP redirect printers</extracomment>
        <translation>Redirigir impresoras</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Redirect sound</source>
        <extracomment>[iOS] Redirect Sound</extracomment>
        <translation>Redirigir el sonido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirected folder</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>Carpeta redirigida</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Refresh</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>Actualizar</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Reload</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>Recargar</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Reload page</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Recargar la página</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Remind me later</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Recordármelo más tarde</translation>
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
        <translation>Archivos de Escritorio remoto (*.rdp)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Remote Quick Look</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>Vista rápida remota</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Remote control</source>
        <extracomment>[qt] Main Window - radio button</extracomment>
        <translation>Control remoto</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Remote user</source>
        <extracomment>[qt] Session Selector - user name</extracomment>
        <translation>Usuario remoto</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Remote workload credentials</source>
        <extracomment>VLP auth system logon</extracomment>
        <translation>Credenciales del equipo remoto</translation>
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
        <translation>Modo RemoteFX</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] App Settings Dialog - button | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Quitar</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Quitar la puerta de enlace RD</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Quitar el túnel SSH</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer</source>
        <translation>Quitar el equipo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer from %K</source>
        <translation>Quitar el equipo de %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers</source>
        <translation>Quitar los equipos</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from %K</source>
        <translation>Quitar los equipos de %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from local storage or %K</source>
        <translation>Quitar los equipos del almacenamiento local o de %K</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove credentials</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>Quitar las credenciales</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove from %K</source>
        <translation>Quitar de %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from console</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Quitar de la consola</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from group</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Quitar del grupo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove group</source>
        <translation>Quitar el grupo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove scanner</source>
        <translation>Quitar el explorador</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Remove selected server</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>Quitar el servidor seleccionado</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - name</extracomment>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Rename group</source>
        <extracomment>[Qt] Rename Group Dialog - title</extracomment>
        <translation>Cambiar el nombre del grupo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Rename group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Cambiar el nombre del grupo…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename local</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Cambiar nombre en local</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <source>Rename...</source>
        <extracomment>[qt] Rename - scanner context menu</extracomment>
        <translation>Cambiar nombre…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>Cambiar nombre:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Cambiar nombre: cancelado</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Cambiar nombre: hecho</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Cambiar nombre: error: %s</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Reports</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Informes</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Require authentication</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>Exigir autenticación</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset all</source>
        <translation>Restablecer todo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Reset password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>Restablecer la contraseña</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset stored passwords</source>
        <extracomment>[Qt] App Settings Dialog - Message box title</extracomment>
        <translation>Restablecer las contraseñas guardadas</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Reset to defaults</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>Restablecer valores predeterminados</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Resolution: %dx%d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Resolución: %dx%d</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Restarting playback...</source>
        <extracomment>Restarting playback...</extracomment>
        <translation>Reiniciando la reproducción…</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Retrieving information about latest update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>Obteniendo información sobre la última actualización...</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Retry</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>Reintentar</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Revert</source>
        <extracomment>[qt] Keymap Editor - button</extracomment>
        <translation>Revertir</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Right %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>%1 der.:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>En ejecución</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running (%llu remaining)</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>En ejecución (restantes: %llu)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Russian</source>
        <extracomment>Russian keyboard layout</extracomment>
        <translation>Ruso</translation>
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
        <translation>Clave privada SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>SSH authentication</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Autenticación SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH authentication failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Error de autenticación SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH channel request denied</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Solicitud de canal SSH denegada</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Error de SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH key exchange failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Error en el intercambio de claves SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Error en la negociación SSH.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>SSH port</source>
        <extracomment>Subnet scanner SSH port</extracomment>
        <translation>Puerto SSH</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>SSH server</source>
        <extracomment>SSH Server section</extracomment>
        <translation>Servidor SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>SSH tunnel</source>
        <extracomment>SSH tunnel | SSH section</extracomment>
        <translation>Túnel SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>SSH tunnel </source>
        <extracomment>SSH section</extracomment>
        <translation>Túnel SSH </translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>SSH tunnels</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Túneles SSH</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: error de autenticación</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication method not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: método de autenticación no ofrecido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: error</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: archivo no encontrado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: error de negociación</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: private key not set</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: clave privada no establecida</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>SSL error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Error SSL</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>SSL error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Error SSL. Compruebe que la URL de la puerta de enlace de %1 es correcta.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSL/TLS negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Error en la negociación SSL/TLS.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save</source>
        <extracomment>[Qt] Save button in server settings</extracomment>
        <translation>Guardar</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save and continue</source>
        <extracomment>[Qt] Save and Continue button in server settings</extracomment>
        <translation>Guardar y continuar</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <source>Save credentials</source>
        <extracomment>[qt] Password Requester - switch | [qt] RDP Password Requester - switch</extracomment>
        <translation>Guardar las credenciales</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Save password</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>Guardar la contraseña</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save recording</source>
        <extracomment>[Desktop] Recording save panel - title | [Desktop] Recording error - panel title</extracomment>
        <translation>Guardar la grabación</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save screenshot</source>
        <extracomment>[Desktop] Viewer Toolbar - screenshot save dialog</extracomment>
        <translation>Guardar la captura de pantalla</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/VLQtViewerScaleBar.cpp"/>
        <source>Scale</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Escala</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan RDP</source>
        <extracomment>Subnet scanner scan RDP</extracomment>
        <translation>Explorar RDP</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan SSH</source>
        <extracomment>Subnet scanner scan SSH</extracomment>
        <translation>Explorar SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan VNC</source>
        <extracomment>Subnet scanner scan VNC</extracomment>
        <translation>Explorar VNC</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scan parameters</source>
        <extracomment>Scanner settings parameters section header</extracomment>
        <translation>Parámetros de exploración</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanner settings</source>
        <extracomment>Scanner settings section header</extracomment>
        <translation>Ajustes del explorador</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanning...</source>
        <extracomment>Other scanners in progress</extracomment>
        <translation>Explorando…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Screen Sharing</source>
        <extracomment>VL settings server type - apple</extracomment>
        <translation>Compartir pantalla</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Screen Sharing files (*.vncloc)</source>
        <translation>Archivos de Compartir pantalla (*.vncloc)</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnection.cpp"/>
        <source>Screen locked by %K</source>
        <extracomment>Curtain message</extracomment>
        <translation>Pantalla bloqueada por %K</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Screenshot</source>
        <extracomment>[Desktop] Screenshot - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>Captura de pantalla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scroll sensitivity</source>
        <extracomment>[iOS] mouse scroll sensitivity</extracomment>
        <translation>Sensibilidad del desplazamiento</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Search servers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Buscar servidores</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Security</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Seguridad</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select a key file</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Seleccionar un archivo de clave</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Select a private key file</source>
        <extracomment>[Qt] SSH Key Dialog - dialog title</extracomment>
        <translation>Seleccionar un archivo de clave privada</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Select a private key file.</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Seleccione un archivo de clave privada.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLServerListTableView.cpp"/>
        <source>Select all</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Select All - server context menu</extracomment>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Select either SSH tunnel or RD gateway</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Seleccione túnel SSH o puerta de enlace RD</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select file save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Seleccionar el destino del archivo</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Select private key file</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>Seleccionar el archivo de clave privada</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select redirected folder</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>Seleccionar la carpeta redirigida</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>Seleccionar el destino</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Select security type.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>Seleccione el tipo de seguridad.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Select session</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Seleccionar sesión</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Selected: %d</source>
        <extracomment>[qt] Actions panel - label</extracomment>
        <translation>Seleccionados: %d</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Send</source>
        <extracomment>[qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>Enviar</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Enviar portapapeles</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Ctrl+Alt+Del</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Enviar Ctrl+Alt+Supr</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Force Quit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Enviar Forzar salida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Send clipboard</source>
        <extracomment>[iOS] send cb action</extracomment>
        <translation>Enviar el portapapeles</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Send feedback...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Enviar comentarios…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Send keyboard events:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Enviar eventos de teclado:</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>Send message</source>
        <extracomment>[Qt] Chat - button</extracomment>
        <translation>Enviar mensaje</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Send selected</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Enviar la selección</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Send to remote computer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>Enviar al equipo remoto</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Sending clipboard...</source>
        <translation>Enviando el portapapeles…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Sends the raw codes of the pressed keys that work depending on the remote keyboard layout, and also sends all system shortcuts to the remote computer.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Envía los códigos sin procesar de las teclas pulsadas, cuyo efecto depende de la distribución del teclado remoto, y también envía todos los atajos del sistema al equipo remoto.</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Sent</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Enviado</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Server error</source>
        <extracomment>Cloud state</extracomment>
        <translation>Error del servidor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Server error. Please try connecting again.</source>
        <extracomment>[common] server reporting error</extracomment>
        <translation>Error del servidor. Intente conectarse de nuevo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Server name</source>
        <extracomment>VL settings name placeholder</extracomment>
        <translation>Nombre del servidor</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Server scaling</source>
        <extracomment>VL settings server scaling | [mobile] Server settings - bool field name | [iOS] Server Scaling</extracomment>
        <translation>Escalado en el servidor</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: already running</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servicio: ya está en ejecución</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: does not exist</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servicio: no existe</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servicio: ya existe</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: marked for delete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Servicio: marcado para eliminar</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Session on display:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>Sesión en la pantalla:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Set</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Establecida</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Set master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>Establecer la contraseña maestra</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Settings</source>
        <extracomment>VL settings VNC settings section | RDP section settings | VL settings VLP params section | [Mobile] Server settings - section name | [mobile] RDP section settings | Scanner settings section header | [Qt] Multiviewer Toolbar - settings pulldown | [Qt] Multiviewer settings dialog - title</extracomment>
        <translation>Ajustes</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Settings which affect the performance of your RDP connection</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Ajustes que afectan al rendimiento de la conexión RDP</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Share control with user</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Compartir el control con el usuario</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Share the display with %1 and see all actions.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>Compartir la pantalla con %1 y ver todas las acciones.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>Recursos compartidos</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Recursos compartidos: cancelado</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: done (got %d).</source>
        <extracomment>[Desktop] FT Task - event; count</extracomment>
        <translation>Recursos compartidos: hecho (recibidos: %d).</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: error:</source>
        <extracomment>[Desktop] FT Task - event; error follows</extracomment>
        <translation>Recursos compartidos: error:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: loading...</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Recursos compartidos: cargando…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Sharp</source>
        <extracomment>VLP sharp quality</extracomment>
        <translation>Nítido</translation>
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
        <translation>Atajo enviado al equipo remoto.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show OS column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostrar la columna SO</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Protocols column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostrar la columna Protocolos</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Username column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostrar la columna Nombre de usuario</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show chat window when new message arrives</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Mostrar la ventana de chat al llegar un mensaje</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show computer information</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Mostrar la información del equipo</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Show computer list</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>Mostrar la lista de equipos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show computer list at startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Mostrar la lista de equipos al iniciar</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Show connection info</source>
        <extracomment>[iOS] show connection info</extracomment>
        <translation>Mostrar la información de conexión</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Mostrar el panel de grupos</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Show hidden files</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>Mostrar los archivos ocultos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show icon in tray</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Mostrar el icono en la bandeja</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Show keyboard toolbar</source>
        <extracomment>[Kiosk] droid keyboard toolbar | [Kiosk] ios keyboard toolbar</extracomment>
        <translation>Mostrar la barra de herramientas del teclado</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Show password</source>
        <extracomment>[qt] Password Requester - show password | [qt] RDP Password Requester - show password | [Qt] Password Requester - show password</extracomment>
        <translation>Mostrar la contraseña</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show user icon</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>Mostrar el icono del usuario</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Sign in</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Sign in to your Torvane Cloud account first.</source>
        <extracomment>Cloud not logged in</extracomment>
        <translation>Inicie sesión primero en su cuenta de Torvane Cloud.</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>Lectura única</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan release</source>
        <extracomment>linea barcode single scan release</extracomment>
        <translation>Lectura única al soltar</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <source>Size</source>
        <extracomment>[qt] File Manager - table header</extracomment>
        <translation>Tamaño</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Skip</source>
        <extracomment>[qt] auth dialog - button</extracomment>
        <translation>Omitir</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Skip this version</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>Omitir esta versión</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Slideshow page delay:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Retardo de la presentación:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Smart</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Inteligente</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Smart keyboard</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>Teclado inteligente</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Smooth</source>
        <extracomment>VLP smooth quality</extracomment>
        <translation>Suave</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Address in use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: dirección en uso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: vacío</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Host is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: el host está caído</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: In progress</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: en curso</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: address not available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: dirección no disponible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: broken pipe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: tubería rota</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: connection refused</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: conexión rechazada</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: host unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: host inaccesible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: la red está caída</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: red inaccesible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: no conectado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: operation not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: operación no admitida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: reset by peer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Socket: restablecido por el otro extremo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Software keyboard</source>
        <extracomment>VL settings droid keyboard type software</extracomment>
        <translation>Teclado en pantalla</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by OS</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordenar por SO</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by address</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordenar por dirección</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by name</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordenar por nombre</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by online status</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordenar por estado de conexión</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by protocols</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Ordenar por protocolos</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Spanish</source>
        <extracomment>Spanish keyboard layout</extracomment>
        <translation>Español</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Specify the &apos;byName&apos; parameter.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>Indique el parámetro «byName».</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Splitted %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>Dividida %dx%d</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Start %K at system startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Iniciar %K al arrancar el sistema</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Start Transfer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>Iniciar la transferencia</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Start address</source>
        <extracomment>Network range scanner IP address start</extracomment>
        <translation>Dirección inicial</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Start apps</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>Iniciar aplicaciones</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Start slideshow</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip | [Qt] Viewer Toolbar - button</extracomment>
        <translation>Iniciar la presentación</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Starting recording...</source>
        <extracomment>[common] start record message in viewer</extracomment>
        <translation>Iniciando la grabación…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Starting...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Startup</source>
        <extracomment>VL RDP startup section header</extracomment>
        <translation>Inicio</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Startup and console options are only available on Windows Server.</source>
        <extracomment>[Mobile] Server settings - RDP Startup comment | RDP Startup comment</extracomment>
        <translation>Las opciones de inicio y de consola solo están disponibles en Windows Server.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Startup program</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>Programa de inicio</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats:</source>
        <extracomment>[Desktop] FT Task - event; path follows | [Desktop] FT Task - event; path and stats follows</extracomment>
        <translation>Estadísticas:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: %llu items</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Estadísticas: elementos: %llu</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Estadísticas: cancelado.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Estadísticas: hecho</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: error:</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>Estadísticas: error:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Status</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>Estado</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stop</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>Detener</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Stop slideshow</source>
        <extracomment>[Qt] Viewer Toolbar - button</extracomment>
        <translation>Detener la presentación</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Store computers:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Guardar los equipos:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Store thumbnail</source>
        <extracomment>Store screen thumbnail</extracomment>
        <translation>Guardar la miniatura</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stored</source>
        <extracomment>Scanner type title | [Qt] Main Window - label</extracomment>
        <translation>Guardados</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Stored passwords:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Contraseñas guardadas:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Support page</source>
        <extracomment>[qt] Main Window - url name in error message; contact us at Torvane forum</extracomment>
        <translation>Página de soporte</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Suspend connection</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Suspender la conexión</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Swedish</source>
        <extracomment>Swedish keyboard layout</extracomment>
        <translation>Sueco</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Sync</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sincronización</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Sync Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Sincronizar portapapeles</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize clipboard</source>
        <extracomment>Enable clipboard autosync option</extracomment>
        <translation>Sincronizar el portapapeles</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize while charging</source>
        <extracomment>[Kiosk] linea usb passthrough sync</extracomment>
        <translation>Sincronizar durante la carga</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Synchronizing...</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Sincronizando…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>System proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>Proxy del sistema</translation>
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
        <translation>TLS hasta el relé</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: certificate name mismatch</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: el nombre del certificado no coincide</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: invalid certificate chain</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: cadena de certificados no válida</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: error de negociación</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: self-signed certificate</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: certificado autofirmado</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Table</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Tabla</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Take complete control</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Tomar el control total</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Take screenshot</source>
        <extracomment>[iOS] take screenshot button</extracomment>
        <translation>Hacer una captura de pantalla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Tap with three fingers to exit</source>
        <extracomment>[Kiosk] three finger tap to exit option</extracomment>
        <translation>Toque con tres dedos para salir</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Tasks</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>Tareas</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>The HTTP API settings could not be stored.</source>
        <extracomment>[qt] API Settings Editor - message</extracomment>
        <translation>No se pudieron guardar los ajustes de la API HTTP.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RD gateway cannot connect to the target server. Check the server hostname and port.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>La puerta de enlace RD no puede conectar con el servidor de destino. Compruebe el nombre de host y el puerto del servidor.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server did not accept the connection&apos;s settings.</source>
        <extracomment>RDP MCS connect failed</extracomment>
        <translation>El servidor RDP no aceptó la configuración de la conexión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a channel of the connection.</source>
        <extracomment>RDP channel join failed</extracomment>
        <translation>El servidor RDP rechazó un canal de la conexión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a request of the connection.</source>
        <extracomment>RDP unsupported request</extracomment>
        <translation>El servidor RDP rechazó una solicitud de la conexión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server requires a security type the viewer does not support.</source>
        <extracomment>RDP unsupported security</extracomment>
        <translation>El servidor RDP requiere un tipo de seguridad que el visor no admite.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server sent data that could not be read.</source>
        <extracomment>RDP protocol error</extracomment>
        <translation>El servidor RDP envió datos que no se pudieron leer.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server&apos;s certificate was rejected.</source>
        <extracomment>RDP certificate rejected</extracomment>
        <translation>Se rechazó el certificado del servidor RDP.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH password of the selected user has expired.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La contraseña SSH del usuario seleccionado ha caducado.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key file cannot be found or decrypted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>No se encuentra el archivo de clave privada SSH o no se puede descifrar.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key is not set.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La clave privada SSH no está establecida.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server cannot establish a connection to the destination host.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>El servidor SSH no puede establecer una conexión con el host de destino.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server does not support the selected authentication.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>El servidor SSH no admite la autenticación seleccionada.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The TLS connection to the RDP server failed.</source>
        <extracomment>RDP TLS failed</extracomment>
        <translation>Error en la conexión TLS con el servidor RDP.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud computer ID is incorrect.</source>
        <extracomment>[GS] wrong computer id</extracomment>
        <translation>El ID de equipo de Torvane Cloud no es correcto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud relay sent data that could not be read. Please try again later.</source>
        <extracomment>VLP bad relay message</extracomment>
        <translation>El relé de Torvane Cloud envió datos que no se pudieron leer. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The URL may not change the address or the credentials of a stored server.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>La URL no puede cambiar la dirección ni las credenciales de un servidor guardado.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server announced a screen too large to show.</source>
        <extracomment>RFB framebuffer too large</extracomment>
        <translation>El servidor VNC anunció una pantalla demasiado grande para mostrarla.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server refused the security type the viewer chose.</source>
        <extracomment>RFB VeNCrypt subtype refused</extracomment>
        <translation>El servidor VNC rechazó el tipo de seguridad elegido por el visor.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server returned invalid data. If the problem persists, disable server scaling.</source>
        <extracomment>[Common] Error description - Apple sent us wrong FB size</extracomment>
        <translation>El servidor VNC devolvió datos no válidos. Si el problema persiste, desactive el escalado en el servidor.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sends the password only unencrypted, which the connection&apos;s settings do not allow.</source>
        <extracomment>RFB unencrypted password refused</extracomment>
        <translation>El servidor VNC solo envía la contraseña sin cifrar, lo que la configuración de la conexión no permite.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a color map, which the viewer does not support.</source>
        <extracomment>RFB color map</extracomment>
        <translation>El servidor VNC envió un mapa de colores, que el visor no admite.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a message the viewer does not know.</source>
        <extracomment>RFB unknown message</extracomment>
        <translation>El servidor VNC envió un mensaje que el visor no conoce.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is disabled.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>La cuenta está desactivada.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is locked.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>La cuenta está bloqueada.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The active session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Ha vencido el temporizador de límite de sesiones activas del servidor.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The audit log is full or locked.</source>
        <extracomment>[Common] Error description - auth fail (AMT audit log failure)</extracomment>
        <translation>El registro de auditoría está lleno o bloqueado.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The authentication was cancelled.</source>
        <extracomment>RDP authentication cancelled</extracomment>
        <translation>Se canceló la autenticación.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; cannot be verified back to the root certificate. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>No se puede verificar el certificado del host «%1» hasta el certificado raíz. ¿Quiere continuar?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; has changed since it was last accepted. Someone may be intercepting the connection. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>El certificado del host «%1» ha cambiado desde la última vez que se aceptó. Puede que alguien esté interceptando la conexión. ¿Quiere continuar?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>The certificate of this server could not be verified.</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>No se pudo verificar el certificado de este servidor.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>The changes could not be saved.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>No se pudieron guardar los cambios.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The client is busy.</source>
        <extracomment>[Common] Error description - auth fail (AMT client busy)</extracomment>
        <translation>El cliente está ocupado.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The clipboard could not be sent.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>No se pudo enviar el portapapeles.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The computer is turned off or is not connected to the Internet.</source>
        <extracomment>[GS] target machine offline</extracomment>
        <translation>El equipo está apagado o no está conectado a Internet.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server failed.</source>
        <extracomment>RDP transport failed</extracomment>
        <translation>Error en la conexión con el servidor RDP.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server is not established.</source>
        <extracomment>RDP not connected</extracomment>
        <translation>La conexión con el servidor RDP no está establecida.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection token has expired. Please try again.</source>
        <extracomment>[GS] one-time connect token has expired</extracomment>
        <translation>El token de conexión ha caducado. Vuelva a intentarlo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was closed by the remote user.</source>
        <extracomment>[RFB] closed by remote user</extracomment>
        <translation>El usuario remoto cerró la conexión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was interrupted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La conexión se interrumpió.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The console session is locked.</source>
        <extracomment>[Common] VLP console locked</extracomment>
        <translation>La sesión de consola está bloqueada.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The credentials are right, but the password must be changed. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (RDP password must change)</extracomment>
        <translation>Las credenciales son correctas, pero hay que cambiar la contraseña. Póngase en contacto con el administrador del sistema.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The current password that you entered is wrong.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>La contraseña actual introducida es incorrecta.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was due to a forced log out initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>La desconexión se debió a un cierre de sesión forzado iniciado por una herramienta administrativa del servidor en otra sesión.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>La desconexión la inició una herramienta administrativa del servidor en otra sesión.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server running in the user&apos;s session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>La desconexión la inició una herramienta administrativa del servidor que se ejecuta en la sesión del usuario.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The display driver in the remote session did not report any status within the time allotted for startup.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>El controlador de pantalla de la sesión remota no informó de ningún estado en el tiempo asignado al inicio.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The encrypted data from the remote computer could not be deciphered.</source>
        <extracomment>VLP undecipherable stream</extracomment>
        <translation>No se pudieron descifrar los datos cifrados del equipo remoto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or directory already exists.</source>
        <extracomment>File exists nresult</extracomment>
        <translation>El archivo o la carpeta ya existe.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or folder cannot be used: its permissions do not allow it.</source>
        <extracomment>File insufficient permissions nresult</extracomment>
        <translation>No se puede usar el archivo o la carpeta: sus permisos no lo permiten.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>The gateway settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Los ajustes de la puerta de enlace son válidos.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>No se puede acceder al host.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host is offline.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>El host está desconectado.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The hostname cannot be resolved.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>No se puede resolver el nombre de host.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The idle session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>Ha vencido el temporizador de límite de sesiones inactivas del servidor.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>The keychain file could not be opened. Saved passwords cannot be read, and new passwords will not be saved until the keychain opens again.</source>
        <extracomment>[qt] Keychain - message</extracomment>
        <translation>No se pudo abrir el archivo del llavero. Las contraseñas guardadas no se pueden leer y las nuevas contraseñas no se guardarán hasta que el llavero se vuelva a abrir.</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>The latest available version of %K is %K.</source>
        <extracomment>[Common] Updater - label; app name, version</extracomment>
        <translation>La última versión disponible de %K es %K.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The logon request failed because the trust relationship between this workstation and the primary domain failed.</source>
        <extracomment>[Common] Error description - auth fail (trusted relationship failure)</extracomment>
        <translation>El inicio de sesión falló porque falló la relación de confianza entre esta estación de trabajo y el dominio principal.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>The mask bits value must be in the range from 8 to 32.</source>
        <extracomment>Network netmask scanner wrong mask bits</extracomment>
        <translation>Los bits de máscara deben estar entre 8 y 32.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The master password could not be changed.</source>
        <extracomment>[Qt] Master Password Editor - message</extracomment>
        <translation>No se pudo cambiar la contraseña maestra.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>The master password is wrong.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>La contraseña maestra es incorrecta.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>No se puede acceder a la red.</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>The network interface is unavailable.</source>
        <extracomment>Local net scanner no interface message in server list</extracomment>
        <translation>La interfaz de red no está disponible.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network is down.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>La red está caída.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The new passwords that you entered do not match.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>Las contraseñas nuevas introducidas no coinciden.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The password was changed externally. Please go to the %K settings and enable cloud keychain synchronization again.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>La contraseña se cambió en otro lugar. Vaya a la configuración de %K y vuelva a activar la sincronización del llavero en la nube.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>The password you entered is not valid.</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>La contraseña introducida no es válida.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be kept from starting at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>No se pudo evitar que el programa se inicie al arrancar el sistema.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be set to start at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>No se pudo configurar el programa para que se inicie al arrancar el sistema.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The protocol version is not supported.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>No se admite la versión del protocolo.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy password could not be stored in the keychain.</source>
        <extracomment>[qt] Proxy Settings Editor - message</extracomment>
        <translation>No se pudo guardar la contraseña del proxy en el llavero.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy settings are valid.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Los ajustes del proxy son válidos.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session file is corrupted.</source>
        <extracomment>[common] bad .vlrec</extracomment>
        <translation>El archivo de la sesión grabada está dañado.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session was reconnected here.</source>
        <extracomment>VLP reconnect marker</extracomment>
        <translation>La sesión grabada se volvió a conectar aquí.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The recording is empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>La grabación está vacía</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recording is empty.</source>
        <extracomment>[common] no video data in .vlrec</extracomment>
        <translation>La grabación está vacía.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The remote clipboard could not be received.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>No se pudo recibir el portapapeles remoto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced a screen too large to show.</source>
        <extracomment>VLP display too large</extracomment>
        <translation>El equipo remoto ha anunciado una pantalla demasiado grande para mostrarla.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced an application window too large to show.</source>
        <extracomment>RDP RemoteApp window too large</extracomment>
        <translation>El equipo remoto anunció una ventana de aplicación demasiado grande para mostrarla.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer authenticated without a key for the encryption.</source>
        <extracomment>VLP no session key</extracomment>
        <translation>El equipo remoto se autenticó sin una clave para el cifrado.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer created a graphics surface too large to show.</source>
        <extracomment>RDP surface too large</extracomment>
        <translation>El equipo remoto creó una superficie gráfica demasiado grande para mostrarla.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer did not answer as a VUNE server.</source>
        <extracomment>VLP not a VUNE server</extracomment>
        <translation>El equipo remoto no respondió como un servidor VUNE.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer offered unsafe encryption parameters.</source>
        <extracomment>VLP bad DH parameters</extracomment>
        <translation>El equipo remoto ofreció parámetros de cifrado no seguros.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a message larger than the session allows.</source>
        <extracomment>VLP frame too large</extracomment>
        <translation>El equipo remoto envió un mensaje mayor de lo que permite la sesión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a picture too large to show.</source>
        <extracomment>VLP picture too large</extracomment>
        <translation>El equipo remoto envió una imagen demasiado grande para mostrarla.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent data with a negative length.</source>
        <extracomment>VLP negative length</extracomment>
        <translation>El equipo remoto envió datos con una longitud negativa.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent display information without a size.</source>
        <extracomment>VLP display info without size</extracomment>
        <translation>El equipo remoto ha enviado información de pantalla sin tamaño.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer&apos;s video session was lost.</source>
        <extracomment>VLP video session invalid</extracomment>
        <translation>Se perdió la sesión de vídeo del equipo remoto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote session changed.</source>
        <extracomment>VLP session changed</extracomment>
        <translation>La sesión remota cambió.</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>The sandbox bookmark became invalid.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>El marcador de la zona protegida ya no es válido.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security exchange with the RDP server failed.</source>
        <extracomment>RDP security failed</extracomment>
        <translation>Error en el intercambio de seguridad con el servidor RDP.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security negotiation with the RDP server failed.</source>
        <extracomment>RDP negotiation failed</extracomment>
        <translation>Error en la negociación de seguridad con el servidor RDP.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server &apos;%K&apos; was not found.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>No se encontró el servidor «%K».</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server denied the connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>El servidor denegó la conexión.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server does not accept saved user credentials and requires that the users enter their credentials for each connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>El servidor no acepta credenciales de usuario guardadas y exige que los usuarios las introduzcan en cada conexión.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server does not support known security types.</source>
        <extracomment>[Desktop] Init Dialog - Failing if we do not support server offered security</extracomment>
        <translation>El servidor no admite tipos de seguridad conocidos.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session because of an error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>El servidor finalizó la sesión debido a un error.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>El servidor finalizó la sesión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server to which you are trying to connect requires NLA authentication. If your operating system is Windows XP, you might need to explicitly enable it.</source>
        <extracomment>[VL] msrdp nla req</extracomment>
        <translation>El servidor al que intenta conectarse requiere autenticación NLA. Si su sistema operativo es Windows XP, puede que tenga que activarla explícitamente.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server&apos;s certificate was not accepted.</source>
        <extracomment>RFB certificate refused</extracomment>
        <translation>No se aceptó el certificado del servidor.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service already exists.</source>
        <extracomment>Service exists nresult</extracomment>
        <translation>El servicio ya existe.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service does not exist.</source>
        <extracomment>Service does not exist nresult</extracomment>
        <translation>El servicio no existe.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is already running.</source>
        <extracomment>Service already running nresult</extracomment>
        <translation>El servicio ya se está ejecutando.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is marked for deletion.</source>
        <extracomment>Service marked for delete nresult</extracomment>
        <translation>El servicio está marcado para su eliminación.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The session was closed.</source>
        <extracomment>VLP graceful close</extracomment>
        <translation>Se cerró la sesión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The sessions limit was reached. There is an existing session on the remote computer.</source>
        <extracomment>[common] Session limit reached</extracomment>
        <translation>Se alcanzó el límite de sesiones. Ya existe una sesión en el equipo remoto.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The specified common credentials cannot be used for authentication.</source>
        <extracomment>[Common] Error description - cannot apply common credential</extracomment>
        <translation>Las credenciales comunes indicadas no se pueden usar para la autenticación.</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The user at the remote computer ended the session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>El usuario del equipo remoto finalizó la sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user cannot connect to the server due to insufficient access privileges.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>El usuario no puede conectarse al servidor por falta de privilegios de acceso.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user of the computer failed to respond in a timely manner.</source>
        <extracomment>auth result user did not respond</extracomment>
        <translation>El usuario del equipo no respondió a tiempo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user rejected the Windows UAC prompt.</source>
        <extracomment>[common] user cancelled UAC prompt</extracomment>
        <translation>El usuario rechazó el aviso de UAC de Windows.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update Vantor Quellink Agent to the latest version.</source>
        <extracomment>[GS] old agent</extracomment>
        <translation>La versión de Torvane Vantor Quellink Agent del equipo remoto está obsoleta. Actualice Vantor Quellink Agent a la última versión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update the agent to the latest version.</source>
        <extracomment>VLP agent too old</extracomment>
        <translation>La versión de Torvane Vantor Quellink Agent del equipo remoto está obsoleta. Actualice el agente a la última versión.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The workload is turned off or is not connected to the Internet</source>
        <extracomment>[vantordesktop] target machine offline</extracomment>
        <translation>El equipo está apagado o no está conectado a Internet</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Theming</source>
        <extracomment>RDP enable theming</extracomment>
        <translation>Temas</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>There are no computers in this group yet.</source>
        <extracomment>No computers in group</extracomment>
        <translation>Todavía no hay equipos en este grupo.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>There is no history.</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>No hay historial.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>These computers currently use it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Estos equipos lo usan actualmente:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>This computer currently uses it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>Este equipo lo usa actualmente:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Timeout</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Tiempo agotado</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update Vantor Quellink.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Para conectarse a la versión de Torvane Vantor Quellink Agent del equipo remoto, actualice Vantor Quellink.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp"/>
        <source>To search, start typing a word.</source>
        <extracomment>[qt] Main Window - tooltip</extracomment>
        <translation>Para buscar, empiece a escribir una palabra.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, log in with your %1 account.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Para enviar mensajes, inicie sesión con su cuenta de %1.</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, select the computer.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>Para enviar mensajes, seleccione el equipo.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>To use the specified gateway, update your %1 client.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>Para usar la puerta de enlace indicada, actualice su cliente de %1.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.</source>
        <extracomment>[common] policy not deployed</extracomment>
        <translation>Para usar esta función, aplique al equipo un plan de administración remota que tenga la función activada.</translation>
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
        <translation>Demasiadas conexiones</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud server error. Please try again later.</source>
        <extracomment>[GS] old client | [GS] wrong request</extracomment>
        <translation>Error del servidor de Torvane Cloud. Vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud servers are under maintenance. Please try again later.</source>
        <extracomment>[GS] no tunnels</extracomment>
        <translation>Los servidores de Torvane Cloud están en mantenimiento. Vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Torvane Vantor Quellink Agent port</source>
        <extracomment>Agent Port</extracomment>
        <translation>Puerto de Torvane Vantor Quellink Agent</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: canceled.</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>Transferencia: cancelada.</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: completed</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Transferencia: completada</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: copying file:</source>
        <extracomment>[Desktop] File Oeration - event; name follows</extracomment>
        <translation>Transferencia: copiando el archivo:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating directory:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Transferencia: creando la carpeta:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating symlink:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Transferencia: creando el enlace simbólico:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>Transferencia: error: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: receiving...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Transferencia: recibiendo…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: sending...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>Transferencia: enviando…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: unknown operation:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>Transferencia: operación desconocida:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Transfers: %d</source>
        <extracomment>Qt FT Window - status bar</extracomment>
        <translation>Transferencias: %d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Transporte: %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Try to reload the page by selecting a scanner or a group in the sidebar, and then returning to this page. If the problem persists, contact us at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</source>
        <extracomment>[qt] Main Window - web view error label; %1 - link url; %2 - link name (support page, Torvane forum)</extracomment>
        <translation>Recargue la página seleccionando un explorador o un grupo en la barra lateral y volviendo después a esta página. Si el problema persiste, contacte con nosotros en &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</translation>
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
        <translation>Escribiendo…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL %K cannot be opened.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>No se puede abrir la URL %K.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL error</source>
        <extracomment>[Common] Invalid URL alert - title | Invalid URL - title</extracomment>
        <translation>Error de URL</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>US (ANSI)</source>
        <extracomment>VL settings keyb type ANSI</extracomment>
        <translation>EE. UU. (ANSI)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>USB Lightning charge current</source>
        <extracomment>[Kiosk] linea usb charge current</extracomment>
        <translation>Corriente de carga USB Lightning</translation>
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
        <translation>No se puede escribir en el destino</translation>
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
        <translation>Inicio de sesión Unix (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Unknown</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] unknown auth</extracomment>
        <translation>Desconocido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown Microsoft Remote Desktop component error</source>
        <extracomment>msrdp unknown error</extracomment>
        <translation>Error desconocido del componente de Escritorio remoto de Microsoft</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown authentication error.</source>
        <extracomment>[common] logon error</extracomment>
        <translation>Error de autenticación desconocido.</translation>
    </message>
    <message>
        <location filename="../model/entries/VLSettingsFromURL.cpp"/>
        <source>Unknown connection type &apos;%K&apos;</source>
        <extracomment>URL error</extracomment>
        <translation>Tipo de conexión desconocido «%K»</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown server error. Please reconnect from the console.</source>
        <extracomment>[common] unknown server error</extracomment>
        <translation>Error desconocido del servidor. Vuelva a conectarse desde la consola.</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Unlock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Desbloquear la pantalla</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Unlock remote screen</source>
        <extracomment>[iOS] unlock remote screen</extracomment>
        <translation>Desbloquear la pantalla remota</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported AMT authentication type</source>
        <extracomment>[Common] Error description - auth fail (AMT unsupported)</extracomment>
        <translation>Tipo de autenticación AMT no admitido</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported color depth</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Profundidad de color no admitida</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unverified SSH public key</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>Clave pública SSH no verificada</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Update</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>Actualizar</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Update Microsoft Remote Desktop Control to the latest version. For more details, see </source>
        <extracomment>[VL] msrdp old component</extracomment>
        <translation>Actualice Microsoft Remote Desktop Control a la última versión. Para más información, consulte </translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Update required</source>
        <extracomment>Cloud state</extracomment>
        <translation>Se requiere actualizar</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Updater</source>
        <extracomment>[qt] Updater - title</extracomment>
        <translation>Actualizador</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Updates:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Actualizaciones:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Upload VNC/RDP session information to %K</source>
        <extracomment>[Qt] App Settings - switch; upload to Velmora Hub</extracomment>
        <translation>Enviar sesiones VNC/RDP a %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Immersive mode</source>
        <extracomment>[Kiosk] droid immersive mode</extracomment>
        <translation>Usar el modo inmersivo</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Use LAN scanner</source>
        <extracomment>Use LAN scanner | [qt] Main Window - context menu item</extracomment>
        <translation>Usar el explorador de LAN</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Use SSH tunnel</source>
        <extracomment>Use SSH tunnel</extracomment>
        <translation>Usar túnel SSH</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Torvane Cloud</source>
        <extracomment>Use cloud selector</extracomment>
        <translation>Usar Torvane Cloud</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use all monitors for the remote session</source>
        <extracomment>VL RDP multi-monitor mode</extracomment>
        <translation>Usar todos los monitores para la sesión remota</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Use credentials</source>
        <extracomment>[Common] Server Settings - label</extracomment>
        <translation>Usar credenciales</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Use on the other computers</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>Usar en los demás equipos</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Use system settings</source>
        <extracomment>[qt] App Settings Dialog - label; system proxy</extracomment>
        <translation>Usar los ajustes del sistema</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Use the same credentials</source>
        <extracomment>TSG use same credentials | [Qt] App Settings Dialog - checkbox</extracomment>
        <translation>Mismas credenciales</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Use your local keyboard layout and input source to type on the remote computer. The remote computer&apos;s keyboard layout and language settings are ignored. This option might not work in certain situations, for example, in VMware Workstation in VUNE session.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>Use la distribución de teclado y la fuente de entrada locales para escribir en el equipo remoto. Se ignoran la distribución del teclado y los ajustes de idioma del equipo remoto. Puede que esta opción no funcione en algunas situaciones, por ejemplo, en VMware Workstation en una sesión VUNE.</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Username</source>
        <extracomment>SSH Username | Credential username | VL settings apple username | VL settings ultra username | VL settings plain username | SSH username | RDP username | VL RDP TSG Username | [Common] Common credentials | VLP username | [qt] Computer List Table Mode - header</extracomment>
        <translation>Nombre de usuario</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Username:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>Nombre de usuario:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: authentication error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: error de autenticación</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no logon servers are available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: no hay servidores de inicio de sesión disponibles</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no suitable user session on the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: no hay ninguna sesión de usuario adecuada en el equipo remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no user is logged on at the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: no hay ningún usuario con sesión iniciada en el equipo remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no video decoder takes the stream&apos;s format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: ningún descodificador de vídeo admite el formato de la secuencia</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the account&apos;s restrictions do not allow this logon</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: las restricciones de la cuenta no permiten este inicio de sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the cloud relay sent a message that is not a rendezvous message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el relé de la nube envió un mensaje que no es un mensaje de encuentro</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the file is not a readable recording</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el archivo no es una grabación legible</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the recording&apos;s trailer has an unknown format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el final de la grabación tiene un formato desconocido</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote agent failed to start</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: no se pudo iniciar el agente remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not create a new session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el equipo remoto no pudo crear una sesión nueva</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not start capturing its display</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el equipo remoto no pudo iniciar la captura de su pantalla</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s console session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la sesión de consola del equipo remoto está bloqueada</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s session limit was reached</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: se alcanzó el límite de sesiones del equipo remoto</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user declined the file transfer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el usuario remoto rechazó la transferencia de archivos</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user rejected the elevation prompt</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el usuario remoto rechazó la elevación de privilegios</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server announced a display larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor ha anunciado una pantalla demasiado grande para mostrarla</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server did not answer with a VUNE hello</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor no respondió con un saludo VUNE</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server offers no usable authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor no ofrece ningún tipo de autenticación utilizable</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame larger than the session allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor envió un fotograma mayor de lo que permite la sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame or packet with a negative length</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor envió una trama o un paquete con una longitud negativa</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a malformed message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor envió un mensaje mal formado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a picture larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor envió una imagen demasiado grande para mostrarla</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent an unexpected message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el servidor envió un mensaje inesperado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s display information has no size</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la información de pantalla del servidor no tiene tamaño</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s encrypted stream does not decipher with the session key</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el flujo cifrado del servidor no se descifra con la clave de la sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s key exchange parameters are not safe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: los parámetros de intercambio de claves del servidor no son seguros</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la sesión ha caducado</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session has no key to encrypt its stream</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: la sesión no tiene clave para cifrar su flujo</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session is being connected again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: se está reconectando la sesión</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the user at the remote computer did not respond</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: el usuario del equipo remoto no respondió</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: too many wrong attempts; try again later</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: demasiados intentos fallidos; vuelva a intentarlo más tarde</translation>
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
        <translation>Esquema de autenticación VNC</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC password</source>
        <extracomment>VL settings security vnc password | VL settings vnc password</extracomment>
        <translation>Contraseña VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC port</source>
        <extracomment>Subnet scanner VNC port</extracomment>
        <translation>Puerto VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC server type</source>
        <extracomment>VL settings server type</extracomment>
        <translation>Tipo de servidor VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>VNC settings</source>
        <extracomment>VL settings VNC settings section | [iOS] vnc settings item in settings</extracomment>
        <translation>Ajustes de VNC</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>VNC/Screen Sharing authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>Esquema de autenticación VNC/Compartir pantalla</translation>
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
        <translation>Esquema de autenticación VUNE</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>VUNE formats: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>Formatos VUNE: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>VUNE settings</source>
        <extracomment>[iOS] rdp settings item in settings</extracomment>
        <translation>Ajustes de VUNE</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Validate gateway</source>
        <extracomment>[qt] Gateway Editor - button</extracomment>
        <translation>Validar la puerta de enlace</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <source>Version %1 (%2) %3</source>
        <extracomment>[qt] About Dialog; %1 - version, %2 - build number</extracomment>
        <translation>Versión %1 (%2) %3</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Video</source>
        <extracomment>RDP RemoteFX mode video</extracomment>
        <translation>Vídeo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video capture failed on the remote workload. Please check latest updates and graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail pipewire</extracomment>
        <translation>Falló la captura de vídeo en el equipo remoto. Compruebe que están instaladas las últimas actualizaciones y los controladores gráficos.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video capture failed on the remote workload. Please check the latest graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail</extracomment>
        <translation>Falló la captura de vídeo en el equipo remoto. Compruebe que están instalados los últimos controladores gráficos.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video encoder failed</source>
        <extracomment>VLP video enc fail</extracomment>
        <translation>Error del codificador de vídeo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>View</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>Ver</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer</source>
        <extracomment>[iOS] Viewer settings section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>Visor</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer background color:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Color de fondo del visor:</translation>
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
        <translation>Virtual</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Visualize clicks</source>
        <extracomment>[Kiosk] visualize touches option</extracomment>
        <translation>Mostrar los clics</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>WARNING!</source>
        <translation>¡ATENCIÓN!</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH key passphrase</source>
        <translation>Esperando la frase de contraseña de la clave SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH password</source>
        <translation>Esperando la contraseña SSH</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for authentication</source>
        <translation>Esperando la autenticación</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Waiting for network...</source>
        <extracomment>Cloud state</extracomment>
        <translation>Esperando a la red…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Waiting for remote user...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Esperando al usuario remoto…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for session selection</source>
        <translation>Esperando la selección de sesión</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Wake screensaver:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>Activar el salvapantallas:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wallpaper</source>
        <extracomment>RDP enable wallpaper</extracomment>
        <translation>Fondo de escritorio</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>We did not find computers matching &apos;%1&apos;.</source>
        <extracomment>No computers found in scanner while searching</extracomment>
        <translation>No se encontraron equipos que coincidan con «%1».</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When connected use:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Al conectar, usar:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When controlling:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Al controlar:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When maximized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Al maximizar:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When minimized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>Al minimizar:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the mouse is over the focused window</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Cuando el ratón está sobre la ventana activa</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the window is focused</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>Cuando la ventana está activa</translation>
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
        <translation>Ventana</translation>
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
        <translation>Inicio de sesión de Windows</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Windows password</source>
        <extracomment>VL settings ultra password placeholder</extracomment>
        <translation>Contraseña de Windows</translation>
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
        <translation>Con código de acceso</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>With remote workload credentials</source>
        <extracomment>[qt] vlp auth system logon</extracomment>
        <translation>Con las credenciales del equipo remoto</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Without security</source>
        <extracomment>[qt] vlp auth no pass</extracomment>
        <translation>Sin seguridad</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Working directory</source>
        <extracomment>RDP shell work dir | VL RDP remote app workdir</extracomment>
        <translation>Carpeta de trabajo</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Write verbose logs</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>Escribir registros detallados</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong AMT port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Puerto AMT incorrecto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong GS session</source>
        <extracomment>[GS] wrong session</extracomment>
        <translation>Sesión GS incorrecta</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong RDP port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Puerto RDP incorrecto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong SSH port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Puerto SSH incorrecto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong VNC port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>Puerto VNC incorrecto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong access code</source>
        <extracomment>[GS] wrong access code</extracomment>
        <translation>Código de acceso incorrecto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong computer ID or access code</source>
        <extracomment>[GS] wrong computer ID or access code</extracomment>
        <translation>ID de equipo o código de acceso incorrectos</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Wrong login</source>
        <extracomment>Cloud state</extracomment>
        <translation>Inicio de sesión incorrecto</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong security type</source>
        <extracomment>[Common] Error description - auth fail (wrong security)</extracomment>
        <translation>Tipo de seguridad incorrecto</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Yes</source>
        <extracomment>[qt] Quit - button | Using agent in Cloud | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>Sí</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListModel.cpp"/>
        <source>You</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>Usted</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>You already have %1 cloud keychain activated on other devices. Enter the current password.</source>
        <extracomment>[qt] Keychain Password Dialog - label; Velmora cloud keychain</extracomment>
        <translation>Ya tiene activado el llavero en la nube de %1 en otros dispositivos. Introduzca la contraseña actual.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>You are using a newer version of the %K keychain on your other device(s). Please upgrade %K.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>Está usando una versión más reciente del llavero de %K en sus otros dispositivos. Actualice %K.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You are using an old version; please upgrade.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>Está usando una versión antigua; actualícela.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use RD gateway if the SSH tunnel is disabled.</source>
        <extracomment>TSG disabled</extracomment>
        <translation>Solo puede usar la puerta de enlace RD si el túnel SSH está desactivado.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use SSH tunnel if the RD gateway is disabled.</source>
        <extracomment>SSH disabled</extracomment>
        <translation>Solo puede usar el túnel SSH si la puerta de enlace RD está desactivada.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You cannot control your own screen.</source>
        <extracomment>[RFB] connecting to itself</extracomment>
        <translation>No puede controlar su propia pantalla.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You have entered wrong authentication data too many times. Try again later.</source>
        <extracomment>[Common] VLP time ban</extracomment>
        <translation>Ha introducido datos de autenticación incorrectos demasiadas veces. Vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <source>You have several connections in progress. Are you sure you want to quit?</source>
        <extracomment>[qt] Quit - question</extracomment>
        <translation>Hay varias conexiones en curso. ¿Seguro que quiere salir?</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You must be in the Trusted users list to access a computer.</source>
        <extracomment>VLP user not trusted</extracomment>
        <translation>Debe estar en la lista de usuarios de confianza para acceder a un equipo.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You were disconnected due to inactivity. You can configure the idle timeout in the application settings.</source>
        <extracomment>[common] idle time limit</extracomment>
        <translation>Se le desconectó por inactividad. Puede configurar el tiempo de inactividad en los ajustes de la aplicación.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You will keep the credentials you have on your device and delete the credentials from the cloud. Do you want to continue?</source>
        <extracomment>[qt] App Settings Dialog - message box text</extracomment>
        <translation>Conservará las credenciales de su dispositivo y se eliminarán las credenciales de la nube. ¿Quiere continuar?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>You will transfer a large amount of data (%K).</source>
        <extracomment>[Desktop] FT - large files alert; size string</extracomment>
        <translation>Va a transferir una gran cantidad de datos (%K).</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your connection session has expired. Please reconnect from the console.</source>
        <extracomment>[common] one time token expired</extracomment>
        <translation>Su sesión de conexión ha caducado. Vuelva a conectarse desde la consola.</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Your data was successfully imported!</source>
        <translation>¡Sus datos se importaron correctamente!</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your file transfer request was declined.</source>
        <extracomment>[Common] Error description - auth fail (FT declined)</extracomment>
        <translation>Se rechazó su solicitud de transferencia de archivos.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your password has expired.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>Su contraseña ha caducado.</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Your request was declined.</source>
        <extracomment>[qt] Init Dialog - Session select declined</extracomment>
        <translation>Se rechazó su solicitud.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your screen sharing request was declined.</source>
        <extracomment>[Common] Error description - auth fail (screen sharing declined)</extracomment>
        <translation>Se rechazó su solicitud para compartir pantalla.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your session was disconnected by the user.</source>
        <extracomment>[Common] user disconnected remote session.</extracomment>
        <translation>El usuario desconectó su sesión.</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Your stored passwords will be reset. Do you want to proceed?</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>Se restablecerán sus contraseñas guardadas. ¿Quiere continuar?</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>ZLib error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>Error de ZLib</translation>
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
        <translation>Error de búfer de Zlib</translation>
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
        <translation>código de acceso</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>address</source>
        <extracomment>address prompt | Network range scanner starting IP address prompt | Network range scanner ending IP address prompt | Network address scanner IP or hostname prompt | Network mask scanner address prompt</extracomment>
        <translation>dirección</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>ask if needed</source>
        <extracomment>VL settings password placeholder</extracomment>
        <translation>preguntar si es necesario</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to control</source>
        <extracomment>[qt] auth ask for control</extracomment>
        <translation>pidiendo el control</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to observe</source>
        <extracomment>[qt] auth ask for observe</extracomment>
        <translation>pidiendo observar</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>computer ID</source>
        <extracomment>Agent Machine UID prompt</extracomment>
        <translation>ID del equipo</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>domain (optional)</source>
        <extracomment>RDP section settings</extracomment>
        <translation>dominio (opcional)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>enter name</source>
        <extracomment>Netscanner category name placeholder</extracomment>
        <translation>introducir nombre</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter password</source>
        <extracomment>VLP username</extracomment>
        <translation>introducir contraseña</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter username</source>
        <extracomment>VLP username</extracomment>
        <translation>introducir nombre de usuario</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>error: %s</source>
        <extracomment>[Desktop] FT Task - progress string; path precedes</extracomment>
        <translation>error: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>files: %llu, folders: %llu; total bytes: %llu.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>archivos: %llu, carpetas: %llu; bytes en total: %llu.</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>height</source>
        <extracomment>RDP section settings</extracomment>
        <translation>alto</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>hours</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>horas</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>iDynamo protocol</source>
        <extracomment>[Kiosk] magtek iDynamo protocol string</extracomment>
        <translation>protocolo iDynamo</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>local</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>local</translation>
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
        <translation>inicio de sesión de macOS</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>macOS login (Apple only)</source>
        <extracomment>VL settings security apple DH</extracomment>
        <translation>Inicio de sesión de macOS (solo Apple)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>macOS password</source>
        <extracomment>VL settings apple password placeholder</extracomment>
        <translation>contraseña de macOS</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>mask bits</source>
        <extracomment>Network mask scanner mask bits prompt</extracomment>
        <translation>bits de máscara</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>minutes</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>minutos</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>name</source>
        <extracomment>name prompt</extracomment>
        <translation>nombre</translation>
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
        <translation>de</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>optional</source>
        <extracomment>optional domain prompt | Username prompt | Notes prompt</extracomment>
        <translation>opcional</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>passphrase</source>
        <extracomment>ssh tunnel passphrase prompt</extracomment>
        <translation>frase de contraseña</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>password</source>
        <extracomment>password prompt | VL settings plain password placeholder | ssh tunnel password prompt | RDP section settings | [Kiosk] master password prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>contraseña</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>remaining</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>restante</translation>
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
        <translation>obligatorio</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>seconds</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>segundos</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>segura</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>to</source>
        <extracomment>[Desktop] FT Task - event; (renaming x) to (y)</extracomment>
        <translation>a</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>unavailable</source>
        <extracomment>Local net iface is not available</extracomment>
        <translation>no disponible</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>username</source>
        <extracomment>username prompt | VL settings plain username placeholder | RDP section settings</extracomment>
        <translation>nombre de usuario</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>muy segura</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>muy débil</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>débil</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>width</source>
        <extracomment>RDP section settings</extracomment>
        <translation>ancho</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Unix login (VeNCrypt)</source>
        <extracomment>[qt] auth VeNCrypt</extracomment>
        <translation>con inicio de sesión Unix (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with VNC password</source>
        <extracomment>[qt] vnc auth password</extracomment>
        <translation>con contraseña VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Windows logon</source>
        <extracomment>[qt] auth ultra MS logon</extracomment>
        <translation>con inicio de sesión de Windows</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with macOS login</source>
        <extracomment>[qt] auth mac login</extracomment>
        <translation>con inicio de sesión de macOS</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>without security</source>
        <extracomment>[qt] vnc auth no pass</extracomment>
        <translation>sin seguridad</translation>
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
        <translation>© %1. Todos los derechos reservados.</translation>
    </message>
</context>
</TS>
