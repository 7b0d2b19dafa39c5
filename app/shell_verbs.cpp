#include "app/shell_verbs.h"

#include <array>

#include "settings/settings.h"

namespace tarnel {

namespace {

constexpr char kProgId[] = "SFV.File";
constexpr char kBackupValue[] = "SfvBac";
constexpr char kCheckFile[] = "CheckFile";
constexpr char kCheckSFile[] = "CheckSFile";

// The menu texts are UTF-8 on every build, as every text of the registry is.
struct FolderVerb {
    bool ShellVerbStates::*state;
    const char* key;
    const char8_t* menuText;
    const char* option;
};

constexpr std::array<FolderVerb, 4> kFolderVerbs{{
    {&ShellVerbStates::DovelFolder1, "SFVTest", u8"SFV 检查文件夹", "-TestFolder"},
    {&ShellVerbStates::DovelSpecifikinFolder1, "SFVTestSpe", u8"在文件夹中检查指定的 SFV", "-TestFolderS"},
    {&ShellVerbStates::CreateSFVinFolder1, "SFVCreate", u8"在文件夹中创建 SFV", "-CreateSFVFile"},
    {&ShellVerbStates::CreateSpecifikSFVinFolder1, "SFVCreateSpe", u8"在文件夹中创建指定的 SFV",
     "-CreateSFVFileS"},
}};

// One of the two verbs of ".sfv" files, and its partner that takes over the default verb when
// this one goes.
struct FileVerb {
    bool ShellVerbStates::*state;
    const char* key;
    const char8_t* menuText;
    const char* option;
    const char* partner;
};

constexpr std::array<FileVerb, 2> kFileVerbs{{
    {&ShellVerbStates::CheckSFVFile1, kCheckFile, u8"检查 SFV 文件", "-TestFile", kCheckSFile},
    {&ShellVerbStates::CheckSpecifikFiles1, kCheckSFile, u8"SFV 检查指定文件", "-TestFileS", kCheckFile},
}};

// One run: the registry, the program's path, and the failure that ended the run.
class VerbSync {
public:
    VerbSync(Registry& registry, const std::string& programPath) : reg_(registry), program_(programPath) {}

    std::optional<std::string> Run(const ShellVerbStates& states) {
        reg_.SetRootKey(kShellVerbsRoot);
        const bool ok = FolderVerbs(states) && FileAssociation(states);
        reg_.CloseKey();
        if (ok) return std::nullopt;
        return error_;
    }

private:
    bool FolderVerbs(const ShellVerbStates& states) {
        for (const FolderVerb& verb : kFolderVerbs) {
            const bool on = states.*verb.state;
            // The user's own classes usually lack Directory\Shell, so a verb that is on creates
            // it; one that is off has nothing to remove when it is missing.
            if (reg_.OpenKey("\\Directory\\Shell", on)) {
                if (on) {
                    if (!WriteVerb(verb.key, verb.menuText, verb.option)) return false;
                } else if (reg_.KeyExists(verb.key)) {
                    reg_.DeleteKey(verb.key);
                }
            }
            reg_.CloseKey();
        }
        return true;
    }

    bool FileAssociation(const ShellVerbStates& states) {
        const bool anyOn = states.CheckSFVFile1 || states.CheckSpecifikFiles1;
        if (anyOn && !Associate()) return false;
        for (const FileVerb& verb : kFileVerbs) {
            if (!FileVerbStep(verb, states.*verb.state)) return false;
        }
        return anyOn || Unassociate();
    }

    // ".sfv" names our class, the earlier class kept in "SfvBac"; the class gets its icon.
    bool Associate() {
        if (reg_.OpenKey("\\.sfv", true)) {
            const std::optional<std::string> previous = Read("");
            if (!previous) return false;
            if (*previous != kProgId && !previous->empty() && !Write(kBackupValue, *previous)) return false;
            if (!Write("", kProgId)) return false;
            reg_.CloseKey();
        }
        if (reg_.OpenKey("\\SFV.File\\DefaultIcon", true)) {
            if (!Write("", program_)) return false;
            reg_.CloseKey();
        }
        return true;
    }

    bool FileVerbStep(const FileVerb& verb, bool on) {
        if (on) {
            if (reg_.OpenKey("\\SFV.File\\Shell", true)) {
                const std::optional<std::string> defaultVerb = Read("");
                if (!defaultVerb) return false;
                if (defaultVerb->empty() && !Write("", verb.key)) return false;
                if (!WriteVerb(verb.key, verb.menuText, verb.option)) return false;
            }
        } else if (reg_.KeyExists("\\SFV.File")) {
            if (reg_.OpenKey("\\SFV.File\\Shell", true)) {
                if (reg_.KeyExists(verb.key)) reg_.DeleteKey(verb.key);
                if (reg_.KeyExists(verb.partner) && !Write("", verb.partner)) return false;
            }
        }
        reg_.CloseKey();
        return true;
    }

    // ".sfv" gets back the class it had before ours, or goes when it had none; a ".sfv" that
    // names another class is left as it is. Our class goes with everything below it.
    bool Unassociate() {
        if (reg_.KeyExists("\\.sfv") && reg_.OpenKey("\\.sfv", false)) {
            const std::optional<std::string> current = Read("");
            if (!current) return false;
            if (*current == kProgId) {
                if (reg_.ValueExists(kBackupValue)) {
                    const std::optional<std::string> backup = Read(kBackupValue);
                    if (!backup) return false;
                    if (!Write("", *backup)) return false;
                    reg_.DeleteValue(kBackupValue);
                } else {
                    reg_.CloseKey();
                    reg_.DeleteKey("\\.sfv");
                }
            }
            reg_.CloseKey();
        }
        if (reg_.KeyExists("\\SFV.File")) reg_.DeleteKey("\\SFV.File");
        return true;
    }

    // Below the open key: the verb key with its menu text, and its "Command" subkey.
    bool WriteVerb(const char* key, const char8_t* menuText, const char* option) {
        if (!reg_.OpenKey(key, true)) return true;
        if (!Write("", reinterpret_cast<const char*>(menuText))) return false;
        if (!reg_.OpenKey("Command", true)) return true;
        return Write("", ShellVerbCommand(program_, option));
    }

    bool Write(const std::string& name, const std::string& value) {
        if (reg_.WriteString(name, value)) return true;
        error_ = RegistryWriteErrorText(name);
        return false;
    }

    std::optional<std::string> Read(const std::string& name) {
        std::optional<std::string> value = reg_.ReadString(name);
        if (!value) error_ = RegistryTypeErrorText(name);
        return value;
    }

    Registry& reg_;
    const std::string& program_;
    std::string error_;
};

}  // namespace

ShellVerbStates ShellVerbStatesOf(const Settings& settings) {
    ShellVerbStates states;
    states.DovelFolder1 = settings.DovelFolder1;
    states.DovelSpecifikinFolder1 = settings.DovelSpecifikinFolder1;
    states.CreateSFVinFolder1 = settings.CreateSFVinFolder1;
    states.CreateSpecifikSFVinFolder1 = settings.CreateSpecifikSFVinFolder1;
    states.CheckSFVFile1 = settings.CheckSFVFile1;
    states.CheckSpecifikFiles1 = settings.CheckSpecifikFiles1;
    return states;
}

bool& ShellVerbItemState(Settings& settings, ShellVerbItem item) {
    switch (item) {
        case ShellVerbItem::DovelFolder1:
            return settings.DovelFolder1;
        case ShellVerbItem::DovelSpecifikinFolder1:
            return settings.DovelSpecifikinFolder1;
        case ShellVerbItem::CreateSFVinFolder1:
            return settings.CreateSFVinFolder1;
        case ShellVerbItem::CreateSpecifikSFVinFolder1:
            return settings.CreateSpecifikSFVinFolder1;
        case ShellVerbItem::CheckSFVFile1:
            return settings.CheckSFVFile1;
        case ShellVerbItem::CheckSpecifikFiles1:
            break;
    }
    return settings.CheckSpecifikFiles1;
}

std::string ShellVerbCommand(const std::string& programPath, const std::string& option) {
    return "\"" + programPath + "\" " + option + " \"%1\"";
}

std::optional<std::string> SyncShellVerbs(const ShellVerbStates& states, const std::string& programPath,
                                          Registry& registry) {
    // A quote inside the path would end the quoted program name early and let the rest of the
    // path become arguments of the command.
    if (programPath.find('"') != std::string::npos) {
        return "程序路径含有双引号，无法注册 Explorer 菜单: " + programPath;
    }
    return VerbSync(registry, programPath).Run(states);
}

std::optional<std::string> AssOnFolders1Click(Settings& settings, ShellVerbItem item,
                                              const std::string& programPath, Registry& registry) {
    bool& state = ShellVerbItemState(settings, item);
    state = !state;
    return SyncShellVerbs(ShellVerbStatesOf(settings), programPath, registry);
}

}  // namespace tarnel
