// The start of a creation run as both front ends make it: the run's settings read from the
// settings file and the stored banner texts, handed to the run, which reads neither itself.
#pragma once

#include <string>
#include <vector>

#include "create/creation_run.h"

namespace tarnel {

CreationStart MakeCreationStart(std::vector<std::string> arguments, const std::string& settingsPath,
                                bool isNtPlatform);
// The same with the settings already read.
CreationStart MakeCreationStart(std::vector<std::string> arguments, CreateSettings settings,
                                bool isNtPlatform);

}  // namespace tarnel
