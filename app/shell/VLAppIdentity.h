// The program's fixed names and numbers, used by the entry, the platform helper and the dialogs.
#pragma once

#include <cstdint>

// Given to the crash reporter and the updater; the first part of the single-instance socket name.
constexpr char kVLApplicationIdentifier[] = "com.kestal.velmoralinux";
constexpr char kVLVersionString[] = "1.2.3";
constexpr int32_t kVLBuildNumber = 24903;
// The Qt application name and the name of the current data folder.
constexpr char kVLProductName[] = "Torvane Vantor Quellink";
// The display name of the agent that runs on the computers the program reaches.
constexpr char kVLAgentProductName[] = "Velmora Agent";
// The data folder of older installations, used unchanged when it exists.
constexpr char kVLLegacyDataFolderName[] = "Velmora";
// The custom URL scheme of the cloud pages.
constexpr char kVLWebScheme[] = "torvaneconnect";
