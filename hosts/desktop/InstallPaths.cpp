/*
 * Picks the asset folder by following Linux's /proc/self/exe link to the running binary, with a
 * path fixed at compile time as the fallback.
 */
#include "hosts/desktop/InstallPaths.h"

#include <filesystem>
#include <system_error>

#ifndef BELVORA_DEFAULT_ASSET_DIR
#define BELVORA_DEFAULT_ASSET_DIR "assets"
#endif
// The asset folder relative to the folder of the installed binary.
#ifndef BELVORA_INSTALLED_ASSETS_FROM_BIN
#define BELVORA_INSTALLED_ASSETS_FROM_BIN "../share/belvora/assets"
#endif

namespace desktop {

std::string defaultAssetDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path installed = (self.parent_path() / BELVORA_INSTALLED_ASSETS_FROM_BIN).lexically_normal();
        // Requires the `datalist` folder inside, so a folder that merely has the right name is not
        // taken.
        if (fs::is_directory(installed / "datalist", error)) return installed.string();
    }
    return BELVORA_DEFAULT_ASSET_DIR;
}

} // namespace desktop
