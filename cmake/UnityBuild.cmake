# Unity builds of the program's static libraries: VELMORA_UNITY=ON compiles each library's sources in
# batches of VELMORA_UNITY_BATCH_SIZE files, one compiler run a batch, so that the headers the sources
# of a library share (the standard library's, Qt's, the folder's own) are read and compiled once a
# batch instead of once a file. scripts/test.sh turns it on for the sanitizer builds, whose compiles
# are the slowest; the plain build stays without it, so that its compile_commands.json keeps one
# command per source for clang-tidy (scripts/lint.sh) and an edit recompiles one file.
#
# The sources of one batch share a translation unit, so two of them may not define a file-local name
# (a static function, an anonymous namespace's member, a macro) twice, nor may one's
# "using namespace" change what another's names mean. The names of VELMORA_UNITY_OWN_NAMES are
# renamed for each source by the preprocessor; a source with another such name, or one whose headers
# (X11's macros, Qt's "slots") break the sources after it, is listed in VELMORA_UNITY_ALONE and
# compiled by itself. A name a header declares must not be put in VELMORA_UNITY_OWN_NAMES.
# The tests, benchmarks and fuzz entry points are compiled file by file (their sources are small
# and the tests' headers are precompiled already).
option(VELMORA_UNITY "Compile the program's libraries as unity builds" OFF)
set(VELMORA_UNITY_BATCH_SIZE 16 CACHE STRING "How many sources a batch of VELMORA_UNITY holds (0: a whole library)")

# Names that many sources define for themselves and no header uses: each source's own is renamed
# for it by the preprocessor (kModule, the log module's name, is in nearly every source).
set(VELMORA_UNITY_OWN_NAMES
    kModule kTag kDebug kEventComment kHeaderSize kDefaults kThreadName isEqualText isType keyIs textIs
    textEquals lastComponent qtText toQString monotonicSeconds nowSeconds truncateToInt64)

# Sources that cannot share a translation unit with the others of their library, relative to the
# top folder.
set(VELMORA_UNITY_ALONE
    KeFoundation/controls/KGLScrollRenderTree.cpp
    KeFoundation/core/KDebug.cpp
    KeFoundation/core/KValue.cpp
    KeFoundation/crypto/KCryptOutputStream.cpp
    KeFoundation/gl/KGLOpenGLEGLContext.cpp
    KeFoundation/gl/KGLOpenGLQtContext.cpp
    KeFoundation/gl/KGLOpenGLX11Context.cpp
    KeFoundation/gl/KVideoAdapterContext.cpp
    KeFoundation/gl/KeGLRegistry.cpp
    KeFoundation/imaging/KImageEncoderPNG.cpp
    KeFoundation/net/KSocketPollEPoll.cpp
    KeFoundation/video/KMediaSampleEGLDRMSurface.cpp
    KeFoundation/video/KVideoGLExtensions.cpp
    KeModules/KHTTPCookieManager.cpp
    KeModules/KHTTPResponse.cpp
    KeModules/KHTTPResponseParser.cpp
    KeModules/KKeychainCloud.cpp
    KeModules/KKeychainGeneric.cpp
    KeModules/KNetScannerIPRange.cpp
    KeModules/KNetScannerPort.cpp
    KeModules/KNetScannerServer.cpp
    KeModules/KNetScannerSubnet.cpp
    KeModules/KNetScannerUnion.cpp
    KeModules/KSSHSession.cpp
    KeModules/KSSHSocketTunnel.cpp
    KeModules/cloud/KCloudFileStorageDropbox.cpp
    app/chat/VLChatDialog.cpp
    app/dispatcher/VLInitDialogController.cpp
    app/dispatcher/VLMultiViewerControllerRequests.cpp
    app/dispatcher/VLQtInitDialogController.cpp
    app/requesters/VLSessionSelectRequesters.cpp
    app/requesters/VLVLPPasswordRequester.cpp
    app/shell/VLAppEntry.cpp
    app/webapi/VLWebAPISwitch.cpp
    app/webapi/WDispatcherResources.cpp
    connectivity/KUDPRecvQueue.cpp
    connectivity/KUDPSenderAck.cpp
    model/connection/VLRemoteConnector.cpp
    model/entries/RDGServerSettings.cpp
    model/entries/RDPSettings.cpp
    model/entries/RDPSettingsForm.cpp
    model/entries/RFBServerSettingsForm.cpp
    model/entries/RFBSettings.cpp
    model/entries/SSHServerSettings.cpp
    model/entries/VLCommonCredential.cpp
    model/entries/VLPSettings.cpp
    model/entries/VLSettingsFromURL.cpp
    model/forms/VLMobileModel.cpp
    model/keyboard/ModelKeyboardRegistry.cpp
    model/keyboard/VLKeyboardManagerLinux.cpp
    model/keyboard/VLViewerQtKeyManager.cpp
    model/keyboard/VLWindowServerInfo.cpp
    model/keyboard/VLXkbKeyboard.cpp
    rdp/RDPDeviceDiskFile.cpp
    rdpcore/codec/RDPProgressive.cpp
    rdpcore/codec/RDPRemoteFX.cpp
    rdpcore/core/RDPBufferPool.cpp
    rdpcore/core/RDPSharePDU.cpp
    rdpcore/core/gateway/RDPGatewayRPC.cpp
    renderer/VLGLMultiViewerSlideShow.cpp
    renderer/VLGLScrollRendererInput.cpp
    renderer/VLGLTiledSprite.cpp
    ui/VLMVSettingsDialog.cpp
    ui/VLQtViewerReconnect.cpp
    ui/chat/VLHistoryListDelegateList.cpp
    ui/chat/VLHistoryListModel.cpp
    ui/mainwindow/VLActionPaneItemDelegate.cpp
    ui/mainwindow/VLActionPaneModel.cpp
    ui/mainwindow/VLActionPaneTableView.cpp
    ui/mainwindow/VLGroupListItemDelegate.cpp
    ui/mainwindow/VLGroupListModel.cpp
    ui/mainwindow/VLGroupListTableView.cpp
    ui/mainwindow/VLInfoPageCloud.cpp
    ui/mainwindow/VLInfoPageQC.cpp
    ui/mainwindow/VLInfoPageScanner.cpp
    ui/mainwindow/VLMainWindow.cpp
    ui/mainwindow/VLMainWindowEntryEditor.cpp
    ui/mainwindow/VLServerListModel.cpp
    ui/mainwindow/VLServerListTableView.cpp
    ui/mainwindow/VLServerListView.cpp
    ui/mainwindow/VLSidebarItem.cpp
    ui/mainwindow/VLSidebarViewController.cpp
    ui/mainwindow/VLTrayMenu.cpp
    ui/preferences/VLAppSettingsDialog.cpp
    ui/preferences/VLAppSettingsDialogKeyboard.cpp
    ui/preferences/VLAppSettingsDialogLists.cpp
    ui/preferences/VLAppSettingsDialogSync.cpp
    ui/preferences/VLCredentialsModel.cpp
    ui/preferences/VLKeyMapEditor.cpp
    ui/preferences/VLModifierMappingsDialog.cpp
    ui/preferences/VLProxyEditor.cpp
    ui/preferences/VLSSHKeyDialog.cpp
    ui/settings_editor/VLSettingsTreeModel.cpp
    vnc/RFBDecoderZRLE.cpp
    vnc/RFBDecoderZlib.cpp
    vune/filemanager/VLFXEntryOrdering.cpp
    vune/files/VLFileContractLinux.cpp
    vune/files/VLPFileClientShare.cpp
    vune/input/VLPInputMessages.cpp
    vune/sound/VLPSoundMessages.cpp
    vune/display/VLPVideoClient.cpp
    vune/display/VLPVideoMessages.cpp
)

macro(velmora_unity_begin)
  if(VELMORA_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH_SIZE})
    set(CMAKE_UNITY_BUILD_UNIQUE_ID VELMORA_UNITY_ID)
  endif()
endmacro()

function(velmora_unity_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velmora_unity_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# velmora_unity_end(FOLDER...): the libraries made in FOLDER... since velmora_unity_begin() get
# their per-source names and exclusions; targets made after it are compiled file by file.
function(velmora_unity_end)
  set(CMAKE_UNITY_BUILD OFF PARENT_SCOPE)
  if(NOT VELMORA_UNITY)
    return()
  endif()
  set(before "#define VELMORA_UNITY_CAT(a, b) a##_##b\n#define VELMORA_UNITY_NAME(a, b) VELMORA_UNITY_CAT(a, b)")
  set(after "")
  foreach(name ${VELMORA_UNITY_OWN_NAMES})
    string(APPEND before "\n#define ${name} VELMORA_UNITY_NAME(${name}, VELMORA_UNITY_ID)")
    string(APPEND after "#undef ${name}\n")
  endforeach()
  foreach(folder ${ARGN})
    velmora_unity_targets(${CMAKE_SOURCE_DIR}/${folder} targets)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        set_target_properties(${t} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE "${before}"
                                              UNITY_BUILD_CODE_AFTER_INCLUDE "${after}")
      endif()
    endforeach()
  endforeach()
  foreach(src ${VELMORA_UNITY_ALONE})
    get_filename_component(dir ${CMAKE_SOURCE_DIR}/${src} DIRECTORY)
    # The property is read in the folder whose CMakeLists.txt made the source's library.
    while(NOT EXISTS ${dir}/CMakeLists.txt)
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${src} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
