// The program's web addresses: the maker's site, the update server's appcasts and the social
// pages. The host is one constant so that a build for another site changes one line.
#pragma once

constexpr char kVLWebHost[] = "https://www.torvane.example";
constexpr char kVLHelpPagePath[] = "/help/linux/#desktop.html";
constexpr char kVLRemoteComputersHelpPath[] = "/help/linux/#remote-computers.html";
constexpr char kVLAPIHelpPath[] = "/help/linux/#api.html";
constexpr char kVLForumPagePath[] = "/forum/";
constexpr char kVLSupportPagePath[] = "/support/";
constexpr char kVLProductPagePath[] = "/velmora/";
constexpr char kVLDownloadPagePath[] = "/velmora/download/";
constexpr char kVLReleaseAppcastPath[] = "/updates/tvpc-linux/appcast.xml";
constexpr char kVLTestingAppcastPath[] = "/updates/tvpc-linux/appcast-testing.xml";
constexpr char kVLTwitterPage[] = "https://twitter.com/Torvane";
constexpr char kVLFacebookPage[] = "https://www.facebook.com/Torvane";
