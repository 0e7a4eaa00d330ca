/*
 * Builds sprite file names and finds display words for job, sex, occupation and region numbers
 * through lookup tables. A number without an entry gives an empty result instead of a partial
 * name, so callers have to check before use.
 */
#include "src/ImageName.h"

namespace mora {

namespace {

// Job 0 shares the pictures and the word of job 1; other numbers pass unchanged.
int spriteJob(int job) {
    return job == 0 ? 1 : job;
}

std::optional<std::string> jobSprite(std::string_view prefix, int job, std::string_view suffix) {
    auto word = jobTable.lookup(spriteJob(job));
    if (!word) return std::nullopt;
    return std::string(prefix).append(*word).append(suffix);
}

std::optional<std::string> figureSprite(std::string_view prefix, int job, int sex) {
    auto jobWord = jobTable.lookup(spriteJob(job));
    auto sexWord = sexTable.lookup(sex);
    // Both words are needed, so one unknown number is enough to give no name.
    if (!jobWord || !sexWord) return std::nullopt;
    return std::string(prefix).append(*jobWord).append("_").append(*sexWord).append(".png");
}

}  // namespace

std::optional<std::string> getJobTitleName(int job) {
    return jobSprite("role_", job, "_title.png");
}

std::optional<std::string> getEquipTitleName(int job) {
    return jobSprite("equip_", job, "_title.png");
}

std::optional<std::string> getPlayerImageName(int job, int sex) {
    return figureSprite("player_", job, sex);
}

std::optional<std::string> getHeadImageName(int job, int sex) {
    return figureSprite("head_", job, sex);
}

std::optional<std::string_view> getJobString(int job) {
    return jobMsgTable.lookup(spriteJob(job));
}
std::optional<std::string_view> getSexString(int sex) {
    return sexMsgTable.lookup(sex);
}
// The occupation goes in as it is: 0 is looked up as 0, without the step to 1 that jobs get.
std::optional<std::string_view> getEquipJobString(int occupation) {
    return equipJobTable.lookup(occupation);
}
std::optional<std::string_view> getRegionString(int region) {
    return regionTable.lookup(region);
}
std::optional<std::string_view> getEquipTitle(int occupation) {
    return equipTitleTable.lookup(occupation);
}

std::string int2string(long long number) {
    return std::to_string(number);
}

}  // namespace mora
