#pragma once
// The names of a level's check file, its reference pictures and the look keys it records.
#include <array>
#include <string>

namespace game {

/// File names and keys of a copy-mode level's check file.
struct CheckFile {
    /// "check<level>.plist".
    static std::string fileName(int level) { return "check" + std::to_string(level) + ".plist"; }
    /// "lipPic_<level>.png": the brushed lips the level expects.
    static std::string lipPictureName(int level) { return "lipPic_" + std::to_string(level) + ".png"; }
    /// "esPic_<level>.png": the brushed eyeshadow the level expects.
    static std::string eyeshadowPictureName(int level) { return "esPic_" + std::to_string(level) + ".png"; }

    /// Keys of the area entries (dictionaries) and their fields.
    static constexpr const char* kLipgloss = "cp_lipgloss";
    static constexpr const char* kEyebrow = "cp_eyebrow";
    static constexpr const char* kEyeshadow = "cp_eyeshadow";
    static constexpr const char* kEyelash = "cp_eyelash";
    static constexpr const char* kIsShowFinished = "isShowFinished";
    static constexpr const char* kCurFinishedType = "curFinishedType";
    static constexpr const char* kCurBrushType = "curBrushType";

    /// Keys of the plain entries (decimal texts).
    static constexpr const char* kRouge = "cp_rouge";
    static constexpr const char* kPupil = "cp_pupil";
    static constexpr const char* kFaceFlower = "cp_faceFlower";
    static constexpr const char* kHat = "cp_hat";
    static constexpr const char* kEarring = "cp_earring";
    static constexpr const char* kNecklace = "cp_necklace";
    static constexpr const char* kClothes = "cp_clothes";
    static constexpr const char* kHairType = "cp_hairType";
    static constexpr const char* kHairColor = "cp_hairColor";

    /// Every look key, area entries first.
    static constexpr std::array<const char*, 13> kAllKeys = {
        kLipgloss, kEyebrow, kEyeshadow, kEyelash, kRouge, kPupil, kFaceFlower,
        kHat, kEarring, kNecklace, kClothes, kHairType, kHairColor};
};

} // namespace game
