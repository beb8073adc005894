<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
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
        <translation>%1 - コンピューター一覧</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLChatWindowController.cpp"/>
        <source>%1 Chat</source>
        <extracomment>[Qt] Chat - window title</extracomment>
        <translation>%1 チャット</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 Error</source>
        <extracomment>[qt] Updater - error title</extracomment>
        <translation>%1 エラー</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 Master Password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>%1 マスターパスワード</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%1 for Linux</source>
        <extracomment>[qt] About Dialog - label | [qt] Updater - application name</extracomment>
        <translation>%1 for Linux</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 from %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 (%2 から)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway</source>
        <extracomment>[qt] Gateway Editor - title; Velmora Gateway</extracomment>
        <translation>%1 ゲートウェイ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway cannot be connected. Check the network connectivity.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>%1 ゲートウェイに接続できません。ネットワーク接続を確認してください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>%1 gateway error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>%1 ゲートウェイのエラーです。%1 ゲートウェイの URL が正しいか確認してください。</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>%1 is currently using the display on &quot;%2&quot;</source>
        <extracomment>[qt] Session Selector - label; %1 - username, %2 - computer name</extracomment>
        <translation>%1 が「%2」のディスプレイを使用中です</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>%1 is password-protected. Enter the master password:</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>%1 はパスワードで保護されています。マスターパスワードを入力してください:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>%1 keychain password</source>
        <translation>%1 キーチェーンのパスワード</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>%1 master password</source>
        <extracomment>[Qt] Master Password Editor - dialog title</extracomment>
        <translation>%1 マスターパスワード</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 of %2</source>
        <extracomment>FT Window - status text; % - size in kbytes</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>%1 sec</source>
        <extracomment>[Qt] Multiviewer settings dialog - label; slideshow period</extracomment>
        <translation>%1 秒</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>%1 to %2</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>%1 (%2 へ)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>%1 will be asked to grant permission and will be able to see all your actions on the workload.</source>
        <extracomment>[Qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>%1 に許可を求めます。許可されると、ワークロード上でのあなたの操作をすべて見ることができます。</translation>
    </message>
    <message>
        <location filename="../ui/VLQtMultiViewer.cpp"/>
        <source>%K - Observing (%d)</source>
        <extracomment>[qt] Multiviewer - window title</extracomment>
        <translation>%K - 監視中 (%d)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>%K HTTP API</source>
        <extracomment>[qt] API Settings Editor - title</extracomment>
        <translation>%K HTTP API</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>%K Keychain</source>
        <extracomment>Alert - title</extracomment>
        <translation>%K キーチェーン</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>%K Recording (*.vrec)</source>
        <translation>%K 録画 (*.vrec)</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K is up to date</source>
        <extracomment>[Common] Updater - title; app name</extracomment>
        <translation>%K は最新です</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K keychain:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>%K キーチェーン:</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>%K of %K</source>
        <extracomment>[Common] Updater - size description template; X of Y bytes</extracomment>
        <translation>%K / %K</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>%K preferences</source>
        <extracomment>[Qt] App Advanced Settings - dialog title | [Qt] App Settings - dialog title</extracomment>
        <translation>%K の設定</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>%K recording</source>
        <extracomment>[Desktop] Recording save panel - file filter; product name</extracomment>
        <translation>%K 録画</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>%K uses separate storage for each account. You can import computers and settings from the legacy storage by using the File &gt; Import legacy storage menu. If you want to import them now, click Import.</source>
        <extracomment>[Desktop] Storage Dialog - label</extracomment>
        <translation>%K はアカウントごとに別々のストレージを使用します。以前のストレージのコンピュータと設定は、[ファイル] &gt; [以前のストレージをインポート] メニューでインポートできます。今すぐインポートするには、[インポート] をクリックしてください。</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>%s %s is currently the latest available version.</source>
        <extracomment>[qt] Updater - up to date</extracomment>
        <translation>%s %s は利用可能な最新バージョンです。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>(%llu items)</source>
        <extracomment>[Desktop] FT Task - items count</extracomment>
        <translation>(%llu 項目)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>(0/0) - none</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>(0/0) - なし</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>0.00 MB of 0.00MB - 0.00 KB/s 0 minutes remaining</source>
        <extracomment>clipboard download files dialog initial text</extracomment>
        <translation>0.00 MB / 0.00 MB - 0.00 KB/s 残り 0 分</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>0.5 A</source>
        <extracomment>linea usb charge 0.5 A</extracomment>
        <translation>0.5 A</translation>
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
        <translation>16 ビット</translation>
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
        <translation>2.1 A</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>2.4 A</source>
        <extracomment>linea usb charge 2.4 A</extracomment>
        <translation>2.4 A</translation>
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
        <translation>32 ビット</translation>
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
        <translation>8 ビット</translation>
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
        <translation>&lt;ホストなし&gt;</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>A Remote Desktop application is open on to which you are trying to connect.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>接続先のコンピューターでリモートデスクトップアプリケーションが開いています。</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>A file transfer is in progress</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>ファイル転送を実行中です</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>A new version is available: </source>
        <extracomment>[qt] Updater - new version</extracomment>
        <translation>新しいバージョンがあります: </translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC per packet, fixed IV, no MAC</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>パケットごとの AES-128-CBC、固定 IV、MAC なし</translation>
    </message>
    <message>
        <location filename="../vnc/RFBConnection.cpp"/>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>AES-128-CBC, one chain from a zero IV</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>AES-128-CBC、ゼロ IV からの単一チェーン</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>About</source>
        <extracomment>[Qt] App Settings - about button</extracomment>
        <translation>情報</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>About %1</source>
        <extracomment>[qt] About Dialog - title | [Qt] Main Window - menu item</extracomment>
        <translation>%1 について</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <source>Accept</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>承認</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Access Code</source>
        <extracomment>Access code</extracomment>
        <translation>アクセスコード</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Access code</source>
        <extracomment>VLP auth access code | Access code | [Mobile] Server settings - text field name</extracomment>
        <translation>アクセスコード</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Access denied</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Account</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>アカウント</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Account restriction</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>アカウントの制限</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Actions</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Desktop] Hub Page Window - window title | [qt] File Transfer - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>アクション</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Active</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>アクティブ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Adaptive</source>
        <extracomment>VL settings apple quality level adaptive</extracomment>
        <translation>アダプティブ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add</source>
        <extracomment>[Qt] App Settings Dialog - button | [Qt] Group editor - label</extracomment>
        <translation>追加</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Add new group:</source>
        <extracomment>[Qt] Group editor - label</extracomment>
        <translation>新しいグループを追加:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Address</source>
        <extracomment>[Qt] Multiviewer settings dialog - combobox value | [qt] Computer List Table Mode - header</extracomment>
        <translation>アドレス</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Address:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>アドレス:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Advanced</source>
        <extracomment>[Mobile] Server settings - section name | VL RDP advanced section header</extracomment>
        <translation>詳細</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLServerList.cpp"/>
        <source>All computers</source>
        <extracomment>All computers scanner</extracomment>
        <translation>すべて</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>All data (slower)</source>
        <extracomment>Apple encrypt mode all data</extracomment>
        <translation>すべてのデータ (低速)</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>All files</source>
        <extracomment>RDP disk redirection all disks</extracomment>
        <translation>すべてのファイル</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>All shares</source>
        <extracomment>[Desktop] FT - shares selector</extracomment>
        <translation>すべての共有</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>All your stored passwords will be reset.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>保存されたパスワードはすべてリセットされます。</translation>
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
        <translation>パスワードの検証中にエラーが発生しました。</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Apply to all select session requests</source>
        <extracomment>[qt] Session Selector - checkbox</extracomment>
        <translation>すべてのセッション選択要求に適用する</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Arabic</source>
        <extracomment>Arabic keyboard layout</extracomment>
        <translation>アラビア語</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Are you sure you want to end this session? If you end the session now, the current file transfers will be cancelled.</source>
        <extracomment>[qt] File Transfer - message box text</extracomment>
        <translation>このセッションを終了しますか? 今終了すると、実行中のファイル転送はキャンセルされます。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Ask for confirmation when closing a viewer</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>ビューアーを閉じるときに確認する</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Ask for master password to show toolbar</source>
        <extracomment>[Kiosk] ios keyboard toolbar</extracomment>
        <translation>ツールバーの表示にマスターパスワードを要求する</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask for permission to transfer files</source>
        <extracomment>[qt] vlp auth ask for ft</extracomment>
        <translation>ファイル転送の許可を求める</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Ask if needed</source>
        <extracomment>VL settings security ask on connect | VLP auth ask if needed</extracomment>
        <translation>必要なときに確認</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to control</source>
        <extracomment>[qt] vlp auth ask for control</extracomment>
        <translation>操作の許可を求める</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Ask permission to observe</source>
        <extracomment>[qt] vlp auth ask for observe</extracomment>
        <translation>監視の許可を求める</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Asking for the remote clipboard...</source>
        <translation>リモートのクリップボードを要求しています…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Audio</source>
        <extracomment>VL RDP audio section header</extracomment>
        <translation>オーディオ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Audio playback</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>オーディオ再生</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Audio recording</source>
        <extracomment>VL RDP redirect sound</extracomment>
        <translation>オーディオ録音</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <source>Authenticating...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string</extracomment>
        <translation>認証しています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Authentication</source>
        <extracomment>[qt] Init Dialog - label | SSH Server Auth section | VL settings section server auth | RDP connection section header | VLP settings section auth | VL settings section RDP auth | [Mobile] Server settings - section name | [Qt] App Settings Dialog - label</extracomment>
        <translation>認証</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Authentication failed</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>認証に失敗しました</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check if the common credentials are valid.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>認証に失敗しました。共通の認証情報が有効か確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Authentication failed. Check the validity of the credentials.</source>
        <extracomment>[Common] Error description - auth result (fail)</extracomment>
        <translation>認証に失敗しました。認証情報を確認してください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Authentication type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>認証の種類:</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto</source>
        <extracomment>Auto scale | RDP perf profile auto | VL settings host os - auto | VL settings droid keyboard type autodetect | VL RDP performance auto</extracomment>
        <translation>自動</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Auto reconnect</source>
        <extracomment>[Kiosk] auto reconnect</extracomment>
        <translation>自動再接続</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Autodetect</source>
        <extracomment>VL settings server type - auto</extracomment>
        <translation>自動検出</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Autofit</source>
        <extracomment>RDP desktop size profile autofit</extracomment>
        <translation>自動調整</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Automatic</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>自動</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Automatically synchronize clipboard</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>クリップボードを自動的に同期する</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Back</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>戻る</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Bad descriptor</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>無効な記述子</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Balanced</source>
        <extracomment>VLP balanced quality</extracomment>
        <translation>バランス</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Barcode scan</source>
        <extracomment>[Kiosk] linea barcode scan mode</extracomment>
        <translation>バーコードスキャン</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic computer parameters</source>
        <extracomment>VL settings connection section hint</extracomment>
        <translation>コンピューターの基本パラメーター</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Basic connection settings</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>基本的な接続設定</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Belgian</source>
        <extracomment>Belgian keyboard layout</extracomment>
        <translation>ベルギー語</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Black</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>黒</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Black &amp; white</source>
        <extracomment>VL settings apple quality level lowest</extracomment>
        <translation>白黒</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Bluetooth mouse</source>
        <extracomment>[iOS] Swiftpoint mouse settings section header</extracomment>
        <translation>Bluetooth マウス</translation>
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
        <translation>すべてを手前に移動</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Broadband</source>
        <extracomment>RDP perf profile broadband | VL RDP performance broadband</extracomment>
        <translation>ブロードバンド</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>参照</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>ローカルを参照</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>参照:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>参照: キャンセルしました。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: close error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>参照: クローズエラー: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: directory is empty</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>参照: フォルダーは空です</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: done, got %llu item(s).</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>参照: 完了、%llu 項目を取得しました。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>参照: エラー: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXBrowseDirTask.cpp"/>
        <source>Browse: open error: %s</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>参照: オープンエラー: %s</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Buffer full</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>バッファーが一杯です</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Bypass for local IP addresses</source>
        <extracomment>[Qt] App Settings Dialog - checkbox</extracomment>
        <translation>ローカル IP アドレスには使用しない</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Bypass for local addresses</source>
        <extracomment>TSG bypass local</extracomment>
        <translation>ローカルアドレスには使用しない</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Bytes in/out:</source>
        <extracomment>Connection info str</extracomment>
        <translation>送受信バイト数:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Calculating size...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>サイズを計算しています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/requesters/VLStringRequester.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>Cancel</source>
        <extracomment>clipboard download dialog cancel button text - qt | [Qt] App Settings Dialog - message box button | [Qt] Confirmation button | [Qt] SSH Key Dialog - button | [Qt] Cancel button in server settings</extracomment>
        <translation>キャンセル</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Cancel all</source>
        <extracomment>[qt auth dialog - button]</extracomment>
        <translation>すべてキャンセル</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerControllerRequests.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Canceled</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Desktop] FT Task - progress string</extracomment>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Cancelled</source>
        <extracomment>[Desktop] MultiViewer - item status string | FT Window - session status</extracomment>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Category</source>
        <extracomment>VL settings category</extracomment>
        <translation>カテゴリー</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>証明書</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Change master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>マスターパスワードを変更</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Change password</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>パスワードを変更</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Changing session...</source>
        <extracomment>Changing session...</extracomment>
        <translation>セッションを切り替えています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Chat</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Main Window - menu item</extracomment>
        <translation>チャット</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Chat:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>チャット:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>Check fields:</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>確認する項目:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAdvancedSettingsDialog.cpp"/>
        <source>Check for updates</source>
        <extracomment>[Qt] App Advanced Settings - checkbox</extracomment>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Check for updates...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Check proxy</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>プロキシを確認</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Checking</source>
        <extracomment>[Common] Updater - title</extracomment>
        <translation>確認中</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Checking...</source>
        <extracomment>[qt] Gateway Editor - label | [qt] App Settings Dialog - label</extracomment>
        <translation>確認しています…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Clear</source>
        <extracomment>FT Window - button</extracomment>
        <translation>クリア</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Clear finished</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>完了したものを消去</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Clear history</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>履歴を消去</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Click sound</source>
        <extracomment>[Kiosk] click sound option</extracomment>
        <translation>クリック音</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard received.</source>
        <translation>クリップボードを受信しました。</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Clipboard sent.</source>
        <translation>クリップボードを送信しました。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard transfer</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>クリップボードの転送</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Clipboard:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>クリップボード:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Close</source>
        <extracomment>[qt] Init Dialog - button | [qt] About Dialog - button | [qt] Auth Dialog - button | [qt] File Transfer - alert button</extracomment>
        <translation>閉じる</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Close viewer</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>ビューアーを閉じる</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Close when idle:</source>
        <extracomment>[qt] App Settings Dialog - label; close viewer after a period of inactivity</extracomment>
        <translation>アイドル時に閉じる:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Close window</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>ウィンドウを閉じる</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Cloud Login</source>
        <translation>クラウドログイン</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud connections are disabled by group policy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>クラウド接続はグループポリシーで無効になっています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Cloud connections are disabled by group policy.</source>
        <extracomment>[common] cloud disabled policy enforced</extracomment>
        <translation>クラウド接続はグループポリシーで無効になっています。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Cloud connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>クラウド接続:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Cloud credentials storage is disabled.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>クラウドへの認証情報の保存は無効になっています。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Cloud server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>クラウドサーバーのエラー</translation>
    </message>
    <message>
        <location filename="../app/webapi/VLWebAPISwitch.cpp"/>
        <source>Cloud storage error</source>
        <extracomment>Alert - title</extracomment>
        <translation>クラウドストレージのエラー</translation>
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
        <translation>コーデック: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Color depth</source>
        <extracomment>VL settings bpp | RDP color depth</extracomment>
        <translation>色深度</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Columns</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>列</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined</source>
        <extracomment>Combined display</extracomment>
        <translation>結合</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Combined %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>結合 %dx%d</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <source>Combined: %dx%d</source>
        <extracomment>Apple display selector</extracomment>
        <translation>結合: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Command line</source>
        <extracomment>VL RDP remote app cmdline</extracomment>
        <translation>コマンドライン</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Comment:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>コメント:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Compression</source>
        <extracomment>VL RDP compression</extracomment>
        <translation>圧縮</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Computer</source>
        <extracomment>VL settings connection section header</extracomment>
        <translation>コンピューター</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Computer ID</source>
        <extracomment>Agent Machine UID | [qt] Main Window - placeholder</extracomment>
        <translation>コンピューター ID</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Computer address</source>
        <extracomment>VL settings address placeholder</extracomment>
        <translation>コンピューターのアドレス</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Computer information:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>コンピューター情報:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Computer list:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>コンピューター一覧:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>Computer settings</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>コンピューターの設定</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Configure</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>設定</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Confirm Required</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>確認が必要です</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Confirm new password:</source>
        <extracomment>[Qt] Master Password Editor - label</extracomment>
        <translation>新しいパスワードの確認:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Confirm password:</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>パスワードの確認:</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Confirm required</source>
        <extracomment>Cloud state</extracomment>
        <translation>確認が必要です</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLSessionRequestAdapter.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Connect</source>
        <extracomment>[qt] Init Dialog - button | [qt] Main Window - button | [qt] Tray Menu - menu item</extracomment>
        <translation>接続</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Control mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>コントロールモードで接続</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Curtain mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>カーテンモードで接続</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Connect in Observe mode</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>監視モードで接続</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <source>Connect:</source>
        <extracomment>[qt] Password Requester - label</extracomment>
        <translation>接続:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Connected computers cannot be removed. Disconnect the computer, and then try removing it again.</source>
        <translation>接続中のコンピューターは削除できません。コンピューターを切断してから、もう一度削除してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connecting to itself is prohibited.</source>
        <extracomment>[Common] Error description - auth fail (connect to itself)</extracomment>
        <translation>自分自身への接続は禁止されています。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../app/requesters/VLSessionRequest.cpp"/>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Connecting...</source>
        <extracomment>[qt] Init Dialog - label | [Desktop] MultiViewer - item status string | Cloud state</extracomment>
        <translation>接続しています…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Connection</source>
        <extracomment>VL settings connection section header | VL settings groups section | VLP section settings</extracomment>
        <translation>接続</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection are disabled by team administrator.</source>
        <extracomment>[vantordesktop] conn disabled by team admin on hub</extracomment>
        <translation>接続はチーム管理者によって無効にされています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection cannot be established. Please reconnect from the console.</source>
        <extracomment>[vantordesktop] broken connection</extracomment>
        <translation>接続を確立できません。コンソールから再接続してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection error</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>接続エラー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection refused</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>接続が拒否されました</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection reset by peer</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>接続が相手によってリセットされました</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Connection settings</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>接続の設定</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection timeout</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>接続がタイムアウトしました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the Remote Desktop service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [VLP] rdp relay fail</extracomment>
        <translation>リモートデスクトップサービスに接続できません。接続先のワークロードでサービスが有効になっているか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote Screen Sharing service cannot be established. Ensure that the service is enabled on the target workload.</source>
        <extracomment>[VLP] vnc relay fail</extracomment>
        <translation>リモートの画面共有サービスに接続できません。接続先のワークロードでサービスが有効になっているか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Connection to the remote service cannot be established. Ensure that VNC or RDP are enabled on the computer.</source>
        <extracomment>[VLP] relay fail</extracomment>
        <translation>リモートサービスに接続できません。コンピューターで VNC または RDP が有効になっているか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Connection type</source>
        <extracomment>VL settings connection type</extracomment>
        <translation>接続の種類</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Connections:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>接続:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Console session</source>
        <extracomment>RDP console session</extracomment>
        <translation>コンソールセッション</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Contact the Support team...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>サポートに問い合わせる…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Continue editing</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>編集を続ける</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Control</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>コントロール</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Control mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>コントロールモード</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListTableView.cpp"/>
        <source>Copy</source>
        <extracomment>[Qt] Chat - context menu</extracomment>
        <translation>コピー</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerOverlays.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Copy to clipboard</source>
        <extracomment>[qt] Viewer - connection info | [qt] File Transfer - alert button</extracomment>
        <translation>クリップボードにコピー</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create</source>
        <extracomment>[qt] File Manager - dialog button label</extracomment>
        <translation>作成</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create Folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>フォルダーを作成</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>フォルダーを作成</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Create folder</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>フォルダーを作成</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create local directory</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>ローカルフォルダーを作成</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Create new session</source>
        <extracomment>[Desktop] Init Dialog - button</extracomment>
        <translation>新しいセッションを作成</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Create the password which will encrypt all your credentials.
You will need to enter this password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>すべての認証情報を暗号化するパスワードを作成してください。
認証情報を同期する各デバイスで、このパスワードの入力が必要になります。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>作成:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>作成: キャンセルしました。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>作成: 完了</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXCreateDirTask.cpp"/>
        <source>Create: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>作成: エラー: %s</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Credentials</source>
        <extracomment>Credential section | [qt] App Settings Dialog - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>認証情報</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Credentials are valid, but your account has authentication restrictions. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (auth restriction)</extracomment>
        <translation>認証情報は有効ですが、アカウントに認証の制限があります。システム管理者に問い合わせてください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Credentials synchronized with cloud.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>認証情報をクラウドと同期しました。</translation>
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
        <translation>現在のパスワード:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Currently, there are no available logon servers to check the user authentication.
If the computer is in a domain, check the availability of the domain controller.</source>
        <extracomment>[common] No logon servers</extracomment>
        <translation>ユーザー認証を確認できるログオンサーバーがありません。
コンピューターがドメインに属している場合は、ドメインコントローラーが利用可能か確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor blinking</source>
        <extracomment>RDP enable cursor settings</extracomment>
        <translation>カーソルの点滅</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor scale</source>
        <extracomment>[iOS] cursor size</extracomment>
        <translation>カーソルの大きさ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Cursor shadow</source>
        <extracomment>RDP enable cursor shadow</extracomment>
        <translation>カーソルの影</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Curtain</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>カーテン</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Curtain mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>カーテンモード</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Custom</source>
        <extracomment>RDP desktop size custom | RDP perf profile custom | VL RDP desktop size | VL RDP performance custom | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>カスタム</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom HTTPS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>カスタム HTTPS</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom HTTPS Proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>カスタム HTTPS プロキシ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Custom SOCKS</source>
        <extracomment>[qt] App Settings Dialog - label; custom proxy</extracomment>
        <translation>カスタム SOCKS</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Custom SOCKS5 proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>カスタム SOCKS5 プロキシ</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Custom folder</source>
        <extracomment>RDP disk redirection custom folder</extracomment>
        <translation>カスタムフォルダー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Czech</source>
        <extracomment>Czech keyboard layout</extracomment>
        <translation>チェコ語</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Danish</source>
        <extracomment>Danish keyboard layout</extracomment>
        <translation>デンマーク語</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date created</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>作成日時</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Date modified</source>
        <extracomment>[qt] File Manager - table header | [qt] File Manager - context menu item</extracomment>
        <translation>更新日時</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Decoder internal error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>デコーダーの内部エラー</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Default</source>
        <extracomment>[qt] Entry editor - port | [qt] App Settings Dialog - label | [qt] Gateway Editor - radio button</extracomment>
        <translation>デフォルト</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Qt] File Manager - button | [qt] Delete - scanner context menu | [Desktop] FT Task - name; path follows | [Desktop] FT Task - event; path and error follows</extracomment>
        <translation>削除</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete cloud keychain</source>
        <extracomment>[qt] App Settings Dialog - message box title</extracomment>
        <translation>クラウドキーチェーンを削除</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Delete keychain</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>キーチェーンを削除</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete local</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>ローカルで削除</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>ローカルフォルダーを削除</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>ローカルファイルを削除</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete local items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>ローカル項目を削除</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote directory</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>リモートフォルダーを削除</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote file</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>リモートファイルを削除</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Delete remote items</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>リモート項目を削除</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>削除:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>削除: キャンセルしました</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Delete: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>削除: 完了</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXDeleteItemsTask.cpp"/>
        <source>Deleting %llu items:</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>%llu 項目を削除しています:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Desktop</source>
        <extracomment>RDP section settings | [Desktop] FT - share name</extracomment>
        <translation>デスクトップ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop composition</source>
        <extracomment>RDP enable desktop composition</extracomment>
        <translation>デスクトップコンポジション</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop height</source>
        <extracomment>RDP desktop height</extracomment>
        <translation>デスクトップの高さ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop scale</source>
        <extracomment>VL RDP desktop scale</extracomment>
        <translation>デスクトップの拡大率</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop size</source>
        <extracomment>VL RDP desktop size</extracomment>
        <translation>デスクトップのサイズ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Desktop width</source>
        <extracomment>RDP desktop width</extracomment>
        <translation>デスクトップの幅</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Diagnostic</source>
        <extracomment>magtek diagnostic</extracomment>
        <translation>診断</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Directory stats</source>
        <extracomment>[Desktop] FT Task - name; path follows</extracomment>
        <translation>フォルダーの統計</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Directory up</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>上のフォルダーへ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Disable hardware decoders</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>ハードウェアデコーダーを無効にする</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Disabled</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled | [Qt] App Settings - label</extracomment>
        <translation>無効</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Discard changes</source>
        <extracomment>[Qt] App Settings Dialog - message box button</extracomment>
        <translation>変更を破棄</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Disconnect</source>
        <extracomment>Disconnect button | [Qt] Main Window - menu item</extracomment>
        <translation>切断</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Disconnected by another connection</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>別の接続により切断されました</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Disk full</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>ディスクが一杯です</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display</source>
        <extracomment>Display | VLP Display</extracomment>
        <translation>ディスプレイ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display %d resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>ディスプレイ %d の解像度</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettings.cpp"/>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Display %d: %dx%d</source>
        <extracomment>Apple display selector | VLP display selector</extracomment>
        <translation>ディスプレイ %d: %dx%d</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Display capture failed to start on the remote Mac. Verify that Torvane Vantor Quellink Agent has the required permissions.
See</source>
        <extracomment>[Common] VLP display stream fail; help URL follows.</extracomment>
        <translation>リモートの Mac で画面キャプチャーを開始できませんでした。Torvane Vantor Quellink Agent に必要な権限があるか確認してください。
参照:</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Display name</source>
        <extracomment>Credential display name</extracomment>
        <translation>表示名</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Display resolution</source>
        <extracomment>Display Resolution</extracomment>
        <translation>ディスプレイの解像度</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Display type</source>
        <extracomment>VL settings apple display type</extracomment>
        <translation>ディスプレイの種類</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Do not close</source>
        <extracomment>[qt] File Transfer - alert button</extracomment>
        <translation>閉じない</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Do not dim display</source>
        <extracomment>[iOS] Dim screen in app settings | [Kiosk] don&apos;t dim screen option</extracomment>
        <translation>画面を暗くしない</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Do nothing</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>何もしない</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you really want to remove %1?</source>
        <translation>%1 を削除しますか?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>Do you want an easy access to all your computers from anywhere? Create an account at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and sign in.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>どこからでもすべてのコンピューターに簡単にアクセスしませんか? &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; でアカウントを作成してサインインしてください。</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewer.cpp"/>
        <source>Do you want to close the connection to %1?</source>
        <extracomment>[Qt] Viewer - close alert</extracomment>
        <translation>%1 への接続を閉じますか?</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove %K?</source>
        <extracomment>[qt] File Manager - dialog text</extracomment>
        <translation>%K を削除しますか?</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Do you want to remove the computers (local: %d, %K: %d)?</source>
        <translation>コンピューターを削除しますか (ローカル: %d、%K: %d)?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Documents</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>ドキュメント</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Documents folder</source>
        <extracomment>RDP disk redirection documents folder</extracomment>
        <translation>ドキュメントフォルダー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Domain</source>
        <extracomment>RDP domain | VL RDP TSG Domain</extracomment>
        <translation>ドメイン</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Domain:</source>
        <extracomment>[qt] RDP Password Requester - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>ドメイン:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>Don&apos;t show again</source>
        <extracomment>[qt] Storage Dialog - checkbox</extracomment>
        <translation>今後表示しない</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Done</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>完了</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Download</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Downloading update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>アップデートをダウンロード中...</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Downloads</source>
        <extracomment>[Desktop] FT - share name</extracomment>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Duplicate</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>複製</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>時間: %02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Duration: %02d:%02d:%02d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>時間: %02d:%02d:%02d</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Dynamic quality</source>
        <extracomment>RDP sound quality dynamic</extracomment>
        <translation>動的な品質</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>EOF</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>EOF</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Edit</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>編集</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit RD gateways...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>RD ゲートウェイを編集…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit SSH tunnels...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>SSH トンネルを編集…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Edit connection</source>
        <extracomment>[Qt] Server Settings - label</extracomment>
        <translation>接続を編集</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit credentials...</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>認証情報を編集…</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Edit groups</source>
        <extracomment>[Qt] Categories editor dialog - title</extracomment>
        <translation>グループを編集</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Edit...</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] Server Settings - redirection</extracomment>
        <translation>編集…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Enable HTTP API</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>HTTP API を有効にする</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enable RemoteApp</source>
        <extracomment>VL RDP remote app mode</extracomment>
        <translation>RemoteApp を有効にする</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable UDP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>UDP を有効にする</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable full screen mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>フルスクリーンモードを有効にする</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable local TCP</source>
        <extracomment>[qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>ローカル TCP を有効にする</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Enable remote sound</source>
        <extracomment>[desktop] sound | [mobile] sound</extracomment>
        <translation>リモートのサウンドを有効にする</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enable synchronizing credentials between your devices</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>デバイス間での認証情報の同期を有効にする</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Enable to reconnect automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>有効にすると自動的に再接続します</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Enabled</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>有効</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Enclosing folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>親フォルダー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Encryption</source>
        <extracomment>Apple server encryption</extracomment>
        <translation>暗号化</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Encryption: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>暗号化: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>End address</source>
        <extracomment>Network range scanner IP address end</extracomment>
        <translation>終了アドレス</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Great Britain)</source>
        <extracomment>English GB keyboard layout</extracomment>
        <translation>英語 (イギリス)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (Ireland)</source>
        <extracomment>English Ireland keyboard layout</extracomment>
        <translation>英語 (アイルランド)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>English (US)</source>
        <extracomment>English US keyboard layout</extracomment>
        <translation>英語 (米国)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enhanced graphics (H.264)</source>
        <extracomment>RDP enable EGFX</extracomment>
        <translation>拡張グラフィックス (H.264)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Enter</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>Enter</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Enter RD gateway host.</source>
        <extracomment>RD gateway host not entered</extracomment>
        <translation>RD ゲートウェイのホストを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH host.</source>
        <extracomment>Error on not-typing ssh host</extracomment>
        <translation>SSH ホストを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Enter SSH username.</source>
        <extracomment>Error on not-typing ssh username</extracomment>
        <translation>SSH ユーザー名を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter VNC password.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>VNC パスワードを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows login.</source>
        <extracomment>Kiosk ultra username error</extracomment>
        <translation>Windows のログイン名を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter Windows password.</source>
        <extracomment>Kiosk ultra password error</extracomment>
        <translation>Windows のパスワードを入力してください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new group name:</source>
        <extracomment>[Qt] New Category Name Dialog - label</extracomment>
        <translation>新しいグループ名を入力してください:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Enter a new name for the group:</source>
        <extracomment>[Qt] Rename Group Dialog - label</extracomment>
        <translation>グループの新しい名前を入力してください:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter an IP address or hostname.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>IP アドレスまたはホスト名を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter category name.</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>カテゴリー名を入力してください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter computer ID</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>コンピューター ID を入力</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter computer ID.</source>
        <extracomment>Agent computer id error</extracomment>
        <translation>コンピューター ID を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter login.</source>
        <extracomment>Kiosk rdp username error</extracomment>
        <translation>ログイン名を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS login.</source>
        <extracomment>Kiosk apple username error</extracomment>
        <translation>macOS のログイン名を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter macOS password.</source>
        <extracomment>Kiosk apple password error</extracomment>
        <translation>macOS のパスワードを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>Enter name.</source>
        <extracomment>name is required</extracomment>
        <translation>名前を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter network address describing the subnet that you intend to scan.</source>
        <extracomment>Network netmask scanner wrong netmask</extracomment>
        <translation>スキャンするサブネットのネットワークアドレスを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter password.</source>
        <extracomment>password is required | Password prompt | Kiosk rdp password error</extracomment>
        <translation>パスワードを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server hostname or IP address.</source>
        <extracomment>VL settings bad server host</extracomment>
        <translation>サーバーのホスト名または IP アドレスを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter server name.</source>
        <extracomment>VL settings bad server name</extracomment>
        <translation>サーバー名を入力してください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Enter the computer ID as displayed in %1 on the target computer.</source>
        <extracomment>[qt] Main Window - label; %1 - Velmora Agent</extracomment>
        <translation>接続先のコンピューターの %1 に表示されているコンピューター ID を入力してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the end address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>範囲の終了アドレスを入力してください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Enter the new password. You will need to enter this new password on each device with which the credentials are synchronized.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>新しいパスワードを入力してください。認証情報を同期する各デバイスで、この新しいパスワードの入力が必要になります。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Enter the start address of the range.</source>
        <extracomment>Network address scanner IP address error</extracomment>
        <translation>範囲の開始アドレスを入力してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Enter username</source>
        <extracomment>SSH username prompt</extracomment>
        <translation>ユーザー名を入力</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Error</source>
        <extracomment>[qt] Init Dialog - label | [qt] Auth Dialog - label | [Qt] Server list - connection status. | [qt] App Settings Dialog - label; core api disabled</extracomment>
        <translation>エラー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Error during RDP connection</source>
        <extracomment>[RDP] msrdp fatal error</extracomment>
        <translation>RDP 接続中のエラー</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Error of create or write file data</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>ファイルデータの作成または書き込みのエラー</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Error: %1</source>
        <extracomment>[qt] Updater - error text</extracomment>
        <translation>エラー: %1</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Error: %d</source>
        <extracomment>[Common] Updater - label; error code</extracomment>
        <translation>エラー: %d</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Establishing</source>
        <extracomment>[Qt] Server list - connection status.</extracomment>
        <translation>確立中</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Establishing SSH tunnel</source>
        <translation>SSH トンネルを確立中</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>European (ISO)</source>
        <extracomment>VL settings keyb type ISO</extracomment>
        <translation>ヨーロッパ (ISO)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Events</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>イベント</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: decoder internal error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: デコーダーの内部エラー</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: invalid message format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: 無効なメッセージ形式</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>FB: unsupported color depth</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>FB: サポートされていない色深度</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Fail</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>失敗</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to change the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>パスワードを変更できませんでした (%1)。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to Torvane Cloud server. Check your Internet connection.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>Torvane Cloud サーバーに接続できませんでした。インターネット接続を確認してください。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the RD gateway server.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] gateway error</extracomment>
        <translation>RD ゲートウェイサーバーに接続できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to connect to the Torvane Cloud servers. Your network configuration prohibits outbound connections.</source>
        <extracomment>[GS] no tunnels can be connected</extracomment>
        <translation>Torvane Cloud サーバーに接続できませんでした。ネットワーク設定で外向きの接続が禁止されています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to create a new session.</source>
        <extracomment>Failed to create new session during system logon</extracomment>
        <translation>新しいセッションを作成できませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Failed to create the password (%1).</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>パスワードを作成できませんでした (%1)。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXGetIconTask.cpp"/>
        <source>Failed to fetch icon.</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>アイコンを取得できませんでした。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Failed to get the shares list.</source>
        <extracomment>[Desktop] FT - error message</extracomment>
        <translation>共有の一覧を取得できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to initialize Microsoft Remote Desktop Control.</source>
        <extracomment>[VL] msrdp no component</extracomment>
        <translation>Microsoft Remote Desktop Control を初期化できませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Failed to load the page.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>ページを読み込めませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Failed to obtain the sandbox bookmark.</source>
        <extracomment>[Qt] Server Settings - alert message</extracomment>
        <translation>サンドボックスのブックマークを取得できませんでした。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Failed to open the output file</source>
        <extracomment>[Desktop] Recording error -  message</extracomment>
        <translation>出力ファイルを開けませんでした</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computer because it is connected. Disconnect the computer and try again.</source>
        <translation>コンピューターは接続中のため削除できません。切断してからもう一度試してください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Failed to remove the computers because one of the selected computers is connected.</source>
        <translation>選択したコンピューターのひとつが接続中のため、コンピューターを削除できません。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Failed to select a session</source>
        <translation>セッションを選択できませんでした</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Failed to start Agent on the remote computer.</source>
        <extracomment>[common] agent kickstart fail</extracomment>
        <translation>リモートコンピューターでエージェントを起動できませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>ファイル</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>ファイル転送</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File Transfer - %1</source>
        <extracomment>[qt] File Manager - dialog title</extracomment>
        <translation>ファイル転送 - %1</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File Transfers</source>
        <extracomment>FT Window - title</extracomment>
        <translation>ファイル転送</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>File download failed</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>ファイルのダウンロードに失敗しました</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>File transfer</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Main Window - radio button</extracomment>
        <translation>ファイル転送</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>File transfer error</source>
        <extracomment>[qt] File Transfer - message box title</extracomment>
        <translation>ファイル転送のエラー</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer failed</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>ファイル転送に失敗しました</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>File transfer not allowed.</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>ファイル転送は許可されていません。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>File transfers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>ファイル転送</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: I/O error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: 入出力エラー</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: access denied</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: アクセスが拒否されました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: busy</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: 使用中</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: 既に存在します</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: insufficient permissions</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: 権限が不足しています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: invalid name</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: 無効な名前</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no space left on device</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: デバイスに空き容量がありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: no such file or directory</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: ファイルまたはフォルダーがありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: quota exceeded</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: クォータを超えました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>File: readonlyfs</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ファイル: 読み取り専用のファイルシステム</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp"/>
        <source>Filter</source>
        <extracomment>[qt] Main Window - placeholder</extracomment>
        <translation>フィルター</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Fingerprint:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>フィンガープリント:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Finnish</source>
        <extracomment>Finnish keyboard layout</extracomment>
        <translation>フィンランド語</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Fit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>合わせる</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Fit screen</source>
        <extracomment>[Kiosk] fit screen option</extracomment>
        <translation>画面に合わせる</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>フォルダーが選択されていません。</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Folder redirection</source>
        <extracomment>[Qt] Server Settings - alert title</extracomment>
        <translation>フォルダーのリダイレクト</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Follow %K</source>
        <extracomment>[Qt] Main Window - menu item; twitter, follow kestal</extracomment>
        <translation>%K をフォロー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Font smoothing</source>
        <extracomment>RDP enable font smoothing</extracomment>
        <translation>フォントのスムージング</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 hour</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 hour]</extracomment>
        <translation>1 時間</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 1 minute</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 1 min]</extracomment>
        <translation>1 分間</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 15 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 15 min]</extracomment>
        <translation>15 分間</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 2 hours</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 2 hours]</extracomment>
        <translation>2 時間</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 3 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 3 min]</extracomment>
        <translation>3 分間</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 30 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 30 min]</extracomment>
        <translation>30 分間</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>For 5 minutes</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [for 5 min]</extracomment>
        <translation>5 分間</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>For a Windows domain, enter the username in the form domain\username. For a VUNE access code, enter it in the password field.</source>
        <extracomment>Credential hint | [qt] App Settings Dialog - label</extracomment>
        <translation>Windows ドメインの場合は、ユーザー名を ドメイン\ユーザー名 の形式で入力してください。VUNE のアクセスコードはパスワード欄に入力してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows</source>
        <extracomment>RDP work dir</extracomment>
        <translation>例: c:\windows</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>For example, c:\windows\notepad.exe</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>例: c:\windows\
otepad.exe</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>For more information about how to find nearby computers and connect via RDP and VNC, see &lt;a href=&quot;%1&quot;&gt;Finding computers&lt;/a&gt;.</source>
        <extracomment>[qt] Splash - label, second line</extracomment>
        <translation>近くのコンピューターを見つけて RDP や VNC で接続する方法については、&lt;a href=&quot;%1&quot;&gt;コンピューターを探す&lt;/a&gt;を参照してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force hide cursor</source>
        <extracomment>VL settings hide local cursor</extracomment>
        <translation>常にカーソルを隠す</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Force show cursor</source>
        <extracomment>[Common] Server settings</extracomment>
        <translation>常にカーソルを表示</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Forgot password</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>パスワードを忘れた場合</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French</source>
        <extracomment>French keyboard layout</extracomment>
        <translation>フランス語</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Canadian</source>
        <extracomment>French Canadian keyboard layout</extracomment>
        <translation>フランス語 (カナダ)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>French Swiss</source>
        <extracomment>French Swiss keyboard layout</extracomment>
        <translation>フランス語 (スイス)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>From:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>送信元:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full</source>
        <extracomment>VL settings apple quality level full</extracomment>
        <translation>フル</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Full Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>フルスクリーン</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full screen</source>
        <extracomment>RDP desktop size profile fullscreen | VL RDP desktop size</extracomment>
        <translation>フルスクリーン</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Full screen (or double-click the toolbar)</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>フルスクリーン (またはツールバーをダブルクリック)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Full screen mode</source>
        <extracomment>[iOS] fullcreen mode button</extracomment>
        <translation>フルスクリーンモード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Full window drag</source>
        <extracomment>RDP full window drag</extracomment>
        <translation>ウィンドウの内容を表示したままドラッグ</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: access code required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: アクセスコードが必要です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels can be connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: 接続できるトンネルがありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: no tunnels from server</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: サーバーからのトンネルがありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: one-time connect token has expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: ワンタイム接続トークンの有効期限が切れました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: server error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: サーバーエラー</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: セッションの有効期限が切れました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: target is offline</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: 接続先がオフラインです</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the agent on the remote computer is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: リモートコンピューターのエージェントが古すぎます</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the cloud server&apos;s address could not be resolved</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: クラウドサーバーのアドレスを解決できませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: the other side of the rendezvous is too old</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: ランデブーの相手側が古すぎます</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: upgrade required</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: アップデートが必要です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong access code</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: アクセスコードが間違っています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>GS: wrong machineuid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>GS: machineuid が間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Gateway</source>
        <extracomment>Gateway connection section header</extracomment>
        <translation>ゲートウェイ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Gateway:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>ゲートウェイ:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>General</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>全般</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German</source>
        <extracomment>German keyboard layout</extracomment>
        <translation>ドイツ語</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>German Swiss</source>
        <extracomment>German swiss keyboard layout</extracomment>
        <translation>ドイツ語 (スイス)</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Get Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>クリップボードを取得</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Gray</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>灰色</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Grayscale</source>
        <extracomment>VL settings apple quality level grayscale</extracomment>
        <translation>グレースケール</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Greek</source>
        <extracomment>Greek keyboard layout</extracomment>
        <translation>ギリシャ語</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Grid</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>グリッド</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Group name</source>
        <extracomment>Scanner settings category name | [Qt] Group editor - placeholder</extracomment>
        <translation>グループ名</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Groups</source>
        <extracomment>VL settings groups</extracomment>
        <translation>グループ</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLCategoriesEditor.cpp"/>
        <source>Groups:</source>
        <extracomment>[Qt] Group editor- label</extracomment>
        <translation>グループ:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>HTTP API:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>HTTP API:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: bad request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: 不正なリクエスト</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: no internet connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: インターネットに接続されていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>HTTP: unauthorized</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>HTTP: 認証されていません</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hardware</source>
        <extracomment>VL settings apple display type hardware</extracomment>
        <translation>ハードウェア</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hardware keyboard</source>
        <extracomment>VL settings droid keyboard type hardware</extracomment>
        <translation>ハードウェアキーボード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hebrew</source>
        <extracomment>Hebrew keyboard layout</extracomment>
        <translation>ヘブライ語</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Help</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Hide connection info</source>
        <extracomment>[iOS] hide connection info</extracomment>
        <translation>接続情報を隠す</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Hide group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>グループパネルを隠す</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hide mouse cursor</source>
        <extracomment>[Kiosk] hide mouse cursor option</extracomment>
        <translation>マウスカーソルを隠す</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>High quality</source>
        <extracomment>RDP sound quality high | [Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>高品質</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>Home</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT - share name</extracomment>
        <translation>ホーム</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Home folder</source>
        <extracomment>RDP disk redirection home folder</extracomment>
        <translation>ホームフォルダー</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Host</source>
        <extracomment>SSH Host | VL settings server address | SSH host | VL RDP TSG Host</extracomment>
        <translation>ホスト</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Host:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>ホスト:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Hungarian</source>
        <extracomment>Hungarian keyboard layout</extracomment>
        <translation>ハンガリー語</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>IP address</source>
        <extracomment>Network address scanner IP address</extracomment>
        <translation>IP アドレス</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete these computers, your %K account will be removed from their Trusted users lists. You will not be able to connect to the computers remotely without an access code.</source>
        <translation>これらのコンピューターを削除すると、%K アカウントは各コンピューターの信頼済みユーザーの一覧から削除されます。アクセスコードがなければ、これらのコンピューターにリモート接続できなくなります。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>If you delete this computer, your %K account will be removed from its Trusted users list. You will not be able to connect to the computer remotely without an access code.</source>
        <translation>このコンピューターを削除すると、%K アカウントはその信頼済みユーザーの一覧から削除されます。アクセスコードがなければ、このコンピューターにリモート接続できなくなります。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>If you want to add a connection manually, in the &lt;b&gt;File&lt;/b&gt; menu, select &lt;b&gt;New connection&lt;/b&gt;.</source>
        <extracomment>[qt] Splash - label, third line | [qt] Splash - label, second line</extracomment>
        <translation>接続を手動で追加するには、&lt;b&gt;ファイル&lt;/b&gt; メニューで &lt;b&gt;新しい接続&lt;/b&gt; を選択してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Image</source>
        <extracomment>RDP RemoteFX mode image</extracomment>
        <translation>画像</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLStorageDialogWindow.cpp"/>
        <source>Import</source>
        <extracomment>[qt] Storage Dialog - button</extracomment>
        <translation>インポート</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import .rdp or .vncloc...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>.rdp または .vncloc をインポート…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Import RDP or VNCLOC files</source>
        <translation>RDP または VNCLOC ファイルをインポート</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Import SSH private key.</source>
        <extracomment>Error on non-selecting ssh private key</extracomment>
        <translation>SSH 秘密鍵をインポートしてください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Import legacy storage</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>以前のストレージをインポート</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Import...</source>
        <extracomment>[Qt] App Settings Dialog - button</extracomment>
        <translation>インポート…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>In %K</source>
        <extracomment>[Qt] App Settings - label; store computers in Velmora Cloud</extracomment>
        <translation>%K 内</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Incomlete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>不完全</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Incompatible version</source>
        <extracomment>Incompatible version</extracomment>
        <translation>互換性のないバージョン</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Incomplete settings</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>不完全な設定</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Indicators:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>インジケーター:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Input mode:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>入力モード:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Install updates automatically</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>アップデートを自動的にインストールする</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Insufficient data</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>データが不足しています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Interface</source>
        <extracomment>Scanner network interface</extracomment>
        <translation>インターフェース</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Invalid SSH port specified</source>
        <extracomment>VL settings bad ssh port</extracomment>
        <translation>無効な SSH ポートが指定されました</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate chain</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>無効な SSL 証明書チェーン</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL certificate common name</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>無効な SSL 証明書のコモンネーム</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid SSL self-signed certificate</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>無効な SSL 自己署名証明書</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC protocol version. Verify that the VNC server is running and the port is correct.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>無効な VNC プロトコルバージョンです。VNC サーバーが動作していて、ポートが正しいか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Invalid VNC server data received</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>VNC サーバーから無効なデータを受信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Invalid arguments</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>無効な引数</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Invalid password.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>パスワードが無効です。</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invalid port specified</source>
        <extracomment>RD gateway bad port | VL settings bad server host</extracomment>
        <translation>無効なポートが指定されました</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Invert scroll</source>
        <extracomment>[iOS] invert scroll option</extracomment>
        <translation>スクロールを反転</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued by:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>発行者:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>Issued to:</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>発行先:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Italian</source>
        <extracomment>Italian keyboard layout</extracomment>
        <translation>イタリア語</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Item not available</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>項目を利用できません</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Item size</source>
        <extracomment>[qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>項目のサイズ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keep Wi-Fi alive</source>
        <extracomment>[Kiosk-Droid] keep wifi on option</extracomment>
        <translation>Wi-Fi を維持する</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Key files (*.*)</source>
        <extracomment>Win32 ssh key file</extracomment>
        <translation>鍵ファイル (*.*)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Key passphrase:</source>
        <extracomment>[Qt] Password Requester - label</extracomment>
        <translation>鍵のパスフレーズ:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Keyboard</source>
        <extracomment>RDP section keyboard | [Droid] keyboard section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>キーボード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard Layout</source>
        <extracomment>VL settings keyboard layout</extracomment>
        <translation>キーボードレイアウト</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Keyboard mode</source>
        <extracomment>VL settings Mac/Win keyboard mode | VL settings iOS RDP keyboard mode | VLP keyboard mode | [Qt] App Settings - switch</extracomment>
        <translation>キーボードモード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard through clipboard paste</source>
        <extracomment>VL settings keyboard via clipboard</extracomment>
        <translation>クリップボードの貼り付けによるキーボード入力</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keyboard type</source>
        <extracomment>VL settings droid keyboard type | VL settings Win keyboard type</extracomment>
        <translation>キーボードの種類</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>Keychain</source>
        <extracomment>[qt] Keychain - title</extracomment>
        <translation>キーチェーン</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Keycodes</source>
        <extracomment>VL settings Mac/Win keyboard mode keysyms | VLP keyboard mode</extracomment>
        <translation>キーコード</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Keyfile is not selected.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>鍵ファイルが選択されていません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Keymap editor</source>
        <extracomment>[qt] Keymap editor - title</extracomment>
        <translation>キーマップエディター</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Kiosk mode</source>
        <extracomment>[Kiosk] linea kiosk mode</extracomment>
        <translation>キオスクモード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Kiosk settings</source>
        <extracomment>Kiosk section settings</extracomment>
        <translation>キオスクの設定</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Korean</source>
        <extracomment>Korean keyboard layout</extracomment>
        <translation>韓国語</translation>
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
        <translation>最終確認 %K</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Launch</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>起動</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank if the same</source>
        <extracomment>SSH host prompt</extracomment>
        <translation>同じ場合は空欄のまま</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Leave blank to ask for a password</source>
        <extracomment>SSH password prompt</extracomment>
        <translation>空欄にするとパスワードを尋ねます</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Leave blank to ask for key passphrase</source>
        <extracomment>SSH private key passphrase prompt</extracomment>
        <translation>空欄にすると鍵のパスフレーズを尋ねます</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Left %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>左 %1:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Licensing failed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>ライセンス認証に失敗しました。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Like %K on Facebook</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>Facebook で %K にいいね!</translation>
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
        <translation>リスト</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Loading...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>読み込んでいます…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Local</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>ローカル</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Local Network</source>
        <extracomment>Scanner type title</extracomment>
        <translation>ローカルネットワーク</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Locally</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>ローカル</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Lock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>画面をロック</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock and fit screen</source>
        <extracomment>[Kiosk] lock and fit screen option</extracomment>
        <translation>ロックして画面に合わせる</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Lock remote screen</source>
        <extracomment>[iOS] lock remote screen</extracomment>
        <translation>リモートの画面をロック</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Lock screen</source>
        <extracomment>[Kiosk] lock screen option</extracomment>
        <translation>画面をロック</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Log in</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>ログイン</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in as &quot;%1&quot; without interrupting &quot;%2&quot; and view your desktop.</source>
        <extracomment>[qt] Session Selector - hint; %1 - user logging in, %2 - remote user</extracomment>
        <translation>「%2」を中断せずに「%1」としてログインし、デスクトップを表示します。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Log in to synchronize credentials between your devices.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>ログインすると、デバイス間で認証情報を同期できます。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Log in to view the content.</source>
        <extracomment>[qt] Main Window - web view error label</extracomment>
        <translation>内容を表示するにはログインしてください。</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Log in without interrupting %1.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>%1 を中断せずにログインします。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Log out</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Window - context menu item</extracomment>
        <translation>ログアウト</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Logged in: %1</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>ログイン中: %1</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Logged out by user</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>ユーザーによってログアウトされました</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Logging out...</source>
        <extracomment>Cloud state</extracomment>
        <translation>ログアウトしています…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Logging:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>ログ:</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Logon screen</source>
        <extracomment>[qt] Session Select - label</extracomment>
        <translation>ログオン画面</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Long tap to drag</source>
        <extracomment>[Kiosk] long tap for drag option</extracomment>
        <translation>長押しでドラッグ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Low battery notifier</source>
        <extracomment>[Kiosk] low battery notifier</extracomment>
        <translation>バッテリー残量低下の通知</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Low quality</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>低品質</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>MS logon (UltraVNC only)</source>
        <extracomment>VL settings security ultra</extracomment>
        <translation>MS ログオン (UltraVNC のみ)</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Mac - Screen Sharing</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>Mac - 画面共有</translation>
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
        <translation>Magtek iDynamo モード</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Make new connection</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>新しい接続を作成</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Map the modifiers from this computer to the remote computer. If you want to keep a modifier (and all modifier associated shortcuts) on this computer, set the mapping to &quot;None&quot;. For example, you might want to map the left Win key to the remote Cmd or Win key, but keep the right Win key on this computer for using Windows shortcuts, like Win+R.</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>このコンピューターの修飾キーをリモートコンピューターの修飾キーに割り当てます。修飾キー (とその修飾キーを使うすべてのショートカット) をこのコンピューターに残したい場合は、割り当てを「なし」にしてください。たとえば、左の Win キーはリモートの Cmd キーまたは Win キーに割り当て、右の Win キーは Win+R などの Windows ショートカット用にこのコンピューターに残すことができます。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mask bits</source>
        <extracomment>Network mask scanner mask bits</extracomment>
        <translation>マスクビット</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Master password</source>
        <extracomment>[Kiosk] master password</extracomment>
        <translation>マスターパスワード</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is not set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>マスターパスワードは設定されていません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password is set.</source>
        <extracomment>[Qt] App Settings - label</extracomment>
        <translation>マスターパスワードは設定されています。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Master password:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>マスターパスワード:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Medium</source>
        <extracomment>VL settings apple quality level medium</extracomment>
        <translation>中</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Medium quality</source>
        <extracomment>RDP sound quality</extracomment>
        <translation>中品質</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>メンバー: %lu</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Members: %lu; online: %lu</source>
        <extracomment>Chat - group dialog subtitle</extracomment>
        <translation>メンバー: %lu、オンライン: %lu</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Menu animations</source>
        <extracomment>RDP enable menu animations</extracomment>
        <translation>メニューのアニメーション</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Modifier mappings</source>
        <extracomment>[qt] App Settings Dialog - button | [qt] Modifier Mapping Dialog - title</extracomment>
        <translation>修飾キーの割り当て</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Motion detect</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>動き検出</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Mouse sensitivity</source>
        <extracomment>[iOS] mouse sensitivity</extracomment>
        <translation>マウスの感度</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Move mouse on connect</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>接続時にマウスを動かす</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>マルチスキャン</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Multi scan, no duplicates</source>
        <extracomment>linea barcode no duplicates</extracomment>
        <translation>マルチスキャン (重複なし)</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Multi view</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>マルチビュー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Multimedia redirection</source>
        <extracomment>VL RDP tsmf</extracomment>
        <translation>マルチメディアのリダイレクト</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>NAP access denied. Verify that the RD gateway connection authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>NAP アクセスが拒否されました。RD ゲートウェイの接続承認ポリシーが正しいか確認してください。</translation>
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
        <translation>名前</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Name:</source>
        <extracomment>[qt] Entry editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>名前:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour + LAN)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>近く (Bonjour + LAN)</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Nearby (Bonjour)</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>近く (Bonjour)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Nearby Computers</source>
        <extracomment>Scanner type title</extracomment>
        <translation>近くのコンピューター</translation>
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
        <translation>ネットワーク</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Address</source>
        <extracomment>Scanner type title</extracomment>
        <translation>ネットワークアドレス</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Netmask</source>
        <extracomment>Scanner type title</extracomment>
        <translation>ネットマスク</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <source>Network Range</source>
        <extracomment>Scanner type title</extracomment>
        <translation>ネットワーク範囲</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Network address</source>
        <extracomment>Network mask scanner address</extracomment>
        <translation>ネットワークアドレス</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Network timeout</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>ネットワークがタイムアウトしました</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Never</source>
        <extracomment>[qt] App Settings - combobox item; close when idle [never]</extracomment>
        <translation>しない</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Never been online</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>オンラインになったことはありません</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>New Group</source>
        <extracomment>[Qt] New Group Name Dialog - default name | [Qt] New Category Name Dialog - title</extracomment>
        <translation>新しいグループ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>新しい RD ゲートウェイ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>新しい SSH トンネル</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <source>New computer</source>
        <extracomment>[qt] Entry editor - title</extracomment>
        <translation>新しいコンピューター</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>New connection</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Server Settings - label</extracomment>
        <translation>新しい接続</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCredentialsModel.cpp"/>
        <source>New credentials</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>新しい認証情報</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New folder</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>New group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>新しいグループ…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New local directory name:</source>
        <extracomment>[qt] File Manager - dialog label</extracomment>
        <translation>新しいローカルフォルダーの名前:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>New password:</source>
        <extracomment>[qt] Keychain Password Dialog - label | [Qt] Master Password Editor - label</extracomment>
        <translation>新しいパスワード:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>New remote directory name:</source>
        <extracomment>[Qt] File Manager - dialog label</extracomment>
        <translation>新しいリモートフォルダーの名前:</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Next page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>次のページ</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>No</source>
        <extracomment>[qt] Quit - button | Not using agent | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>いいえ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No Internet connection</source>
        <extracomment>Cloud connect fails</extracomment>
        <translation>インターネットに接続されていません</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No actions</source>
        <extracomment>[qt] Actions panel - label; no available actions for selected servers</extracomment>
        <translation>アクションなし</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>No authentication</source>
        <extracomment>VLP auth no auth</extracomment>
        <translation>認証なし</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No authority could be contacted for authentication. The domain name of the authenticating party could be wrong, the domain could be unreachable, or there might have been a trust relationship failure.</source>
        <extracomment>[Common] Error description - auth fail (no logon servers)</extracomment>
        <translation>認証機関に接続できませんでした。認証する側のドメイン名が間違っているか、ドメインに到達できないか、信頼関係に失敗した可能性があります。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>No available authentication types</source>
        <extracomment>[VUNE] no avail auth, user is not allowed</extracomment>
        <translation>利用できる認証の種類がありません</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No bonjour computers have been found.</source>
        <extracomment>Bonjour scanner no servers</extracomment>
        <translation>Bonjour のコンピューターが見つかりませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>No cloud connection</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>クラウドに接続されていません</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No computers</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>コンピューターなし</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>No computers currently use it.</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>現在使用しているコンピューターはありません。</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>No computers were found.</source>
        <extracomment>Other scanners no computers</extracomment>
        <translation>コンピューターが見つかりませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>No new data was found.</source>
        <translation>新しいデータは見つかりませんでした。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No permission</source>
        <extracomment>[Desktop] MultiViewer - item status string | No permission nresult</extracomment>
        <translation>権限がありません</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>No security</source>
        <extracomment>VL settings security none</extracomment>
        <translation>セキュリティなし</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>No selection</source>
        <extracomment>[qt] Actions panel - label; no selected servers</extracomment>
        <translation>選択なし</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>No suitable computers. You can only observe via VUNE or VNC connections.</source>
        <extracomment>[Desktop] MultiViewer - error label</extracomment>
        <translation>適したコンピューターがありません。監視できるのは VUNE または VNC の接続だけです。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No suitable user session is found.</source>
        <extracomment>No user session is found</extracomment>
        <translation>適したユーザーセッションが見つかりません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No supported connection types</source>
        <extracomment>[VL] no supported connection types</extracomment>
        <translation>サポートされている接続の種類がありません</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>No user is logged on the computer to which you are trying to connect.</source>
        <extracomment>No console user</extracomment>
        <translation>接続先のコンピューターにログオンしているユーザーがいません。</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>None</source>
        <extracomment>RDP sound no redirection | RDP disk redirection none | [qt] Modifier Mappings Dialog - combo box item | [Qt] Server Settings - file path selector</extracomment>
        <translation>なし</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Normal</source>
        <extracomment>magtek raw</extracomment>
        <translation>標準</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Norwegian</source>
        <extracomment>Norwegian keyboard layout</extracomment>
        <translation>ノルウェー語</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>見つかりません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not implemented</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>実装されていません</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Not logged in</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Main Menu - label</extracomment>
        <translation>ログインしていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Not ready</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>準備ができていません</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Not set</source>
        <extracomment>[Qt] App Settings Dialog - label | [qt] Keymap editor - label</extracomment>
        <translation>未設定</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Note: Autofit and Desktop Scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>注: 自動調整とデスクトップの拡大率は、Windows 8.1 以降のサーバー以外のエディションでのみ使用できます。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Note: Autofit and Desktop scale are only available on non-server Windows editions starting from Windows 8.1.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>注: 自動調整とデスクトップの拡大率は、Windows 8.1 以降のサーバー以外のエディションでのみ使用できます。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Note: startup options are only available on Windows Server.</source>
        <extracomment>RDP Startup comment</extracomment>
        <translation>注: 起動オプションは Windows Server でのみ使用できます。</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Notes</source>
        <extracomment>notes section | Credential notes | [desktop] notes field | [Common] Common credentials</extracomment>
        <translation>メモ</translation>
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
        <translation>OS</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Observe</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [qt] Viewer - toolbar</extracomment>
        <translation>監視</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Observe mode</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>監視モード</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Observer error</source>
        <extracomment>[qt] Auth Dialog - title</extracomment>
        <translation>監視のエラー</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Observing: this computer does not accept your input.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>監視中: このコンピュータは入力を受け付けません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer beta updates</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>ベータ版のアップデートを提供する</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Offer to save credentials by default</source>
        <extracomment>[qt] App Settings Dialog - checkbox</extracomment>
        <translation>デフォルトで認証情報の保存を提案する</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <source>Offline</source>
        <extracomment>Chat - single dialog subtitle</extracomment>
        <translation>オフライン</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageScanner.cpp"/>
        <source>On the target computer, go to &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; and install %3. After you add your email to the Trusted Users list, your computer will appear here.</source>
        <extracomment>[qt] Splash - label, first line</extracomment>
        <translation>接続先のコンピューターで &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; にアクセスし、%3 をインストールしてください。信頼済みユーザーの一覧にあなたのメールアドレスを追加すると、コンピューターがここに表示されます。</translation>
    </message>
    <message>
        <location filename="../app/chat/VLChatDialog.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Online</source>
        <extracomment>Chat - single dialog subtitle | [Qt] Server list - server status.</extracomment>
        <translation>オンライン</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Only a file on this computer can be read as a key: %1</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>鍵として読み込めるのはこのコンピューター上のファイルだけです: %1</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Only recommended for connections to Windows 10, Windows Server 2016, and later.</source>
        <extracomment>Autofit hint</extracomment>
        <translation>Windows 10、Windows Server 2016 以降への接続にのみ推奨します。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Only trusted users are allowed to log in.</source>
        <extracomment>[Common] VLP no auth types</extracomment>
        <translation>信頼済みユーザーだけがログインできます。</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Open</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - progress string</extracomment>
        <translation>開く</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Open %1</source>
        <extracomment>[qt] Main Window - menu item</extracomment>
        <translation>%1 を開く</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open in Explorer</source>
        <extracomment>[qt] File Manager - context menu item</extracomment>
        <translation>ファイルマネージャーで開く</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Open logs folder</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>ログフォルダーを開く</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Open recording file</source>
        <translation>録画ファイルを開く</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Open remote files</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>リモートのファイルを開く</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Operating system</source>
        <extracomment>VL settings host os</extracomment>
        <translation>オペレーティングシステム</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Optimize for Retina displays</source>
        <extracomment>[desktop] sound</extracomment>
        <translation>Retina ディスプレイに最適化する</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Other</source>
        <extracomment>VL settings server type - other</extracomment>
        <translation>その他</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Other - VNC</source>
        <extracomment>[qt] App Settings Dialog - combo box text</extracomment>
        <translation>その他 - VNC</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Other sessions:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>他のセッション:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Overflow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>オーバーフロー</translation>
    </message>
    <message>
        <location filename="../app/shell/VLDispatcher.cpp"/>
        <source>Overview</source>
        <extracomment>[Desktop] Hub Page Window - window title</extracomment>
        <translation>概要</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>PNG images</source>
        <extracomment>[Desktop] Screenshot - PNG filter</extracomment>
        <translation>PNG 画像</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>POS server</source>
        <extracomment>VL settings VLPPOS connection type</extracomment>
        <translation>POS サーバー</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Page loading status: [%d], [0x%x]</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>ページの読み込み状態: [%d]、[0x%x]</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Parse error</source>
        <extracomment>[Common] Invalid URL alert - error text</extracomment>
        <translation>解析エラー</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Passphrase</source>
        <extracomment>SSH Passphrase</extracomment>
        <translation>パスフレーズ</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Password</source>
        <extracomment>[Qt] Password Requester - label | SSH Password | Credential password | Password | VL settings apple password | VL settings ultra password | VL settings plain password | SSH auth type password or interactive | SSH password | RDP password | VL RDP TSG Password | [Common] Common credentials | VLP password | [Mobile] Server settings - text field name | [Qt] App Settings Dialog - combobox item</extracomment>
        <translation>パスワード</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Password is not set.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>パスワードが設定されていません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password is too weak.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>パスワードが弱すぎます。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>Password strength:</source>
        <extracomment>[qt] Master Password Editor - validator label; strength string follows</extracomment>
        <translation>パスワードの強度:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Password strength: </source>
        <extracomment>[qt] Keychain Password Dialog - label; strength string follows</extracomment>
        <translation>パスワードの強度: </translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Password:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label | [qt] Keychain Password Dialog - label</extracomment>
        <translation>パスワード:</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>Passwords &amp; key presses</source>
        <extracomment>Apple encrypt mode passwords and key presses</extracomment>
        <translation>パスワードとキー入力</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>Passwords do not match.</source>
        <extracomment>[qt] Keychain Password Editor - label</extracomment>
        <translation>パスワードが一致しません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Paste, drop, or import the private key.</source>
        <extracomment>[Qt] SSH Key Dialog - label</extracomment>
        <translation>秘密鍵を貼り付けるか、ドロップするか、インポートしてください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Performance</source>
        <extracomment>VL RDP performance section header | RDP section perf | VL RDP performance</extracomment>
        <translation>パフォーマンス</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Play on computer</source>
        <extracomment>RDP sound play on computer</extracomment>
        <translation>コンピューターで再生</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Play recording...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>録画を再生…</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Port</source>
        <extracomment>SSH Port | VL settings vnc server port | VL settings rdp server port | SSH port | VL RDP TSG Port | VLP port</extracomment>
        <translation>ポート</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowEntryEditor.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Port:</source>
        <extracomment>[qt] Entry editor - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>ポート:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Preferences</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>設定</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Preferences...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>設定…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Preferred encodings</source>
        <extracomment>VL settings encodings</extracomment>
        <translation>優先するエンコーディング</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Preparing</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>準備中</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Previous page</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip</extracomment>
        <translation>前のページ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key</source>
        <extracomment>SSH private key</extracomment>
        <translation>秘密鍵</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Private key passphrase</source>
        <extracomment>SSH public key passphrase</extracomment>
        <translation>秘密鍵のパスフレーズ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key passphrase:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>秘密鍵のパスフレーズ:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Private key:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>秘密鍵:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Proceed</source>
        <extracomment>[Qt] File Manager - button</extracomment>
        <translation>続行</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH key passphrase...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH 鍵のパスフレーズで続行しています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>Proceeding with SSH password...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH パスワードで続行しています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Proceeding with session selection...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>セッションの選択で続行しています…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Program</source>
        <extracomment>VL RDP remote app program</extracomment>
        <translation>プログラム</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Protocol</source>
        <extracomment>Direct VUNE protocol selection</extracomment>
        <translation>プロトコル</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Protocols</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>プロトコル</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy connection error. Please make sure your proxy configuration is correct.</source>
        <extracomment>[common] proxy error</extracomment>
        <translation>プロキシの接続エラーです。プロキシの設定が正しいか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Proxy error</source>
        <extracomment>Cloud state</extracomment>
        <translation>プロキシのエラー</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Proxy error. Verify that you entered the correct %1 gateway URL and your proxy settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>プロキシのエラーです。%1 ゲートウェイの URL が正しく、プロキシの設定が有効か確認してください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy settings</source>
        <extracomment>[qt] Proxy Settings Editor - title</extracomment>
        <translation>プロキシの設定</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>Proxy type:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>プロキシの種類:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Proxy:</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>プロキシ:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: authentication is required</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>プロキシ: 認証が必要です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: connection failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>プロキシ: 接続に失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string | [Common] Error description</extracomment>
        <translation>プロキシ: 無効な認証の種類</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid response</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>プロキシ: 無効な応答</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Proxy: invalid username or password</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>プロキシ: ユーザー名またはパスワードが無効です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Proxy: wrong user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>プロキシ: ユーザー名またはパスワードが間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Public key</source>
        <extracomment>SSH auth type public key | [Qt] App Settings Dialog - combobox item</extracomment>
        <translation>公開鍵</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality</source>
        <extracomment>VLP quality</extracomment>
        <translation>品質</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Quality level</source>
        <extracomment>VL settings apple quality level</extracomment>
        <translation>品質レベル</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Quick Look</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>クイックルック</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Quit</source>
        <extracomment>[Qt] Master Password - button</extracomment>
        <translation>終了</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Quit %1</source>
        <extracomment>[Qt] Main Window - menu item | [qt] Tray Menu - menu item</extracomment>
        <translation>%1 を終了</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: application is not in the allowed list</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: アプリケーションが許可リストにありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAIL: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>RAIL: ファイルが見つかりません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote application could not be started</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: リモートアプリケーションを起動できませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RAIL: the remote session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RAIL: リモートセッションがロックされています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RAP access denied. Verify that the RD gateway resource authorization policy is correct.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>RAP アクセスが拒否されました。RD ゲートウェイのリソース承認ポリシーが正しいか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RD gateway</source>
        <extracomment>RD Gateway section | VL settings section RD gateway | RD gateway tunnel</extracomment>
        <translation>RD ゲートウェイ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway RPC error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>RD ゲートウェイの RPC エラーです。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway authentication failed.</source>
        <extracomment>[RDP] gateway error</extracomment>
        <translation>RD ゲートウェイの認証に失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway error: </source>
        <translation>RD ゲートウェイのエラー: </translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RD gateway internal error</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>RD ゲートウェイの内部エラー</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>RD gateways</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>RD ゲートウェイ</translation>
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
        <translation>RDP 認証</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>RDP Certificate</source>
        <extracomment>[qt] Init Dialog - windows title</extracomment>
        <translation>RDP 証明書</translation>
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
        <translation>RD ゲートウェイの認証</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>RDP TLS connection error. Check if the credentials are valid.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] RDP connection error code</extracomment>
        <translation>RDP の TLS 接続エラーです。認証情報が有効か確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>RDP 認証</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>RDP authentication parameters</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>RDP 認証のパラメーター</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>RDP port</source>
        <extracomment>Subnet scanner RDP port</extracomment>
        <translation>RDP ポート</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>RDP settings</source>
        <extracomment>VL settings section RDP settings | [iOS] rdp settings item in settings</extracomment>
        <translation>RDP の設定</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>RDP transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>RDP トランスポート: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: another session of the user is being replaced</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: ユーザーの別のセッションを置き換えています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: licensing with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーとのライセンス認証に失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: no credentials were given</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: 認証情報が指定されていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: standard RDP security failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: 標準 RDP セキュリティに失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the TLS handshake with the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーとの TLS ハンドシェイクに失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection did not become active in time</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: 接続が時間内にアクティブになりませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the connection to the server failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーへの接続に失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the logon failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: ログオンに失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the password must be changed before logging on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: ログオンの前にパスワードの変更が必要です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the request is not supported by this connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: この接続は要求をサポートしていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the security protocol the server chose is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが選んだセキュリティプロトコルはサポートされていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server announced a remote application window larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが表示できないほど大きなリモートアプリケーションのウィンドウを通知しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server created a graphics surface larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが表示できないほど大きなグラフィックサーフェスを作成しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server ended the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが接続を終了しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server offers to reconnect to an existing session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが既存のセッションへの再接続を提案しています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the conference (MCS connect)</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが会議を拒否しました (MCS connect)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the requested security protocols</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが要求したセキュリティプロトコルを拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused the user name or password</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーがユーザー名またはパスワードを拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to disconnect the other session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが別のセッションの切断を拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server refused to join a channel</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーがチャネルへの参加を拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server reported an error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーがエラーを報告しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a logon warning</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーがログオンの警告を送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent a malformed or truncated message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが不正または不完全なメッセージを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server sent an unknown logon notice</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーが不明なログオン通知を送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the server&apos;s certificate was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: サーバーの証明書が受け入れられませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session continues</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: セッションは継続しています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is ending</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: セッションを終了しています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the session is not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: セッションは接続されていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RDP: the user has no permission to log on</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RDP: ユーザーにログオンの権限がありません</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>REC: %K</source>
        <extracomment>[qt] Viewer - recording indicator; recorded time</extracomment>
        <translation>録画: %K</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: address resolve error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: アドレス解決のエラー</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: auth failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 認証に失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 接続エラー</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: connection timeout error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 接続のタイムアウト</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: extended security error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 拡張セキュリティのエラー</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: management application is open</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 管理アプリケーションが開いています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version string invalid</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 無効なプロトコルバージョン文字列</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: protocol version unsupported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サポートされていないプロトコルバージョン</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server asks for an unsupported authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: AMT サーバーがサポートされていない認証方式を要求しています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server is busy with another client</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: AMT サーバーは別のクライアントの処理中です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the AMT server&apos;s audit log is full or locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: AMT サーバーの監査ログがいっぱいか、ロックされています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the address is this computer&apos;s own screen</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: このアドレスはこのコンピューター自身の画面です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection is being made again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 接続をやり直しています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection leads back to this computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 接続先がこのコンピューター自身です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection needs an answer from the user and cannot be made again by itself</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 接続にはユーザーの応答が必要なため、自動ではやり直せません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the connection was idle for too long</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 接続が長時間アイドル状態でした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential could not be used</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 保存された認証情報を使用できませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the saved credential fits no security type the server offers</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: 保存された認証情報はサーバーが提供するどのセキュリティの種類にも合いません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server asks for the password without encryption, which this entry does not allow</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーが暗号化なしでパスワードを要求しましたが、このエントリーでは許可されていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server declined the request</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーが要求を拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server does not offer a security type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: この接続で使えるセキュリティの種類をサーバーが提供していません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server has too many connections</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーの接続数が多すぎます</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server offers no VeNCrypt type this connection can use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: この接続で使える VeNCrypt の種類をサーバーが提供していません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the authentication</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーが認証を拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server refused the secure connection type the client chose</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: クライアントが選んだ安全な接続の種類をサーバーが拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a colour map, which the client does not support</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーがクライアントの対応していないカラーマップを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent a message the client does not understand</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーがクライアントの理解できないメッセージを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent an encoding that was not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーが提示されていないエンコーディングを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server sent data that cannot be right</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーがありえないデータを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s VeNCrypt version is not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーの VeNCrypt バージョンはサポートされていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s certificate is not trusted, and it was not accepted</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーの証明書は信頼されておらず、受け入れられませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the server&apos;s screen is larger than this connection allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: サーバーの画面がこの接続で許可される大きさを超えています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer closed the connection</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: リモートコンピューターのユーザーが接続を閉じました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>RFBClient: the user at the remote computer did not answer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>RFBClient: リモートコンピューターのユーザーが応答しませんでした</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Rate in/out:</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>送受信レート:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Raw</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Raw keys with all shortcuts</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>すべてのショートカットを含む Raw キー</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Raw, all shortcuts</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>Raw、すべてのショートカット</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Read file</source>
        <extracomment>[Qt] SSH Key Dialog - button</extracomment>
        <translation>ファイルを読み込む</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Ready</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>準備完了</translation>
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
        <translation>受信</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Receive clipboard</source>
        <extracomment>[iOS] recv cb action | [ClipboardAlert] button</extracomment>
        <translation>クリップボードを受信</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Received</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>受信済み</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Receiving clipboard...</source>
        <translation>クリップボードを受信しています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving screen</source>
        <translation>画面を受信中</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Receiving screen...</source>
        <extracomment>[Desktop] Init Dialog - label</extracomment>
        <translation>画面を受信しています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Receiving: %d %%...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>受信中: %d%%…</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Recent connections</source>
        <extracomment>Main Window - menu item</extracomment>
        <translation>最近の接続</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Reconnect</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>再接続</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reconnect automatically:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>自動的に再接続:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLInitDialogController.cpp"/>
        <source>Reconnecting</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>再接続中</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <location filename="../ui/VLQtViewerReconnect.cpp"/>
        <source>Reconnecting...</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] Viewer - reconnect screen</extracomment>
        <translation>再接続しています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Record</source>
        <extracomment>[Desktop] Recording save panel - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>録画</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect files</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>ファイルをリダイレクト</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirect printers</source>
        <extracomment>VL RDP redirect printers</extracomment>
        <translation>プリンターをリダイレクト</translation>
    </message>
    <message>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Redirect sound</source>
        <extracomment>[iOS] Redirect Sound</extracomment>
        <translation>サウンドをリダイレクト</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Redirected folder</source>
        <extracomment>VL RDP redirect files</extracomment>
        <translation>リダイレクトするフォルダー</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Refresh</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>更新</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Reload</source>
        <extracomment>[qt] File Manager - menu item | [qt] File Manager - tooltip</extracomment>
        <translation>再読み込み</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Reload page</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>ページを再読み込み</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Remind me later</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>後で通知</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Remote</source>
        <extracomment>[qt] App Settings Dialog - column header</extracomment>
        <translation>リモート</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remote Desktop files (*.rdp)</source>
        <translation>リモートデスクトップファイル (*.rdp)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Remote Quick Look</source>
        <extracomment>[qt] File Transfer - dialog title</extracomment>
        <translation>リモートのクイックルック</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageQC.cpp"/>
        <source>Remote control</source>
        <extracomment>[qt] Main Window - radio button</extracomment>
        <translation>リモートコントロール</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Remote user</source>
        <extracomment>[qt] Session Selector - user name</extracomment>
        <translation>リモートユーザー</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Remote workload credentials</source>
        <extracomment>VLP auth system logon</extracomment>
        <translation>リモートワークロードの認証情報</translation>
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
        <translation>RemoteFX モード</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow | [Qt] App Settings Dialog - button | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>削除</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove RD gateway</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>RD ゲートウェイを削除</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove SSH tunnel</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>SSH トンネルを削除</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer</source>
        <translation>コンピューターを削除</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computer from %K</source>
        <translation>%K からコンピューターを削除</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers</source>
        <translation>コンピューターを削除</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from %K</source>
        <translation>%K からコンピューターを削除</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove computers from local storage or %K</source>
        <translation>ローカルストレージまたは %K からコンピューターを削除</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Remove credentials</source>
        <extracomment>[Qt] App Settings Dialog - message box title</extracomment>
        <translation>認証情報を削除</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove from %K</source>
        <translation>%K から削除</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from console</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>コンソールから削除</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Remove from group</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>グループから外す</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove group</source>
        <translation>グループを削除</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Remove scanner</source>
        <translation>スキャナーを削除</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Remove selected server</source>
        <extracomment>[Qt] MultiViewer Toolbar - tooltip</extracomment>
        <translation>選択したサーバーを削除</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename</source>
        <extracomment>[qt] File Manager - menu item | [Desktop] FT Task - name</extracomment>
        <translation>名前を変更</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListViewController.cpp"/>
        <source>Rename group</source>
        <extracomment>[Qt] Rename Group Dialog - title</extracomment>
        <translation>グループ名を変更</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Rename group...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>グループ名を変更…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename local</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>ローカルで名前を変更</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <source>Rename...</source>
        <extracomment>[qt] Rename - scanner context menu</extracomment>
        <translation>名前を変更…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename:</source>
        <extracomment>[Desktop] FT Task - event; path follows</extracomment>
        <translation>名前の変更:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>名前の変更: キャンセルしました</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>名前の変更: 完了</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>Rename: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>名前の変更: エラー: %s</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Reports</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>レポート</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>Require authentication</source>
        <extracomment>[qt] API Settings Editor - checkbox</extracomment>
        <translation>認証を要求する</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset all</source>
        <translation>すべてリセット</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>Reset password</source>
        <extracomment>[Qt] Master Password - title</extracomment>
        <translation>パスワードをリセット</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Reset stored passwords</source>
        <extracomment>[Qt] App Settings Dialog - Message box title</extracomment>
        <translation>保存されたパスワードをリセット</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Reset to defaults</source>
        <extracomment>[qt] App Settings Dialog - button</extracomment>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Resolution: %dx%d</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>解像度: %dx%d</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Restarting playback...</source>
        <extracomment>Restarting playback...</extracomment>
        <translation>再生を再開しています…</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>Retrieving information about latest update...</source>
        <extracomment>[Common] Updater - label</extracomment>
        <translation>最新のアップデート情報を取得中...</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Retry</source>
        <extracomment>[qt] Init Dialog - button</extracomment>
        <translation>再試行</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>Revert</source>
        <extracomment>[qt] Keymap Editor - button</extracomment>
        <translation>元に戻す</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLModifierMappingsDialog.cpp"/>
        <source>Right %1:</source>
        <extracomment>[qt] Modifier Mappings Dialog - label</extracomment>
        <translation>右 %1:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>実行中</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>Running (%llu remaining)</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>実行中 (残り %llu)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Russian</source>
        <extracomment>Russian keyboard layout</extracomment>
        <translation>ロシア語</translation>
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
        <translation>SSH 秘密鍵</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLSSHRequestAdapter.cpp"/>
        <source>SSH authentication</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>SSH 認証</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH authentication failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH 認証に失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH channel request denied</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH チャネル要求が拒否されました</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH に失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH key exchange failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH 鍵交換に失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSH negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH ネゴシエーションに失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>SSH port</source>
        <extracomment>Subnet scanner SSH port</extracomment>
        <translation>SSH ポート</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>SSH server</source>
        <extracomment>SSH Server section</extracomment>
        <translation>SSH サーバー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>SSH tunnel</source>
        <extracomment>SSH tunnel | SSH section</extracomment>
        <translation>SSH トンネル</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>SSH tunnel </source>
        <extracomment>SSH section</extracomment>
        <translation>SSH トンネル </translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>SSH tunnels</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>SSH トンネル</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: 認証に失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: authentication method not offered</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: 認証方式が提供されていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: 失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: file not found</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: ファイルが見つかりません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: ネゴシエーションに失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>SSH: private key not set</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>SSH: 秘密鍵が設定されていません</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>SSL error</source>
        <extracomment>Cloud state</extracomment>
        <translation>SSL エラー</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>SSL error. Verify that you entered the correct %1 gateway URL.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>SSL エラーです。%1 ゲートウェイの URL が正しいか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>SSL/TLS negotiation failed.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSL/TLS ネゴシエーションに失敗しました。</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save</source>
        <extracomment>[Qt] Save button in server settings</extracomment>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorSheet.cpp"/>
        <source>Save and continue</source>
        <extracomment>[Qt] Save and Continue button in server settings</extracomment>
        <translation>保存して続行</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <source>Save credentials</source>
        <extracomment>[qt] Password Requester - switch | [qt] RDP Password Requester - switch</extracomment>
        <translation>認証情報を保存</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Save password</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>パスワードを保存</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save recording</source>
        <extracomment>[Desktop] Recording save panel - title | [Desktop] Recording error - panel title</extracomment>
        <translation>録画を保存</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <source>Save screenshot</source>
        <extracomment>[Desktop] Viewer Toolbar - screenshot save dialog</extracomment>
        <translation>スクリーンショットを保存</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/VLQtViewerScaleBar.cpp"/>
        <source>Scale</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>拡大縮小</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan RDP</source>
        <extracomment>Subnet scanner scan RDP</extracomment>
        <translation>RDP をスキャン</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan SSH</source>
        <extracomment>Subnet scanner scan SSH</extracomment>
        <translation>SSH をスキャン</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scan VNC</source>
        <extracomment>Subnet scanner scan VNC</extracomment>
        <translation>VNC をスキャン</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scan parameters</source>
        <extracomment>Scanner settings parameters section header</extracomment>
        <translation>スキャンのパラメーター</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanner settings</source>
        <extracomment>Scanner settings section header</extracomment>
        <translation>スキャナーの設定</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>Scanning...</source>
        <extracomment>Other scanners in progress</extracomment>
        <translation>スキャンしています…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Screen Sharing</source>
        <extracomment>VL settings server type - apple</extracomment>
        <translation>画面共有</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Screen Sharing files (*.vncloc)</source>
        <translation>画面共有ファイル (*.vncloc)</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnection.cpp"/>
        <source>Screen locked by %K</source>
        <extracomment>Curtain message</extracomment>
        <translation>%K により画面がロックされています</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionRecording.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Screenshot</source>
        <extracomment>[Desktop] Screenshot - default filename | [qt] Viewer - toolbar</extracomment>
        <translation>スクリーンショット</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Scroll sensitivity</source>
        <extracomment>[iOS] mouse scroll sensitivity</extracomment>
        <translation>スクロールの感度</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Search servers</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>サーバーを検索</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Security</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>セキュリティ</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>選択</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select a key file</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>鍵ファイルを選択</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLSSHKeyDialog.cpp"/>
        <source>Select a private key file</source>
        <extracomment>[Qt] SSH Key Dialog - dialog title</extracomment>
        <translation>秘密鍵ファイルを選択</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>Select a private key file.</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>秘密鍵ファイルを選択してください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <location filename="../ui/mainwindow/VLServerListTableView.cpp"/>
        <source>Select all</source>
        <extracomment>[Qt] Main Window - menu item | [Qt] Select All - server context menu</extracomment>
        <translation>すべて選択</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Select either SSH tunnel or RD gateway</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>SSH トンネルか RD ゲートウェイのどちらかを選択</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select file save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>ファイルの保存先を選択</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Select private key file</source>
        <extracomment>SSH private key content prompt</extracomment>
        <translation>秘密鍵ファイルを選択</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>Select redirected folder</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>リダイレクトするフォルダーを選択</translation>
    </message>
    <message>
        <location filename="../vune/files/VLFileContractLinux.cpp"/>
        <source>Select save destination</source>
        <extracomment>TVPC file download error on clipboard paste dialog</extracomment>
        <translation>保存先を選択</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Select security type.</source>
        <extracomment>Kiosk vnc password error</extracomment>
        <translation>セキュリティの種類を選択してください。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Select session</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>セッションを選択</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Selected: %d</source>
        <extracomment>[qt] Actions panel - label</extracomment>
        <translation>選択数: %d</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Send</source>
        <extracomment>[qt] File Manager - tooltip | [Desktop] FT Task - progress string</extracomment>
        <translation>送信</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>クリップボードを送信</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Ctrl+Alt+Del</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>Ctrl+Alt+Del を送信</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Send Force Quit</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>強制終了を送信</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Send clipboard</source>
        <extracomment>[iOS] send cb action</extracomment>
        <translation>クリップボードを送信</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Send feedback...</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>フィードバックを送信…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Send keyboard events:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>キーボードイベントを送信:</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>Send message</source>
        <extracomment>[Qt] Chat - button</extracomment>
        <translation>メッセージを送信</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Send selected</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>選択項目を送信</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Send to remote computer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>リモートコンピューターに送信</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>Sending clipboard...</source>
        <translation>クリップボードを送信しています…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Sends the raw codes of the pressed keys that work depending on the remote keyboard layout, and also sends all system shortcuts to the remote computer.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>押したキーの Raw コードを送信します。その働きはリモートのキーボードレイアウトによって変わります。また、すべてのシステムショートカットもリモートコンピューターに送信します。</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Sent</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>送信済み</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Server error</source>
        <extracomment>Cloud state</extracomment>
        <translation>サーバーエラー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Server error. Please try connecting again.</source>
        <extracomment>[common] server reporting error</extracomment>
        <translation>サーバーエラーです。もう一度接続してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Server name</source>
        <extracomment>VL settings name placeholder</extracomment>
        <translation>サーバー名</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Server scaling</source>
        <extracomment>VL settings server scaling | [mobile] Server settings - bool field name | [iOS] Server Scaling</extracomment>
        <translation>サーバー側の拡大縮小</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: already running</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>サービス: 既に実行中です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: does not exist</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>サービス: 存在しません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: exists</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>サービス: 既に存在します</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Service: marked for delete</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>サービス: 削除の対象としてマークされています</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Session on display:</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>ディスプレイのセッション:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Set</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>設定済み</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Set master password</source>
        <extracomment>[Qt] App Settings - button</extracomment>
        <translation>マスターパスワードを設定</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Settings</source>
        <extracomment>VL settings VNC settings section | RDP section settings | VL settings VLP params section | [Mobile] Server settings - section name | [mobile] RDP section settings | Scanner settings section header | [Qt] Multiviewer Toolbar - settings pulldown | [Qt] Multiviewer settings dialog - title</extracomment>
        <translation>設定</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Settings which affect the performance of your RDP connection</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>RDP 接続のパフォーマンスに影響する設定</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Share control with user</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>ユーザーとコントロールを共有</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLSessionSelectRequesters.cpp"/>
        <source>Share the display with %1 and see all actions.</source>
        <extracomment>[qt] Session Selector - hint; %1 - remote user</extracomment>
        <translation>%1 とディスプレイを共有し、すべての操作を見ます。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares</source>
        <extracomment>[Desktop] FT Task - name</extracomment>
        <translation>共有</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: canceled</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>共有: キャンセルしました</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: done (got %d).</source>
        <extracomment>[Desktop] FT Task - event; count</extracomment>
        <translation>共有: 完了 (取得数: %d)。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: error:</source>
        <extracomment>[Desktop] FT Task - event; error follows</extracomment>
        <translation>共有: エラー:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSharesTask.cpp"/>
        <source>Shares: loading...</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>共有: 読み込んでいます…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Sharp</source>
        <extracomment>VLP sharp quality</extracomment>
        <translation>シャープ</translation>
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
        <translation>ショートカットをリモートコンピューターに送信しました。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show OS column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>OS 列を表示</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Protocols column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>プロトコル列を表示</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show Username column</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>ユーザー名列を表示</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show chat window when new message arrives</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>新しいメッセージが届いたらチャットウィンドウを表示する</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show computer information</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>コンピューター情報を表示</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>Show computer list</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>コンピューター一覧を表示</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show computer list at startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>起動時にコンピューター一覧を表示する</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Show connection info</source>
        <extracomment>[iOS] show connection info</extracomment>
        <translation>接続情報を表示</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Show group panel</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>グループパネルを表示</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Show hidden files</source>
        <extracomment>[qt] File Manager - menu item</extracomment>
        <translation>隠しファイルを表示</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Show icon in tray</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>トレイにアイコンを表示する</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Show keyboard toolbar</source>
        <extracomment>[Kiosk] droid keyboard toolbar | [Kiosk] ios keyboard toolbar</extracomment>
        <translation>キーボードツールバーを表示</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Show password</source>
        <extracomment>[qt] Password Requester - show password | [qt] RDP Password Requester - show password | [Qt] Password Requester - show password</extracomment>
        <translation>パスワードを表示</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Show user icon</source>
        <extracomment>[Qt] Multiviewer settings dialog - checkbox</extracomment>
        <translation>ユーザーアイコンを表示</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Sign in</source>
        <extracomment>[qt] Main Window - label</extracomment>
        <translation>サインイン</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Sign in to your Torvane Cloud account first.</source>
        <extracomment>Cloud not logged in</extracomment>
        <translation>先に Torvane Cloud アカウントにサインインしてください。</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan</source>
        <extracomment>linea barcode single scan</extracomment>
        <translation>シングルスキャン</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <source>Single scan release</source>
        <extracomment>linea barcode single scan release</extracomment>
        <translation>シングルスキャン (リリース時)</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXModel.cpp"/>
        <source>Size</source>
        <extracomment>[qt] File Manager - table header</extracomment>
        <translation>サイズ</translation>
    </message>
    <message>
        <location filename="../ui/VLMVAuthDialogController.cpp"/>
        <source>Skip</source>
        <extracomment>[qt] auth dialog - button</extracomment>
        <translation>スキップ</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Skip this version</source>
        <extracomment>[qt] Updater - button</extracomment>
        <translation>このバージョンをスキップ</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Slideshow page delay:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>スライドショーの間隔:</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerConnectionLiveSettings.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Smart</source>
        <extracomment>[Desktop] Viewer - keyboard mode</extracomment>
        <translation>スマート</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Smart keyboard</source>
        <extracomment>[qt] App Settings - radio button</extracomment>
        <translation>スマートキーボード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Smooth</source>
        <extracomment>VLP smooth quality</extracomment>
        <translation>スムーズ</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Address in use</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: アドレスは使用中です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: 空です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: Host is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: ホストがダウンしています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: In progress</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: 処理中です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: address not available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: アドレスを利用できません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: broken pipe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: パイプが切断されました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: connection refused</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: 接続が拒否されました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: host unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: ホストに到達できません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network is down</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: ネットワークがダウンしています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: network unreachable</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: ネットワークに到達できません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: not connected</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: 接続されていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: operation not supported</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: サポートされていない操作です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Socket: reset by peer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ソケット: 相手によってリセットされました</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Software keyboard</source>
        <extracomment>VL settings droid keyboard type software</extracomment>
        <translation>ソフトウェアキーボード</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by OS</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>OS で並べ替え</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by address</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>アドレスで並べ替え</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by name</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>名前で並べ替え</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by online status</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>オンライン状態で並べ替え</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Sort by protocols</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>プロトコルで並べ替え</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Spanish</source>
        <extracomment>Spanish keyboard layout</extracomment>
        <translation>スペイン語</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>Specify the &apos;byName&apos; parameter.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>「byName」パラメーターを指定してください。</translation>
    </message>
    <message>
        <location filename="../model/entries/VLPSettings.cpp"/>
        <source>Splitted %dx%d</source>
        <extracomment>VLP display selector</extracomment>
        <translation>分割 %dx%d</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Start %K at system startup</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>システムの起動時に %K を起動する</translation>
    </message>
    <message>
        <location filename="../vune/clipboard/VLPClipboardClient.cpp"/>
        <source>Start Transfer</source>
        <extracomment>[ClipboardAlert] button</extracomment>
        <translation>転送を開始</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Start address</source>
        <extracomment>Network range scanner IP address start</extracomment>
        <translation>開始アドレス</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLServerAction.cpp"/>
        <source>Start apps</source>
        <extracomment>[Desktop] Server actions - action name; protocol name may follow</extracomment>
        <translation>アプリを起動</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Start slideshow</source>
        <extracomment>[Qt] Multiviewer Toolbar - tooltip | [Qt] Viewer Toolbar - button</extracomment>
        <translation>スライドショーを開始</translation>
    </message>
    <message>
        <location filename="../vune/VLRemoteConnectionVLP.cpp"/>
        <source>Starting recording...</source>
        <extracomment>[common] start record message in viewer</extracomment>
        <translation>録画を開始しています…</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Starting...</source>
        <extracomment>FT Window - session status</extracomment>
        <translation>起動しています…</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>Startup</source>
        <extracomment>VL RDP startup section header</extracomment>
        <translation>起動</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>Startup and console options are only available on Windows Server.</source>
        <extracomment>[Mobile] Server settings - RDP Startup comment | RDP Startup comment</extracomment>
        <translation>起動とコンソールのオプションは Windows Server でのみ使用できます。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Startup program</source>
        <extracomment>RDP alternate shell</extracomment>
        <translation>起動時のプログラム</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats:</source>
        <extracomment>[Desktop] FT Task - event; path follows | [Desktop] FT Task - event; path and stats follows</extracomment>
        <translation>統計:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: %llu items</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>統計: %llu 項目</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: canceled.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>統計: キャンセルしました。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: done</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>統計: 完了</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>Stats: error:</source>
        <extracomment>[Desktop] FT Task - event; path and error follows</extracomment>
        <translation>統計: エラー:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Status</source>
        <extracomment>[qt] Computer List Table Mode - header</extracomment>
        <translation>状態</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <location filename="../ui/mainwindow/VLGroupListTableView.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stop</source>
        <extracomment>[qt] Refresh - scanner context menu | [qt] Main Window - context menu item</extracomment>
        <translation>停止</translation>
    </message>
    <message>
        <location filename="../ui/VLMVRendererView.cpp"/>
        <source>Stop slideshow</source>
        <extracomment>[Qt] Viewer Toolbar - button</extracomment>
        <translation>スライドショーを停止</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Store computers:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>コンピューターの保存先:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Store thumbnail</source>
        <extracomment>Store screen thumbnail</extracomment>
        <translation>サムネイルを保存</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScanner.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Stored</source>
        <extracomment>Scanner type title | [Qt] Main Window - label</extracomment>
        <translation>保存済み</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Stored passwords:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>保存されたパスワード:</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Support page</source>
        <extracomment>[qt] Main Window - url name in error message; contact us at Torvane forum</extracomment>
        <translation>サポートページ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Suspend connection</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>接続を一時停止</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Swedish</source>
        <extracomment>Swedish keyboard layout</extracomment>
        <translation>スウェーデン語</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Sync</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>同期</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Sync Clipboard</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>クリップボードを同期</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize clipboard</source>
        <extracomment>Enable clipboard autosync option</extracomment>
        <translation>クリップボードを同期</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Synchronize while charging</source>
        <extracomment>[Kiosk] linea usb passthrough sync</extracomment>
        <translation>充電中に同期する</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Synchronizing...</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>同期しています…</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>System proxy</source>
        <extracomment>[qt] App Settings Dialog - radio button</extracomment>
        <translation>システムのプロキシ</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>System:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>システム:</translation>
    </message>
    <message>
        <location filename="../vnc/RFBConnection.cpp"/>
        <source>TLS to the relay</source>
        <extracomment>Connection info: encryption</extracomment>
        <translation>リレーまでの TLS</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: certificate name mismatch</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: 証明書の名前が一致しません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: invalid certificate chain</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: 無効な証明書チェーン</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: negotiation failed</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: ネゴシエーションに失敗しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>TLS: self-signed certificate</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>TLS: 自己署名証明書</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>Table</source>
        <extracomment>[Qt] Main Window - menu item</extracomment>
        <translation>テーブル</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Take complete control</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>完全なコントロールを取得</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Take screenshot</source>
        <extracomment>[iOS] take screenshot button</extracomment>
        <translation>スクリーンショットを撮る</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Tap with three fingers to exit</source>
        <extracomment>[Kiosk] three finger tap to exit option</extracomment>
        <translation>3 本の指でタップして終了</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Tasks</source>
        <extracomment>[qt] File Transfer - tab label</extracomment>
        <translation>タスク</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <source>The HTTP API settings could not be stored.</source>
        <extracomment>[qt] API Settings Editor - message</extracomment>
        <translation>HTTP API の設定を保存できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RD gateway cannot connect to the target server. Check the server hostname and port.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>RD ゲートウェイが接続先のサーバーに接続できません。サーバーのホスト名とポートを確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server did not accept the connection&apos;s settings.</source>
        <extracomment>RDP MCS connect failed</extracomment>
        <translation>RDP サーバーが接続の設定を受け入れませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a channel of the connection.</source>
        <extracomment>RDP channel join failed</extracomment>
        <translation>RDP サーバーが接続のチャネルを拒否しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server refused a request of the connection.</source>
        <extracomment>RDP unsupported request</extracomment>
        <translation>RDP サーバーが接続の要求を拒否しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server requires a security type the viewer does not support.</source>
        <extracomment>RDP unsupported security</extracomment>
        <translation>RDP サーバーがビューアーでサポートされていないセキュリティの種類を要求しています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server sent data that could not be read.</source>
        <extracomment>RDP protocol error</extracomment>
        <translation>RDP サーバーから読み取れないデータが送信されました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The RDP server&apos;s certificate was rejected.</source>
        <extracomment>RDP certificate rejected</extracomment>
        <translation>RDP サーバーの証明書が拒否されました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH password of the selected user has expired.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>選択したユーザーの SSH パスワードは有効期限が切れています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key file cannot be found or decrypted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH 秘密鍵ファイルが見つからないか、復号できません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH private key is not set.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH 秘密鍵が設定されていません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server cannot establish a connection to the destination host.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH サーバーが接続先ホストとの接続を確立できません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The SSH server does not support the selected authentication.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>SSH サーバーは選択した認証をサポートしていません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The TLS connection to the RDP server failed.</source>
        <extracomment>RDP TLS failed</extracomment>
        <translation>RDP サーバーへの TLS 接続に失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud computer ID is incorrect.</source>
        <extracomment>[GS] wrong computer id</extracomment>
        <translation>Torvane Cloud のコンピューター ID が正しくありません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The Torvane Cloud relay sent data that could not be read. Please try again later.</source>
        <extracomment>VLP bad relay message</extracomment>
        <translation>Torvane Cloud のリレーから読み取れないデータが送信されました。しばらくしてから再試行してください。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The URL may not change the address or the credentials of a stored server.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>URL で保存済みサーバーのアドレスや認証情報を変更することはできません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server announced a screen too large to show.</source>
        <extracomment>RFB framebuffer too large</extracomment>
        <translation>VNC サーバーが表示できないほど大きい画面を通知しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server refused the security type the viewer chose.</source>
        <extracomment>RFB VeNCrypt subtype refused</extracomment>
        <translation>VNC サーバーがビューアーの選択したセキュリティの種類を拒否しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server returned invalid data. If the problem persists, disable server scaling.</source>
        <extracomment>[Common] Error description - Apple sent us wrong FB size</extracomment>
        <translation>VNC サーバーが無効なデータを返しました。問題が続く場合は、サーバー側の拡大縮小を無効にしてください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sends the password only unencrypted, which the connection&apos;s settings do not allow.</source>
        <extracomment>RFB unencrypted password refused</extracomment>
        <translation>VNC サーバーはパスワードを暗号化せずにしか送信しませんが、接続の設定ではそれが許可されていません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a color map, which the viewer does not support.</source>
        <extracomment>RFB color map</extracomment>
        <translation>VNC サーバーがビューアーでサポートされていないカラーマップを送信しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The VNC server sent a message the viewer does not know.</source>
        <extracomment>RFB unknown message</extracomment>
        <translation>VNC サーバーがビューアーの知らないメッセージを送信しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is disabled.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>アカウントは無効になっています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The account is locked.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>アカウントはロックされています。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The active session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>サーバーのアクティブセッションの制限時間が経過しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The audit log is full or locked.</source>
        <extracomment>[Common] Error description - auth fail (AMT audit log failure)</extracomment>
        <translation>監査ログが一杯か、ロックされています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The authentication was cancelled.</source>
        <extracomment>RDP authentication cancelled</extracomment>
        <translation>認証がキャンセルされました。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; cannot be verified back to the root certificate. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>ホスト「%1」の証明書をルート証明書まで検証できません。続行しますか?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRDPRequestAdapter.cpp"/>
        <source>The certificate for host &apos;%1&apos; has changed since it was last accepted. Someone may be intercepting the connection. Do you want to continue?</source>
        <extracomment>[qt] Init Dialog - label</extracomment>
        <translation>ホスト「%1」の証明書が、前回受け入れたときから変わっています。接続が傍受されている可能性があります。続行しますか?</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <source>The certificate of this server could not be verified.</source>
        <extracomment>[qt] Init Dialog - certificate</extracomment>
        <translation>このサーバーの証明書を検証できませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>The changes could not be saved.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>変更を保存できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The client is busy.</source>
        <extracomment>[Common] Error description - auth fail (AMT client busy)</extracomment>
        <translation>クライアントはビジー状態です。</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The clipboard could not be sent.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>クリップボードを送信できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The computer is turned off or is not connected to the Internet.</source>
        <extracomment>[GS] target machine offline</extracomment>
        <translation>コンピューターの電源が切れているか、インターネットに接続されていません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server failed.</source>
        <extracomment>RDP transport failed</extracomment>
        <translation>RDP サーバーへの接続に失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection to the RDP server is not established.</source>
        <extracomment>RDP not connected</extracomment>
        <translation>RDP サーバーへの接続が確立されていません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection token has expired. Please try again.</source>
        <extracomment>[GS] one-time connect token has expired</extracomment>
        <translation>接続トークンの有効期限が切れました。もう一度試してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was closed by the remote user.</source>
        <extracomment>[RFB] closed by remote user</extracomment>
        <translation>リモートユーザーが接続を閉じました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The connection was interrupted.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>接続が中断されました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The console session is locked.</source>
        <extracomment>[Common] VLP console locked</extracomment>
        <translation>コンソールセッションはロックされています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The credentials are right, but the password must be changed. Contact your system administrator.</source>
        <extracomment>[Common] Error description - auth fail (RDP password must change)</extracomment>
        <translation>認証情報は正しいですが、パスワードの変更が必要です。システム管理者に問い合わせてください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The current password that you entered is wrong.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>入力した現在のパスワードが間違っています。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was due to a forced log out initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>別のセッションでサーバーの管理ツールが強制ログアウトを実行したため、切断されました。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server in another session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>別のセッションでサーバーの管理ツールが切断を実行しました。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The disconnection was initiated by an administrative tool on the server running in the user&apos;s session.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>ユーザーのセッションで動作しているサーバーの管理ツールが切断を実行しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The display driver in the remote session did not report any status within the time allotted for startup.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>リモートセッションのディスプレイドライバーが、起動に割り当てられた時間内に状態を報告しませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The encrypted data from the remote computer could not be deciphered.</source>
        <extracomment>VLP undecipherable stream</extracomment>
        <translation>リモートコンピューターからの暗号化されたデータを復号できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or directory already exists.</source>
        <extracomment>File exists nresult</extracomment>
        <translation>ファイルまたはフォルダーは既に存在します。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The file or folder cannot be used: its permissions do not allow it.</source>
        <extracomment>File insufficient permissions nresult</extracomment>
        <translation>ファイルまたはフォルダーを使用できません: アクセス許可で許可されていません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>The gateway settings are valid.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>ゲートウェイの設定は有効です。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>ホストに到達できません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The host is offline.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>ホストはオフラインです。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The hostname cannot be resolved.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>ホスト名を解決できません。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The idle session limit timer on the server has elapsed.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>サーバーのアイドルセッションの制限時間が経過しました。</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAppEntry.cpp"/>
        <source>The keychain file could not be opened. Saved passwords cannot be read, and new passwords will not be saved until the keychain opens again.</source>
        <extracomment>[qt] Keychain - message</extracomment>
        <translation>キーチェーンファイルを開けませんでした。保存されたパスワードを読み取れません。キーチェーンが再び開けるようになるまで、新しいパスワードは保存されません。</translation>
    </message>
    <message>
        <location filename="../KeModules/updater/KUpdaterUIController.cpp"/>
        <source>The latest available version of %K is %K.</source>
        <extracomment>[Common] Updater - label; app name, version</extracomment>
        <translation>%K の最新バージョンは %K です。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The logon request failed because the trust relationship between this workstation and the primary domain failed.</source>
        <extracomment>[Common] Error description - auth fail (trusted relationship failure)</extracomment>
        <translation>このワークステーションとプライマリドメインの間の信頼関係に失敗したため、ログオン要求は失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>The mask bits value must be in the range from 8 to 32.</source>
        <extracomment>Network netmask scanner wrong mask bits</extracomment>
        <translation>マスクビットには 8 から 32 までの値を指定してください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The master password could not be changed.</source>
        <extracomment>[Qt] Master Password Editor - message</extracomment>
        <translation>マスターパスワードを変更できませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordRequester.cpp"/>
        <source>The master password is wrong.</source>
        <extracomment>[Qt] Master Password - message</extracomment>
        <translation>マスターパスワードが間違っています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network cannot be reached.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>ネットワークに到達できません。</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>The network interface is unavailable.</source>
        <extracomment>Local net scanner no interface message in server list</extracomment>
        <translation>ネットワークインターフェースを利用できません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The network is down.</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>ネットワークがダウンしています。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLMasterPasswordEditor.cpp"/>
        <source>The new passwords that you entered do not match.</source>
        <extracomment>[Qt] Master Password Editor - validator label</extracomment>
        <translation>入力した新しいパスワードが一致しません。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The password was changed externally. Please go to the %K settings and enable cloud keychain synchronization again.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>パスワードが別の場所で変更されました。%K の設定を開き、クラウドキーチェーンの同期をもう一度有効にしてください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>The password you entered is not valid.</source>
        <extracomment>[qt] Keychain Password Dialog - label</extracomment>
        <translation>入力したパスワードは無効です。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be kept from starting at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>システムの起動時にプログラムが起動しないように設定できませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>The program could not be set to start at system startup.</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>システムの起動時にプログラムが起動するように設定できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The protocol version is not supported.</source>
        <extracomment>[Common] Error description</extracomment>
        <translation>プロトコルバージョンはサポートされていません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy password could not be stored in the keychain.</source>
        <extracomment>[qt] Proxy Settings Editor - message</extracomment>
        <translation>プロキシのパスワードをキーチェーンに保存できませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>The proxy settings are valid.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>プロキシの設定は有効です。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session file is corrupted.</source>
        <extracomment>[common] bad .vlrec</extracomment>
        <translation>録画されたセッションのファイルが壊れています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recorded session was reconnected here.</source>
        <extracomment>VLP reconnect marker</extracomment>
        <translation>記録されたセッションはここで再接続されました。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The recording is empty</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>録画は空です</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The recording is empty.</source>
        <extracomment>[common] no video data in .vlrec</extracomment>
        <translation>録画は空です。</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerStatus.cpp"/>
        <source>The remote clipboard could not be received.</source>
        <extracomment>[qt] Viewer - notice</extracomment>
        <translation>リモートのクリップボードを受信できませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced a screen too large to show.</source>
        <extracomment>VLP display too large</extracomment>
        <translation>リモートコンピューターが表示できないほど大きな画面を通知しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer announced an application window too large to show.</source>
        <extracomment>RDP RemoteApp window too large</extracomment>
        <translation>リモートコンピューターが表示できないほど大きなアプリケーションウィンドウを通知しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer authenticated without a key for the encryption.</source>
        <extracomment>VLP no session key</extracomment>
        <translation>リモートコンピューターが暗号化のキーなしで認証しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer created a graphics surface too large to show.</source>
        <extracomment>RDP surface too large</extracomment>
        <translation>リモートコンピューターが表示できないほど大きなグラフィックサーフェスを作成しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer did not answer as a VUNE server.</source>
        <extracomment>VLP not a VUNE server</extracomment>
        <translation>リモートコンピューターは VUNE サーバーとして応答しませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer offered unsafe encryption parameters.</source>
        <extracomment>VLP bad DH parameters</extracomment>
        <translation>リモートコンピューターが安全でない暗号化パラメーターを提示しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a message larger than the session allows.</source>
        <extracomment>VLP frame too large</extracomment>
        <translation>リモートコンピューターがセッションで許可されているより大きいメッセージを送信しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent a picture too large to show.</source>
        <extracomment>VLP picture too large</extracomment>
        <translation>リモートコンピューターが表示できないほど大きな画像を送信しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent data with a negative length.</source>
        <extracomment>VLP negative length</extracomment>
        <translation>リモートコンピューターが負の長さのデータを送信しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer sent display information without a size.</source>
        <extracomment>VLP display info without size</extracomment>
        <translation>リモートコンピューターがサイズのない画面情報を送信しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote computer&apos;s video session was lost.</source>
        <extracomment>VLP video session invalid</extracomment>
        <translation>リモートコンピューターのビデオセッションが失われました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The remote session changed.</source>
        <extracomment>VLP session changed</extracomment>
        <translation>リモートセッションが変更されました。</translation>
    </message>
    <message>
        <location filename="../ui/settings_editor/VLSettingsEditorView.cpp"/>
        <source>The sandbox bookmark became invalid.</source>
        <extracomment>[Qt] Server Settings - file path selector</extracomment>
        <translation>サンドボックスのブックマークが無効になりました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security exchange with the RDP server failed.</source>
        <extracomment>RDP security failed</extracomment>
        <translation>RDP サーバーとのセキュリティ交換に失敗しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The security negotiation with the RDP server failed.</source>
        <extracomment>RDP negotiation failed</extracomment>
        <translation>RDP サーバーとのセキュリティネゴシエーションに失敗しました。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server &apos;%K&apos; was not found.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>サーバー「%K」が見つかりませんでした。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server denied the connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>サーバーが接続を拒否しました。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server does not accept saved user credentials and requires that the users enter their credentials for each connection.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>サーバーは保存されたユーザー認証情報を受け付けず、接続のたびにユーザーが認証情報を入力する必要があります。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>The server does not support known security types.</source>
        <extracomment>[Desktop] Init Dialog - Failing if we do not support server offered security</extracomment>
        <translation>サーバーは既知のセキュリティの種類をサポートしていません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session because of an error.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>エラーのため、サーバーがセッションを終了しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server ended the session.</source>
        <extracomment>[RDP] Dispatcher error code</extracomment>
        <translation>サーバーがセッションを終了しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server to which you are trying to connect requires NLA authentication. If your operating system is Windows XP, you might need to explicitly enable it.</source>
        <extracomment>[VL] msrdp nla req</extracomment>
        <translation>接続先のサーバーには NLA 認証が必要です。オペレーティングシステムが Windows XP の場合は、明示的に有効にする必要があるかもしれません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The server&apos;s certificate was not accepted.</source>
        <extracomment>RFB certificate refused</extracomment>
        <translation>サーバーの証明書が受け入れられませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service already exists.</source>
        <extracomment>Service exists nresult</extracomment>
        <translation>サービスは既に存在します。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service does not exist.</source>
        <extracomment>Service does not exist nresult</extracomment>
        <translation>サービスが存在しません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is already running.</source>
        <extracomment>Service already running nresult</extracomment>
        <translation>サービスは既に実行されています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The service is marked for deletion.</source>
        <extracomment>Service marked for delete nresult</extracomment>
        <translation>サービスは削除対象としてマークされています。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The session was closed.</source>
        <extracomment>VLP graceful close</extracomment>
        <translation>セッションが閉じられました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The sessions limit was reached. There is an existing session on the remote computer.</source>
        <extracomment>[common] Session limit reached</extracomment>
        <translation>セッション数の上限に達しました。リモートコンピューターには既存のセッションがあります。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The specified common credentials cannot be used for authentication.</source>
        <extracomment>[Common] Error description - cannot apply common credential</extracomment>
        <translation>指定した共通の認証情報は認証に使用できません。</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>The user at the remote computer ended the session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>リモートコンピューターのユーザーがセッションを終了しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user cannot connect to the server due to insufficient access privileges.</source>
        <extracomment>[Desktop] MultiViewer - item status string | [RDP] Dispatcher error code</extracomment>
        <translation>アクセス権限が不足しているため、ユーザーはサーバーに接続できません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user of the computer failed to respond in a timely manner.</source>
        <extracomment>auth result user did not respond</extracomment>
        <translation>コンピューターのユーザーが時間内に応答しませんでした。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The user rejected the Windows UAC prompt.</source>
        <extracomment>[common] user cancelled UAC prompt</extracomment>
        <translation>ユーザーが Windows の UAC プロンプトを拒否しました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update Vantor Quellink Agent to the latest version.</source>
        <extracomment>[GS] old agent</extracomment>
        <translation>リモートコンピューターの Torvane Vantor Quellink Agent のバージョンが古くなっています。Vantor Quellink Agent を最新バージョンにアップデートしてください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update the agent to the latest version.</source>
        <extracomment>VLP agent too old</extracomment>
        <translation>リモートコンピューターの Torvane Vantor Quellink Agent のバージョンが古くなっています。エージェントを最新バージョンにアップデートしてください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>The workload is turned off or is not connected to the Internet</source>
        <extracomment>[vantordesktop] target machine offline</extracomment>
        <translation>ワークロードの電源が切れているか、インターネットに接続されていません</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Theming</source>
        <extracomment>RDP enable theming</extracomment>
        <translation>テーマ</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>There are no computers in this group yet.</source>
        <extracomment>No computers in group</extracomment>
        <translation>このグループにはまだコンピューターがありません。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLTrayMenu.cpp"/>
        <source>There is no history.</source>
        <extracomment>[qt] Tray Menu - menu item</extracomment>
        <translation>履歴はありません。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>These computers currently use it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>現在これらのコンピューターが使用しています:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>This computer currently uses it:</source>
        <extracomment>[Mac] App Settings - remove dialog message</extracomment>
        <translation>現在このコンピューターが使用しています:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>Timeout</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>タイムアウト</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update Vantor Quellink.</source>
        <extracomment>[GS] old client</extracomment>
        <translation>リモートコンピューターの Torvane Vantor Quellink Agent に接続するには、Vantor Quellink をアップデートしてください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLActionPaneController.cpp"/>
        <source>To search, start typing a word.</source>
        <extracomment>[qt] Main Window - tooltip</extracomment>
        <translation>検索するには、語句を入力してください。</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, log in with your %1 account.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>メッセージを送るには、%1 アカウントでログインしてください。</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListViewController.cpp"/>
        <source>To start messaging, select the computer.</source>
        <extracomment>[qt] chat - label</extracomment>
        <translation>メッセージを送るには、コンピューターを選択してください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>To use the specified gateway, update your %1 client.</source>
        <extracomment>[qt] Gateway Editor - label</extracomment>
        <translation>指定したゲートウェイを使うには、%1 クライアントをアップデートしてください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>To use this feature, apply a remote management plan that has the corresponding feature enabled to the workload.</source>
        <extracomment>[common] policy not deployed</extracomment>
        <translation>この機能を使うには、この機能を有効にしたリモート管理プランをワークロードに適用してください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLKeyMapEditor.cpp"/>
        <source>To:</source>
        <extracomment>[qt] Keymap editor - label</extracomment>
        <translation>送信先:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Too many connections</source>
        <extracomment>[Common] Error description - auth fail (too many connections)</extracomment>
        <translation>接続が多すぎます</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud server error. Please try again later.</source>
        <extracomment>[GS] old client | [GS] wrong request</extracomment>
        <translation>Torvane Cloud サーバーのエラーです。しばらくしてからもう一度試してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Torvane Cloud servers are under maintenance. Please try again later.</source>
        <extracomment>[GS] no tunnels</extracomment>
        <translation>Torvane Cloud サーバーはメンテナンス中です。しばらくしてからもう一度試してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Torvane Vantor Quellink Agent port</source>
        <extracomment>Agent Port</extracomment>
        <translation>Torvane Vantor Quellink Agent のポート</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: canceled.</source>
        <extracomment>[Desktop] File Operation - event</extracomment>
        <translation>転送: キャンセルしました。</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: completed</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>転送: 完了しました</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: copying file:</source>
        <extracomment>[Desktop] File Oeration - event; name follows</extracomment>
        <translation>転送: ファイルをコピーしています:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating directory:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>転送: フォルダーを作成しています:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: creating symlink:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>転送: シンボリックリンクを作成しています:</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: error: %s</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>転送: エラー: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: receiving...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>転送: 受信しています…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: sending...</source>
        <extracomment>[Desktop] FT Task - progress string</extracomment>
        <translation>転送: 送信しています…</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXSessionTask.cpp"/>
        <source>Transfer: unknown operation:</source>
        <extracomment>[Desktop] File Operation - event; name follows</extracomment>
        <translation>転送: 不明な操作:</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFileTransferWindow.cpp"/>
        <source>Transfers: %d</source>
        <extracomment>Qt FT Window - status bar</extracomment>
        <translation>転送: %d</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>Transport: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>トランスポート: %K</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLInfoPageCloud.cpp"/>
        <source>Try to reload the page by selecting a scanner or a group in the sidebar, and then returning to this page. If the problem persists, contact us at &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;.</source>
        <extracomment>[qt] Main Window - web view error label; %1 - link url; %2 - link name (support page, Torvane forum)</extracomment>
        <translation>サイドバーでスキャナーまたはグループを選択してからこのページに戻り、ページを再読み込みしてください。問題が続く場合は、&lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt; までお問い合わせください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Turkish</source>
        <extracomment>Turkish keyboard layout</extracomment>
        <translation>トルコ語</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Type</source>
        <extracomment>VL settings security type | SSH auth type | Scanner type | VLP Authentication</extracomment>
        <translation>種類</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListDelegateList.cpp"/>
        <source>Typing...</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>入力中…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL %K cannot be opened.</source>
        <extracomment>[Common] Alert - text</extracomment>
        <translation>URL %K を開けません。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>URL error</source>
        <extracomment>[Common] Invalid URL alert - title | Invalid URL - title</extracomment>
        <translation>URL エラー</translation>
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
        <translation>USB Lightning 充電電流</translation>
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
        <translation>保存先に書き込めません</translation>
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
        <translation>Unix ログイン (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Unknown</source>
        <extracomment>[Desktop] MultiViewer - item status string | [qt] unknown auth</extracomment>
        <translation>不明</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown Microsoft Remote Desktop component error</source>
        <extracomment>msrdp unknown error</extracomment>
        <translation>Microsoft リモートデスクトップコンポーネントの不明なエラー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown authentication error.</source>
        <extracomment>[common] logon error</extracomment>
        <translation>不明な認証エラーです。</translation>
    </message>
    <message>
        <location filename="../model/entries/VLSettingsFromURL.cpp"/>
        <source>Unknown connection type &apos;%K&apos;</source>
        <extracomment>URL error</extracomment>
        <translation>不明な接続の種類「%K」</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown error</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unknown server error. Please reconnect from the console.</source>
        <extracomment>[common] unknown server error</extracomment>
        <translation>不明なサーバーエラーです。コンソールから再接続してください。</translation>
    </message>
    <message>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <source>Unlock Screen</source>
        <extracomment>[qt] Viewer - toolbar</extracomment>
        <translation>画面のロックを解除</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Unlock remote screen</source>
        <extracomment>[iOS] unlock remote screen</extracomment>
        <translation>リモートの画面のロックを解除</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported AMT authentication type</source>
        <extracomment>[Common] Error description - auth fail (AMT unsupported)</extracomment>
        <translation>サポートされていない AMT 認証の種類</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unsupported color depth</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>サポートされていない色深度</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Unverified SSH public key</source>
        <extracomment>Dispatcher error code</extracomment>
        <translation>未確認の SSH 公開鍵</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>Update</source>
        <extracomment>[qt] File Manager - tooltip</extracomment>
        <translation>更新</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Update Microsoft Remote Desktop Control to the latest version. For more details, see </source>
        <extracomment>[VL] msrdp old component</extracomment>
        <translation>Microsoft Remote Desktop Control を最新バージョンにアップデートしてください。詳しくは次を参照してください: </translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Update required</source>
        <extracomment>Cloud state</extracomment>
        <translation>アップデートが必要です</translation>
    </message>
    <message>
        <location filename="../app/shell/VLQtUpdaterDialogController.cpp"/>
        <source>Updater</source>
        <extracomment>[qt] Updater - title</extracomment>
        <translation>アップデーター</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Updates:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>アップデート:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>Upload VNC/RDP session information to %K</source>
        <extracomment>[Qt] App Settings - switch; upload to Velmora Hub</extracomment>
        <translation>VNC/RDP セッション情報を %K に送信</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Immersive mode</source>
        <extracomment>[Kiosk] droid immersive mode</extracomment>
        <translation>イマーシブモードを使う</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../ui/mainwindow/VLSidebarViewController.cpp"/>
        <source>Use LAN scanner</source>
        <extracomment>Use LAN scanner | [qt] Main Window - context menu item</extracomment>
        <translation>LAN スキャナーを使う</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../model/forms/VLKioskModel.cpp"/>
        <source>Use SSH tunnel</source>
        <extracomment>Use SSH tunnel</extracomment>
        <translation>SSH トンネルを使う</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use Torvane Cloud</source>
        <extracomment>Use cloud selector</extracomment>
        <translation>Torvane Cloud を使う</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Use all monitors for the remote session</source>
        <extracomment>VL RDP multi-monitor mode</extracomment>
        <translation>リモートセッションにすべてのモニターを使う</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>Use credentials</source>
        <extracomment>[Common] Server Settings - label</extracomment>
        <translation>認証情報を使う</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLSSHPasswordRequester.cpp"/>
        <source>Use on the other computers</source>
        <extracomment>[qt] Password Requester - switch | [Qt] Password Requester - switch</extracomment>
        <translation>他のコンピューターで使う</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Use system settings</source>
        <extracomment>[qt] App Settings Dialog - label; system proxy</extracomment>
        <translation>システムの設定を使う</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Use the same credentials</source>
        <extracomment>TSG use same credentials | [Qt] App Settings Dialog - checkbox</extracomment>
        <translation>同じ認証情報を使う</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogKeyboard.cpp"/>
        <source>Use your local keyboard layout and input source to type on the remote computer. The remote computer&apos;s keyboard layout and language settings are ignored. This option might not work in certain situations, for example, in VMware Workstation in VUNE session.</source>
        <extracomment>[qt] App Settings - label</extracomment>
        <translation>ローカルのキーボードレイアウトと入力ソースを使ってリモートコンピューターに入力します。リモートコンピューターのキーボードレイアウトと言語の設定は無視されます。このオプションは、VUNE セッション内の VMware Workstation など、状況によっては機能しないことがあります。</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <location filename="../ui/mainwindow/VLServerListModel.cpp"/>
        <source>Username</source>
        <extracomment>SSH Username | Credential username | VL settings apple username | VL settings ultra username | VL settings plain username | SSH username | RDP username | VL RDP TSG Username | [Common] Common credentials | VLP username | [qt] Computer List Table Mode - header</extracomment>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequesterForm.cpp"/>
        <location filename="../app/requesters/VLRDPPasswordRequester.cpp"/>
        <location filename="../ui/preferences/VLAPISettingsEditor.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <source>Username:</source>
        <extracomment>[qt] Password Requester - label | [qt] RDP Password Requester - label | [qt] API Settings Editor - label | [Qt] App Settings Dialog - label</extracomment>
        <translation>ユーザー名:</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: authentication error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: 認証エラー</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no logon servers are available</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: 利用できるログオンサーバーがありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no suitable user session on the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートコンピューターに適したユーザーセッションがありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no user is logged on at the remote computer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートコンピューターにログオンしているユーザーがいません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: no video decoder takes the stream&apos;s format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: ストリームの形式に対応するビデオデコーダーがありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the account&apos;s restrictions do not allow this logon</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: アカウントの制限によりこのログオンは許可されていません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the cloud relay sent a message that is not a rendezvous message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: クラウドリレーからランデブーメッセージではないメッセージが送信されました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the file is not a readable recording</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: ファイルは読み込める録画ではありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the recording&apos;s trailer has an unknown format</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: 録画の末尾の形式が不明です</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote agent failed to start</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートのエージェントを起動できませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not create a new session</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートコンピューターで新しいセッションを作成できませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer could not start capturing its display</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートコンピューターが画面のキャプチャを開始できませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s console session is locked</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートコンピューターのコンソールセッションがロックされています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote computer&apos;s session limit was reached</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートコンピューターのセッション数の上限に達しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user declined the file transfer</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートユーザーがファイル転送を拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the remote user rejected the elevation prompt</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートユーザーが昇格のプロンプトを拒否しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server announced a display larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーが表示できないほど大きな画面を通知しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server did not answer with a VUNE hello</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーが VUNE のハローで応答しませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server offers no usable authentication type</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーが使用できる認証の種類を提供していません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame larger than the session allows</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーがセッションで許可される大きさを超えるフレームを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a frame or packet with a negative length</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーが負の長さのフレームまたはパケットを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a malformed message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーが不正なメッセージを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent a picture larger than can be shown</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーが表示できないほど大きな画像を送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server sent an unexpected message</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーが予期しないメッセージを送信しました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s display information has no size</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーの画面情報にサイズがありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s encrypted stream does not decipher with the session key</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーの暗号化されたストリームをセッションキーで復号できません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the server&apos;s key exchange parameters are not safe</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: サーバーの鍵交換パラメーターは安全ではありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session expired</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: セッションの有効期限が切れました</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session has no key to encrypt its stream</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: セッションにストリームを暗号化する鍵がありません</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the session is being connected again</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: セッションを再接続しています</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: the user at the remote computer did not respond</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: リモートコンピューターのユーザーが応答しませんでした</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>VLPClient: too many wrong attempts; try again later</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>VLPClient: 失敗した試行が多すぎます。しばらくしてからもう一度試してください</translation>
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
        <translation>VNC 認証方式</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC password</source>
        <extracomment>VL settings security vnc password | VL settings vnc password</extracomment>
        <translation>VNC パスワード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC port</source>
        <extracomment>Subnet scanner VNC port</extracomment>
        <translation>VNC ポート</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>VNC server type</source>
        <extracomment>VL settings server type</extracomment>
        <translation>VNC サーバーの種類</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>VNC settings</source>
        <extracomment>VL settings VNC settings section | [iOS] vnc settings item in settings</extracomment>
        <translation>VNC の設定</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>VNC/Screen Sharing authentication scheme</source>
        <extracomment>VL settings auth section hint</extracomment>
        <translation>VNC/画面共有の認証方式</translation>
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
        <translation>VUNE 認証方式</translation>
    </message>
    <message>
        <location filename="../model/connection/VLRemoteConnectionInfo.cpp"/>
        <source>VUNE formats: %K</source>
        <extracomment>Connection Info - fmt string</extracomment>
        <translation>VUNE 形式: %K</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>VUNE settings</source>
        <extracomment>[iOS] rdp settings item in settings</extracomment>
        <translation>VUNE の設定</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLGSEditor.cpp"/>
        <source>Validate gateway</source>
        <extracomment>[qt] Gateway Editor - button</extracomment>
        <translation>ゲートウェイを検証</translation>
    </message>
    <message>
        <location filename="../app/shell/VLAboutDialog.cpp"/>
        <source>Version %1 (%2) %3</source>
        <extracomment>[qt] About Dialog; %1 - version, %2 - build number</extracomment>
        <translation>バージョン %1 (%2) %3</translation>
    </message>
    <message>
        <location filename="../model/entries/RDPSettingsForm.cpp"/>
        <source>Video</source>
        <extracomment>RDP RemoteFX mode video</extracomment>
        <translation>ビデオ</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video capture failed on the remote workload. Please check latest updates and graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail pipewire</extracomment>
        <translation>リモートワークロードでビデオのキャプチャーに失敗しました。最新のアップデートとグラフィックスドライバーがインストールされているか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video capture failed on the remote workload. Please check the latest graphics drivers are installed.</source>
        <extracomment>[vantordesktop] video capture fail</extracomment>
        <translation>リモートワークロードでビデオのキャプチャーに失敗しました。最新のグラフィックスドライバーがインストールされているか確認してください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Video encoder failed</source>
        <extracomment>VLP video enc fail</extracomment>
        <translation>ビデオエンコーダーに失敗しました</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindow.cpp"/>
        <source>View</source>
        <extracomment>[qt] File Manager - menu item | [Qt] Main Window - menu item</extracomment>
        <translation>表示</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../ui/VLQtViewerFrame.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer</source>
        <extracomment>[iOS] Viewer settings section header | [qt] Viewer - toolbar | [qt] App Settings Dialog - label</extracomment>
        <translation>ビューアー</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Viewer background color:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>ビューアーの背景色:</translation>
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
        <translation>仮想</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Visualize clicks</source>
        <extracomment>[Kiosk] visualize touches option</extracomment>
        <translation>クリックを可視化</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>WARNING!</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH key passphrase</source>
        <translation>SSH 鍵のパスフレーズを待っています</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for SSH password</source>
        <translation>SSH パスワードを待っています</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for authentication</source>
        <translation>認証を待っています</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Waiting for network...</source>
        <extracomment>Cloud state</extracomment>
        <translation>ネットワークを待っています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLRFBRequestAdapter.cpp"/>
        <location filename="../app/dispatcher/VLVLPRequestAdapter.cpp"/>
        <source>Waiting for remote user...</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>リモートユーザーを待っています…</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLMultiViewerController.cpp"/>
        <source>Waiting for session selection</source>
        <translation>セッションの選択を待っています</translation>
    </message>
    <message>
        <location filename="../ui/VLMVSettingsDialog.cpp"/>
        <source>Wake screensaver:</source>
        <extracomment>[Qt] Multiviewer settings dialog - text</extracomment>
        <translation>スクリーンセーバーを解除:</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wallpaper</source>
        <extracomment>RDP enable wallpaper</extracomment>
        <translation>壁紙</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>We did not find computers matching &apos;%1&apos;.</source>
        <extracomment>No computers found in scanner while searching</extracomment>
        <translation>「%1」に一致するコンピューターは見つかりませんでした。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When connected use:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>接続時に使用:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When controlling:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>コントロール時:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When maximized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>最大化時:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When minimized:</source>
        <extracomment>[Qt] App Settings Dialog - label</extracomment>
        <translation>最小化時:</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the mouse is over the focused window</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>フォーカスのあるウィンドウ上にマウスがあるとき</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>When the window is focused</source>
        <extracomment>[Qt] App Settings Dialog - combobox item</extracomment>
        <translation>ウィンドウにフォーカスがあるとき</translation>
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
        <translation>ウィンドウ</translation>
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
        <translation>Windows のログイン名</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Windows password</source>
        <extracomment>VL settings ultra password placeholder</extracomment>
        <translation>Windows のパスワード</translation>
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
        <translation>アクセスコードを使用</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>With remote workload credentials</source>
        <extracomment>[qt] vlp auth system logon</extracomment>
        <translation>リモートコンピューターの資格情報を使用</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLVLPPasswordRequester.cpp"/>
        <source>Without security</source>
        <extracomment>[qt] vlp auth no pass</extracomment>
        <translation>セキュリティなし</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Working directory</source>
        <extracomment>RDP shell work dir | VL RDP remote app workdir</extracomment>
        <translation>作業フォルダー</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Write verbose logs</source>
        <extracomment>[Qt] App Settings - switch</extracomment>
        <translation>詳細なログを書き出す</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong AMT port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>AMT ポートの値が間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong GS session</source>
        <extracomment>[GS] wrong session</extracomment>
        <translation>GS セッションが間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong RDP port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>RDP ポートの値が間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong SSH port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>SSH ポートの値が間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>Wrong VNC port value</source>
        <extracomment>Network netmask scanner wrong port</extracomment>
        <translation>VNC ポートの値が間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong access code</source>
        <extracomment>[GS] wrong access code</extracomment>
        <translation>アクセスコードが間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong computer ID or access code</source>
        <extracomment>[GS] wrong computer ID or access code</extracomment>
        <translation>コンピューター ID またはアクセスコードが間違っています</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerInet.cpp"/>
        <source>Wrong login</source>
        <extracomment>Cloud state</extracomment>
        <translation>ログインが間違っています</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Wrong security type</source>
        <extracomment>[Common] Error description - auth fail (wrong security)</extracomment>
        <translation>セキュリティの種類が間違っています</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <location filename="../model/entries/RFBServerSettingsForm.cpp"/>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Yes</source>
        <extracomment>[qt] Quit - button | Using agent in Cloud | [Qt] App Settings Dialog - message box button</extracomment>
        <translation>はい</translation>
    </message>
    <message>
        <location filename="../ui/chat/VLHistoryListModel.cpp"/>
        <source>You</source>
        <extracomment>[Qt] chat - label</extracomment>
        <translation>自分</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLCloudKeychainPasswordDialogs.cpp"/>
        <source>You already have %1 cloud keychain activated on other devices. Enter the current password.</source>
        <extracomment>[qt] Keychain Password Dialog - label; Velmora cloud keychain</extracomment>
        <translation>%1 クラウドキーチェーンは他のデバイスで既に有効になっています。現在のパスワードを入力してください。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLConnectionDispatcher.cpp"/>
        <source>You are using a newer version of the %K keychain on your other device(s). Please upgrade %K.</source>
        <extracomment>[Desktop] Alert - message</extracomment>
        <translation>ほかのデバイスで新しいバージョンの %K キーチェーンを使用しています。%K をアップグレードしてください。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You are using an old version; please upgrade.</source>
        <extracomment>[qt] App Settings Dialog - label</extracomment>
        <translation>古いバージョンを使用しています。アップデートしてください。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use RD gateway if the SSH tunnel is disabled.</source>
        <extracomment>TSG disabled</extracomment>
        <translation>RD ゲートウェイは SSH トンネルが無効の場合にのみ使用できます。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>You can only use SSH tunnel if the RD gateway is disabled.</source>
        <extracomment>SSH disabled</extracomment>
        <translation>SSH トンネルは RD ゲートウェイが無効の場合にのみ使用できます。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You cannot control your own screen.</source>
        <extracomment>[RFB] connecting to itself</extracomment>
        <translation>自分自身の画面はコントロールできません。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You have entered wrong authentication data too many times. Try again later.</source>
        <extracomment>[Common] VLP time ban</extracomment>
        <translation>間違った認証データの入力回数が多すぎます。しばらくしてからもう一度試してください。</translation>
    </message>
    <message>
        <location filename="../app/shell/VLPlatformHelperLinux.cpp"/>
        <source>You have several connections in progress. Are you sure you want to quit?</source>
        <extracomment>[qt] Quit - question</extracomment>
        <translation>複数の接続が進行中です。終了しますか?</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You must be in the Trusted users list to access a computer.</source>
        <extracomment>VLP user not trusted</extracomment>
        <translation>コンピューターにアクセスするには、信頼済みユーザーの一覧に登録されている必要があります。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>You were disconnected due to inactivity. You can configure the idle timeout in the application settings.</source>
        <extracomment>[common] idle time limit</extracomment>
        <translation>操作がなかったため切断されました。アイドルタイムアウトはアプリケーションの設定で変更できます。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialogSync.cpp"/>
        <source>You will keep the credentials you have on your device and delete the credentials from the cloud. Do you want to continue?</source>
        <extracomment>[qt] App Settings Dialog - message box text</extracomment>
        <translation>デバイス上の認証情報は残り、クラウド上の認証情報は削除されます。続行しますか?</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXController.cpp"/>
        <source>You will transfer a large amount of data (%K).</source>
        <extracomment>[Desktop] FT - large files alert; size string</extracomment>
        <translation>大量のデータ (%K) を転送します。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your connection session has expired. Please reconnect from the console.</source>
        <extracomment>[common] one time token expired</extracomment>
        <translation>接続セッションの有効期限が切れました。コンソールから再接続してください。</translation>
    </message>
    <message>
        <location filename="../ui/mainwindow/VLMainWindowControllerQt.cpp"/>
        <source>Your data was successfully imported!</source>
        <translation>データをインポートしました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your file transfer request was declined.</source>
        <extracomment>[Common] Error description - auth fail (FT declined)</extracomment>
        <translation>ファイル転送の要求は拒否されました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your password has expired.</source>
        <extracomment>[RDP] msrdp error</extracomment>
        <translation>パスワードの有効期限が切れています。</translation>
    </message>
    <message>
        <location filename="../app/dispatcher/VLQtInitDialogController.cpp"/>
        <source>Your request was declined.</source>
        <extracomment>[qt] Init Dialog - Session select declined</extracomment>
        <translation>要求は拒否されました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your screen sharing request was declined.</source>
        <extracomment>[Common] Error description - auth fail (screen sharing declined)</extracomment>
        <translation>画面共有の要求は拒否されました。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsErrors.cpp"/>
        <source>Your session was disconnected by the user.</source>
        <extracomment>[Common] user disconnected remote session.</extracomment>
        <translation>セッションはユーザーによって切断されました。</translation>
    </message>
    <message>
        <location filename="../ui/preferences/VLAppSettingsDialog.cpp"/>
        <source>Your stored passwords will be reset. Do you want to proceed?</source>
        <extracomment>[Qt] App Settings Dialog - Message box text</extracomment>
        <translation>保存されたパスワードはリセットされます。続行しますか?</translation>
    </message>
    <message>
        <location filename="../KeFoundation/core/KResult.cpp"/>
        <source>ZLib error</source>
        <extracomment>[Desktop] MultiViewer - item status string</extracomment>
        <translation>ZLib エラー</translation>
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
        <translation>Zlib バッファーエラー</translation>
    </message>
    <message>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <source>Zoom to 1:1</source>
        <extracomment>[iOS] zoom 1:1 button</extracomment>
        <translation>1:1 に拡大</translation>
    </message>
    <message>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <location filename="../model/forms/VLMobileModel.cpp"/>
        <location filename="../model/forms/VLTVModel.cpp"/>
        <source>access code</source>
        <extracomment>access code prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>アクセスコード</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>address</source>
        <extracomment>address prompt | Network range scanner starting IP address prompt | Network range scanner ending IP address prompt | Network address scanner IP or hostname prompt | Network mask scanner address prompt</extracomment>
        <translation>アドレス</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>ask if needed</source>
        <extracomment>VL settings password placeholder</extracomment>
        <translation>必要なときに確認</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to control</source>
        <extracomment>[qt] auth ask for control</extracomment>
        <translation>コントロールを要求して</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>by asking to observe</source>
        <extracomment>[qt] auth ask for observe</extracomment>
        <translation>監視を要求して</translation>
    </message>
    <message>
        <location filename="../model/forms/VLFormProvider.cpp"/>
        <source>computer ID</source>
        <extracomment>Agent Machine UID prompt</extracomment>
        <translation>コンピューター ID</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>domain (optional)</source>
        <extracomment>RDP section settings</extracomment>
        <translation>ドメイン (省略可)</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerStored.cpp"/>
        <source>enter name</source>
        <extracomment>Netscanner category name placeholder</extracomment>
        <translation>名前を入力</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter password</source>
        <extracomment>VLP username</extracomment>
        <translation>パスワードを入力</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>enter username</source>
        <extracomment>VLP username</extracomment>
        <translation>ユーザー名を入力</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXTask.cpp"/>
        <source>error: %s</source>
        <extracomment>[Desktop] FT Task - progress string; path precedes</extracomment>
        <translation>エラー: %s</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXStatsTask.cpp"/>
        <source>files: %llu, folders: %llu; total bytes: %llu.</source>
        <extracomment>[Desktop] FT Task - event</extracomment>
        <translation>ファイル: %llu、フォルダー: %llu、合計バイト数: %llu。</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>height</source>
        <extracomment>RDP section settings</extracomment>
        <translation>高さ</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>hours</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>時間</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>iDynamo protocol</source>
        <extracomment>[Kiosk] magtek iDynamo protocol string</extracomment>
        <translation>iDynamo プロトコル</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>local</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>ローカル</translation>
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
        <translation>macOS のログイン名</translation>
    </message>
    <message>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <source>macOS login (Apple only)</source>
        <extracomment>VL settings security apple DH</extracomment>
        <translation>macOS ログイン (Apple のみ)</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>macOS password</source>
        <extracomment>VL settings apple password placeholder</extracomment>
        <translation>macOS のパスワード</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>mask bits</source>
        <extracomment>Network mask scanner mask bits prompt</extracomment>
        <translation>マスクビット</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>minutes</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>分</translation>
    </message>
    <message>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>name</source>
        <extracomment>name prompt</extracomment>
        <translation>名前</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>normal</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>普通</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>of</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>/</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/VLCommonCredential.cpp"/>
        <source>optional</source>
        <extracomment>optional domain prompt | Username prompt | Notes prompt</extracomment>
        <translation>省略可</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <source>passphrase</source>
        <extracomment>ssh tunnel passphrase prompt</extracomment>
        <translation>パスフレーズ</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../model/forms/VLDesktopModel.cpp"/>
        <source>password</source>
        <extracomment>password prompt | VL settings plain password placeholder | ssh tunnel password prompt | RDP section settings | [Kiosk] master password prompt | [Mobile] Server settings - prompt</extracomment>
        <translation>パスワード</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>remaining</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>残り</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/VLFXWindow.cpp"/>
        <source>remote</source>
        <extracomment>[qt] File Transfer - label</extracomment>
        <translation>リモート</translation>
    </message>
    <message>
        <location filename="../model/entries/SSHServerSettings.cpp"/>
        <location filename="../ui/preferences/VLAppSettingsDialogLists.cpp"/>
        <location filename="../ui/preferences/VLProxyEditor.cpp"/>
        <source>required</source>
        <extracomment>SSH Username prompt | [Qt] App Settings Dialog - placeholder</extracomment>
        <translation>必須</translation>
    </message>
    <message>
        <location filename="../ui/file_manager/UIProgress.cpp"/>
        <source>seconds</source>
        <extracomment>Clipboard file contract downloader - text</extracomment>
        <translation>秒</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>強い</translation>
    </message>
    <message>
        <location filename="../vune/filemanager/VLFXRenameTask.cpp"/>
        <source>to</source>
        <extracomment>[Desktop] FT Task - event; (renaming x) to (y)</extracomment>
        <translation>→</translation>
    </message>
    <message>
        <location filename="../model/serverlist/VLNetScannerLocal.cpp"/>
        <source>unavailable</source>
        <extracomment>Local net iface is not available</extracomment>
        <translation>利用できません</translation>
    </message>
    <message>
        <location filename="../model/entries/RDGServerSettings.cpp"/>
        <location filename="../model/entries/RFBSettingsForm.cpp"/>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>username</source>
        <extracomment>username prompt | VL settings plain username placeholder | RDP section settings</extracomment>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very strong</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>とても強い</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>very weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>とても弱い</translation>
    </message>
    <message>
        <location filename="../KeFoundation/system/KPasswordStrength.cpp"/>
        <source>weak</source>
        <extracomment>[Common] Password strength</extracomment>
        <translation>弱い</translation>
    </message>
    <message>
        <location filename="../model/forms/VLKeyStringsTitles.cpp"/>
        <source>width</source>
        <extracomment>RDP section settings</extracomment>
        <translation>幅</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Unix login (VeNCrypt)</source>
        <extracomment>[qt] auth VeNCrypt</extracomment>
        <translation>Unix ログインで (VeNCrypt)</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with VNC password</source>
        <extracomment>[qt] vnc auth password</extracomment>
        <translation>VNC パスワードで</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with Windows logon</source>
        <extracomment>[qt] auth ultra MS logon</extracomment>
        <translation>Windows ログオンで</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>with macOS login</source>
        <extracomment>[qt] auth mac login</extracomment>
        <translation>macOS ログインで</translation>
    </message>
    <message>
        <location filename="../app/requesters/VLPasswordRequester.cpp"/>
        <source>without security</source>
        <extracomment>[qt] vnc auth no pass</extracomment>
        <translation>セキュリティなしで</translation>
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
        <translation>© %1. 無断複写・転載を禁じます。</translation>
    </message>
</context>
</TS>
