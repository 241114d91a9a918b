#pragma once
// The links, mail addresses and identifiers of this build. Each can be set from the build
// (a compile definition of the same name, e.g. -DBELVORA_LINK_FOR_PARENTS="\"https://...\"");
// the defaults point at the publisher's pages.

#ifndef BELVORA_LINK_AWARD_PAGE
#define BELVORA_LINK_AWARD_PAGE "https://www.belvora-games.example/award"
#endif
#ifndef BELVORA_AWARD_ID
#define BELVORA_AWARD_ID "20140512BVM"
#endif
#ifndef BELVORA_LINK_FOR_PARENTS
#define BELVORA_LINK_FOR_PARENTS "https://www.belvora-games.example/for-parents"
#endif
#ifndef BELVORA_LINK_PRIVACY_POLICY
#define BELVORA_LINK_PRIVACY_POLICY "https://www.belvora-games.example/privacy"
#endif
#ifndef BELVORA_LINK_CHINESE_PAGE
#define BELVORA_LINK_CHINESE_PAGE "https://www.belvora-games.example/zh-cn"
#endif
#ifndef BELVORA_LINK_SOCIAL_PAGE
#define BELVORA_LINK_SOCIAL_PAGE "https://social.belvora-games.example/belvora"
#endif
#ifndef BELVORA_MAIL_CONTACT
#define BELVORA_MAIL_CONTACT "support@belvora-games.example"
#endif
#ifndef BELVORA_MAIL_CONTEST
#define BELVORA_MAIL_CONTEST "show@belvora-games.example"
#endif
#ifndef BELVORA_LINK_STORE_MARKET
#define BELVORA_LINK_STORE_MARKET "market://details?id=com.belvoragames.belvora"
#endif
#ifndef BELVORA_LINK_STORE_AMAZON
#define BELVORA_LINK_STORE_AMAZON "amzn://apps/android?p=com.belvoragames.belvora"
#endif

namespace game::BuildLinks {

/// The publisher's award page and this build's award identifier (a date and a product code).
inline constexpr const char* kAwardPage = BELVORA_LINK_AWARD_PAGE;
inline constexpr const char* kAwardId = BELVORA_AWARD_ID;
/// The publisher's for-parents and privacy-policy pages.
inline constexpr const char* kForParentsPage = BELVORA_LINK_FOR_PARENTS;
inline constexpr const char* kPrivacyPolicyPage = BELVORA_LINK_PRIVACY_POLICY;
/// The publisher's Chinese-language page and its social-network page (the like-us request).
inline constexpr const char* kChinesePage = BELVORA_LINK_CHINESE_PAGE;
inline constexpr const char* kSocialPage = BELVORA_LINK_SOCIAL_PAGE;
/// The publisher's contact mail box.
inline constexpr const char* kContactMail = BELVORA_MAIL_CONTACT;
/// The publisher's mail box for looks sent in to its show.
inline constexpr const char* kContestMail = BELVORA_MAIL_CONTEST;
/// The game's page in the Android market and in the Amazon app store.
inline constexpr const char* kMarketStorePage = BELVORA_LINK_STORE_MARKET;
inline constexpr const char* kAmazonStorePage = BELVORA_LINK_STORE_AMAZON;

} // namespace game::BuildLinks
