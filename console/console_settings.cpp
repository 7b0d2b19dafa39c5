#include "console/console_settings.h"

#include "console/native_path.h"

namespace tarnel::console {

ConsoleSettings LoadConsoleSettings(const std::string& settingsPath, const std::vector<SettingOverride>& overrides) {
    ConsoleSettings settings;
    const SettingsLoadReport report = LoadSettings(settingsPath, settings.values, overrides);
    if (!report.readError.empty()) {
        settings.problems.push_back(ToNativePath(settingsPath) + ": " + report.readError);
    }
    for (const std::string& message : report.messages) settings.problems.push_back(message);
    std::string& includeFile = settings.values.IncludeFile;
    if (!includeFile.empty() && includeFile[0] == '/') includeFile = ToEnginePath(includeFile).value_or(includeFile);
    return settings;
}

}  // namespace tarnel::console
