/*
 * Loads the full settings and returns their creation part; a given `error` is overwritten, with a
 * read error taking precedence.
 */
#include "settings/create_settings_file.h"

#include "settings/settings.h"

namespace tarnel {

CreateSettings LoadCreateSettings(const std::string& settingsPath, std::string* error) {
    Settings settings;
    const SettingsLoadReport report = LoadSettings(settingsPath, settings);
    if (error) *error = !report.readError.empty() ? report.readError : report.createError;
    return CreationSettingsOf(settings);
}

}  // namespace tarnel
