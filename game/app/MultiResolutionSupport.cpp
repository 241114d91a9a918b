#include "game/app/MultiResolutionSupport.h"

#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"

namespace game {

void MultiResolutionSupport::setMultiResolutionEnable() {
    engine::Director::instance().setDesignResolution({kDesignWidth, kDesignHeight},
                                                     engine::ResolutionPolicy::NoBorder);
    std::vector<std::string> paths = {"image", "datalist", "fonts", "particles"};
    if (engine::Device::language() == engine::LanguageType::Chinese) paths.emplace_back("zh-cn/");
    engine::FileUtils::instance().setSearchPaths(paths);
}

} // namespace game
