// The application settings' defaults, written at start-up for every key that is missing.
#pragma once

void registerAppSettingsDefaults();
