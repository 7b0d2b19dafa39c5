/*
 * Loads the settings file once, then reads three switches and four colours by key, each with its
 * own default. ReadColour converts one value and writes it straight into the struct. The load and
 * the colour reads share one error text, and the first problem claims it: after a failed load, an
 * unreadable colour adds nothing.
 */
#include "console/check_settings.h"

#include <optional>

#include "settings/color_names.h"
#include "console/native_path.h"
#include "settings/ini_file.h"

namespace tarnel::console {

namespace {

// A colour key: a name or an integer; a value that is neither keeps the default and is reported.
void ReadColour(const IniFile& ini, const char* key, const char* defaultName, uint32_t& colour,
                std::string& error) {
    const std::string text = ini.ReadString("Colors", key, defaultName);
    const std::optional<uint32_t> value = StringToColor(text);
    if (value) {
        colour = *value;
    } else if (error.empty()) {
        error = "'" + text + "' 不是有效整数值";
    }
}

}  // namespace

CheckSettings LoadCheckSettings(const std::string& settingsPath) {
    CheckSettings settings;
    IniFile ini;
    IoError ioError;
    // The reads below run even after a failed load, so the caller gets a filled struct together
    // with the error text.
    if (!ini.Load(settingsPath, &ioError)) settings.error = ToNativePath(settingsPath) + ": " + ioError.text;
    settings.renameBad = ini.ReadBool("System", "RenameRAR", false);
    settings.makeDummy = ini.ReadBool("System", "MakeDummyRAR", false);
    settings.skipKnownGood = ini.ReadBool("System", "SkipKnownGoodFiles", true);
    ReadColour(ini, "ColorBagground", "clBlack", settings.colors.background, settings.error);
    ReadColour(ini, "ColorOK", "clLime", settings.colors.good, settings.error);
    ReadColour(ini, "ColorBad", "clRed", settings.colors.bad, settings.error);
    ReadColour(ini, "ColorMissing", "clSilver", settings.colors.missing, settings.error);
    return settings;
}

}  // namespace tarnel::console
