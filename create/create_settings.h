// The settings values a creation run works with. The front end reads them from the settings
// file (settings/create_settings_file.h) and hands them to the run, which never writes the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/digest.h"

namespace tarnel {

// Left, top, width and height of the file picker in screen pixels; -1 when unset.
struct PickerBounds {
    int32_t left = -1;
    int32_t top = -1;
    int32_t width = -1;
    int32_t height = -1;
};

struct CreateSettings {
    PickerBounds pickerBounds;      // "WindowSizes": "ChkBoxPosX", "ChkBoxPosY", "ChkBoxSizeX", "ChkBoxSizeY"
    std::string defaultFileName;    // "Create": "DefaultFileName"; empty: named after the files
    std::string includeFile;        // "IncludeFile": the text file copied into every head
    std::string excludeTypes;       // "ExcludeTypes"
    bool includeFileInfo = false;   // "IncludeFileInfo"
    bool includeNfo = false;        // "IncludeNFO", and only while "IncludeFile" names an existing file
    bool listFilesCreated = false;  // "ListFilesCreated"
    std::string excludeList;        // built from excludeTypes (BuildExcludeList)
    // The digest list written instead of an SFV file (create/digest_list_text.h); empty: SFV.
    // The console sets it ("ListType", --type); the window's creation writes SFV files.
    std::optional<DigestKind> listKind;
};

}  // namespace tarnel
