/*
 * Builds the start value in two layers: the overload taking a path loads the settings and passes
 * them to the overload taking settings, which fills in everything that does not depend on the
 * file.
 */
#include "app/creation_start.h"

#include <utility>

#include "app/stored_texts.h"
#include "settings/create_settings_file.h"

namespace tarnel {

CreationStart MakeCreationStart(std::vector<std::string> arguments, const std::string& settingsPath,
                                bool isNtPlatform) {
    std::string error;
    CreationStart start =
        MakeCreationStart(std::move(arguments), LoadCreateSettings(settingsPath, &error), isNtPlatform);
    // The inner overload leaves these two fields at their defaults, so they are filled in
    // afterwards. A load error is carried along in the result and does not stop the start from
    // being made.
    start.settingsPath = settingsPath;
    start.settingsError = std::move(error);
    return start;
}

CreationStart MakeCreationStart(std::vector<std::string> arguments, CreateSettings settings,
                                bool isNtPlatform) {
    CreationStart start;
    start.arguments = std::move(arguments);
    start.settings = std::move(settings);
    start.banner1 = BannerText1();
    start.banner2 = BannerText2();
    start.isNtPlatform = isNtPlatform;
    return start;
}

}  // namespace tarnel
