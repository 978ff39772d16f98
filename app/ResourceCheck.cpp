/*
 * Compares the chosen resource root with the file list compiled in from ResourceFiles.inc and
 * turns the first gap into one printable line.
 */
#include "app/ResourceCheck.h"

#include <filesystem>
#include <system_error>

#include "engine/Paths.h"

const std::vector<std::string>& resourceRootFiles() {
    static const std::vector<std::string> files = {
#include "ResourceFiles.inc"
    };
    return files;
}

std::string checkResourceRoot() {
    const engine::ResourceRootChoice choice = engine::getResourceRootChoice();
    const std::string missing = engine::firstMissingFile(choice.root, resourceRootFiles());
    if (missing.empty()) return "";
    // With an error_code, is_directory returns false on a failed lookup instead of throwing, so
    // the caller still gets its message.
    std::error_code ec;
    const bool exists = std::filesystem::is_directory(choice.root, ec);
    std::string how = choice.source == "nowhere" ? "no resource folder found; looked last in "
                                                 : "resource folder (" + choice.source + ") ";
    return how + choice.root + (exists ? " lacks " : " does not exist; first missing file: ") + missing;
}
