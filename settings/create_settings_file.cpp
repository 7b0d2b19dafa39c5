#include "settings/create_settings_file.h"

#include "create/exclusion.h"
#include "platform/file_system.h"
#include "settings/ini_file.h"

namespace tarnel {

CreateSettings LoadCreateSettings(const std::string& settingsPath, std::string* error) {
    IniFile ini;
    IoError ioError;
    if (!ini.Load(settingsPath, &ioError) && error) *error = ioError.text;

    CreateSettings settings;
    settings.pickerBounds.left = ini.ReadInteger("WindowSizes", "ChkBoxPosX", -1);
    settings.pickerBounds.top = ini.ReadInteger("WindowSizes", "ChkBoxPosY", -1);
    settings.pickerBounds.width = ini.ReadInteger("WindowSizes", "ChkBoxSizeX", -1);
    settings.pickerBounds.height = ini.ReadInteger("WindowSizes", "ChkBoxSizeY", -1);
    settings.defaultFileName = ini.ReadString("Create", "DefaultFileName", "");
    settings.includeFile = ini.ReadString("Create", "IncludeFile", "");
    settings.excludeTypes = ini.ReadString("Create", "ExcludeTypes", kDefaultExcludeTypes);
    settings.includeFileInfo = ini.ReadBool("Create", "IncludeFileInfo", false);
    settings.includeNfo = ini.ReadBool("Create", "IncludeNFO", false);
    settings.listFilesCreated = ini.ReadBool("Create", "ListFilesCreated", false);

    settings.excludeList = BuildExcludeList(settings.excludeTypes);
    settings.includeNfo =
        settings.includeNfo && !settings.includeFile.empty() && FileExists(settings.includeFile);
    return settings;
}

}  // namespace tarnel
