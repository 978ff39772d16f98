#include "tools/resgen/Texts.h"

#include <cstdio>

#include "engine/Plist.h"

namespace resgen {

namespace {

struct Wording {
    std::string_view name;
    std::string_view zh;
    std::string_view en;
};

// Toasts are short sentences; the game-over line reads "[winner's aeroplane] [side name]
// <result_win>" when a person has won and "... <result_win_computer>" (two lines) when the
// computer has; the resume prompt's line is shown large, so it is split in two.
constexpr Wording kWordings[] = {
    {"dice_once_more", "掷出6点，再掷一次！", "A six! Roll again."},
    {"block_by_planes", "前方被拦住了，飞机无路可走。", "Blocked! This plane has no way to go."},
    {"cannot_fly", "没有可以移动的飞机。", "No plane can move."},
    {"congratulate", "恭喜", "Hooray!"},
    {"result_win", "获胜！", "wins!"},
    {"result_win_computer", "电脑\\获胜", "computer\\wins"},
    {"incomplete_game", "还有未完成的游戏\\要继续吗？", "Unfinished game\\Continue it?"},
    {"setting_role", "玩家", "Players"},
    {"setting_fly_num", "起飞点数", "Take off on"},
    {"setting_plane", "飞机样式", "Plane style"},
    {"least_one_player", "至少要有一位真人玩家。", "At least one player must be a person."},
    {"need_two_players", "至少需要两位玩家：点一下空座位。", "Two players are needed: tap an empty seat."},
};

}  // namespace

std::optional<std::string_view> textFor(std::string_view name, Lang lang) {
    for (const Wording& w : kWordings) {
        if (w.name == name) return lang == Lang::Zh ? w.zh : w.en;
    }
    return std::nullopt;
}

std::optional<std::string> textFileContents(Lang lang) {
    engine::PlistDict root;
    for (std::string_view name : kTextNames) {
        const auto text = textFor(name, lang);
        if (!text) {
            std::fprintf(stderr, "resgen: no wording for the text name %.*s\n", static_cast<int>(name.size()),
                         name.data());
            return std::nullopt;
        }
        root[std::string(name)] = std::string(*text);
    }
    std::optional<std::string> text = engine::writePlist(root);
    if (!text) std::fprintf(stderr, "resgen: a text cannot be written as XML\n");
    return text;
}

}  // namespace resgen
