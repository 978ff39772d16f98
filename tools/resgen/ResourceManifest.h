// The one list of every resource the game loads by name: each picture with the atlas it is
// packed into and the screens that show it, the atlases each screen has loaded while it is
// shown, the stand-alone backgrounds, the sounds, the font and the text names.
//
// The generator draws and packs exactly these pictures (it refuses to run when a picture here
// has no painter, or a painter has no entry), and the resource tests read the generated files
// back and check every name against the atlases loaded where it is used. Header-only, plain
// constant data; usable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resgen {

// Language variant of a captioned picture: Chinese under the plain name, English under the
// name with "_en" before the extension.
enum class Lang { Zh, En };
inline constexpr std::array<Lang, 2> kLangs = {Lang::Zh, Lang::En};

// The places where pictures are shown; each one has a fixed set of atlases loaded meanwhile.
enum class Screen : uint32_t {
    MainMenu = 1u << 0,      // menu layer over the menu scene
    Setup = 1u << 1,         // new-game setup screen (over a menu scene)
    ResumePrompt = 1u << 2,  // resume prompt (over the setup screen)
    GameScreen = 1u << 3,    // game layer: title and buttons
    Board = 1u << 4,         // board node, aeroplanes, die, explosion
    Pause = 1u << 5,         // pause dialog over the game
    GameOver = 1u << 6,      // game-over dialog over the game
    Help = 1u << 7,          // help screen over the game
    SettingRow = 1u << 8,    // on/off setting row widgets (no screen builds one yet)
};
inline constexpr uint32_t operator|(Screen a, Screen b) { return static_cast<uint32_t>(a) | static_cast<uint32_t>(b); }
inline constexpr uint32_t operator|(uint32_t a, Screen b) { return a | static_cast<uint32_t>(b); }
inline constexpr uint32_t bits(Screen s) { return static_cast<uint32_t>(s); }

inline constexpr std::array<Screen, 9> kScreens = {
    Screen::MainMenu, Screen::Setup,    Screen::ResumePrompt, Screen::GameScreen, Screen::Board,
    Screen::Pause,    Screen::GameOver, Screen::Help,         Screen::SettingRow,
};

// Atlases, by the base name of their files: res/<name>.plist and res/<name>.png.
inline constexpr std::array<std::string_view, 8> kAtlases = {
    "mainmenu", "game", "prompt", "pause", "setting", "help", "help_1", "help_2",
};

inline std::string atlasPlistPath(std::string_view atlas) { return "res/" + std::string(atlas) + ".plist"; }
inline std::string atlasTexturePath(std::string_view atlas) { return "res/" + std::string(atlas) + ".png"; }

// The atlases in the sprite-frame cache while `screen` is shown with the device in `lang`:
// the menu scene holds "mainmenu" (the setup screen adds "setting", the resume prompt
// "prompt"); the game scene holds "game", "prompt" and "pause"; the help screen adds "help"
// and its language atlas ("help_1" for Chinese, "help_2" otherwise). The setting row's
// pictures are kept in "setting", beside the other settings pictures.
inline std::vector<std::string_view> atlasesLoaded(Screen screen, Lang lang) {
    switch (screen) {
        case Screen::MainMenu: return {"mainmenu"};
        case Screen::Setup: return {"mainmenu", "setting"};
        case Screen::ResumePrompt: return {"mainmenu", "setting", "prompt"};
        case Screen::GameScreen:
        case Screen::Board:
        case Screen::Pause:
        case Screen::GameOver: return {"game", "prompt", "pause"};
        case Screen::Help: return {"game", "prompt", "pause", "help", lang == Lang::Zh ? "help_1" : "help_2"};
        case Screen::SettingRow: return {"setting"};
    }
    return {};
}

// One picture. A captioned picture exists twice: the Chinese variant under `name` in `atlas`,
// the English one under englishName(name) in `enAtlas`.
struct PictureEntry {
    std::string_view name;     // frame name ("btn_start.png")
    std::string_view atlas;    // atlas of the plain (or only) variant
    bool captioned;            // has words painted on it: two language variants
    std::string_view enAtlas;  // captioned: atlas of the "_en" variant; otherwise unused
    uint32_t users;            // Screen bits of the places that show it
};

// The English variant's name: "_en" inserted before the extension ("btn_start.png" ->
// "btn_start_en.png"), the rule the localized-picture lookup applies.
inline std::string englishName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name) + "_en";
    return std::string(name.substr(0, dot)) + "_en" + std::string(name.substr(dot));
}

// The frame name of a picture's variant for a language (the plain name for language-neutral
// pictures), and the atlas that variant is packed into.
inline std::string variantName(const PictureEntry& e, Lang lang) {
    return e.captioned && lang == Lang::En ? englishName(e.name) : std::string(e.name);
}
inline std::string_view variantAtlas(const PictureEntry& e, Lang lang) {
    return e.captioned && lang == Lang::En ? e.enAtlas : e.atlas;
}

namespace detail {
constexpr PictureEntry plain(std::string_view name, std::string_view atlas, uint32_t users) {
    return {name, atlas, false, atlas, users};
}
constexpr PictureEntry captioned(std::string_view name, std::string_view atlas, uint32_t users) {
    return {name, atlas, true, atlas, users};
}
constexpr uint32_t kGameOverAndBoard = Screen::Board | Screen::GameOver;
constexpr uint32_t kBothPrompts = Screen::GameOver | Screen::ResumePrompt;
}  // namespace detail

// Every picture frame, grouped by atlas.
inline constexpr PictureEntry kPictures[] = {
    // Main menu.
    detail::captioned("logo.png", "mainmenu", bits(Screen::MainMenu)),
    detail::captioned("btn_start.png", "mainmenu", bits(Screen::MainMenu)),
    detail::plain("start_glow.png", "mainmenu", bits(Screen::MainMenu)),
    detail::plain("btn_rate.png", "mainmenu", bits(Screen::MainMenu)),
    detail::plain("btn_more.png", "mainmenu", bits(Screen::MainMenu)),
    detail::plain("btn_glow.png", "mainmenu", bits(Screen::MainMenu)),
    detail::plain("btn_menu_sound_on.png", "mainmenu", bits(Screen::MainMenu)),
    detail::plain("btn_menu_sound_off.png", "mainmenu", bits(Screen::MainMenu)),
    detail::plain("btn_menu_yellow_light.png", "mainmenu", bits(Screen::MainMenu)),

    // Game screen and board.
    detail::captioned("str_game_name.png", "game", bits(Screen::GameScreen)),
    detail::plain("btn_pause.png", "game", bits(Screen::GameScreen)),
    detail::plain("btn_help.png", "game", bits(Screen::GameScreen)),
    detail::plain("btn_sound_on.png", "game", bits(Screen::GameScreen)),
    detail::plain("btn_sound_off.png", "game", bits(Screen::GameScreen)),
    detail::plain("btn_yellow_light.png", "game", bits(Screen::GameScreen)),
    detail::plain("game_grid.png", "game", bits(Screen::Board)),
    detail::captioned("str_current.png", "game", bits(Screen::Board)),
    detail::plain("game_plane_0_0.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_0_1.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_0_2.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_0_3.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_1_0.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_1_1.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_1_2.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_1_3.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_2_0.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_2_1.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_2_2.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_2_3.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_3_0.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_3_1.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_3_2.png", "game", detail::kGameOverAndBoard),
    detail::plain("game_plane_3_3.png", "game", detail::kGameOverAndBoard),
    detail::plain("icon_plane_check.png", "game", bits(Screen::Board)),
    detail::plain("plane_hit_0.png", "game", bits(Screen::Board)),
    detail::plain("plane_hit_1.png", "game", bits(Screen::Board)),
    detail::plain("plane_hit_2.png", "game", bits(Screen::Board)),
    detail::plain("plane_hit_3.png", "game", bits(Screen::Board)),
    detail::plain("plane_hit_4.png", "game", bits(Screen::Board)),
    detail::plain("dice_roll.png", "game", bits(Screen::Board)),
    detail::plain("dice_roll_0.png", "game", bits(Screen::Board)),
    detail::plain("dice_roll_1.png", "game", bits(Screen::Board)),
    detail::plain("dice_roll_2.png", "game", bits(Screen::Board)),
    detail::plain("dice_point_1.png", "game", bits(Screen::Board)),
    detail::plain("dice_point_2.png", "game", bits(Screen::Board)),
    detail::plain("dice_point_3.png", "game", bits(Screen::Board)),
    detail::plain("dice_point_4.png", "game", bits(Screen::Board)),
    detail::plain("dice_point_5.png", "game", bits(Screen::Board)),
    detail::plain("dice_point_6.png", "game", bits(Screen::Board)),
    detail::captioned("str_roll_green.png", "game", bits(Screen::Board)),
    detail::captioned("str_roll_red.png", "game", bits(Screen::Board)),
    detail::captioned("str_roll_yellow.png", "game", bits(Screen::Board)),
    detail::captioned("str_roll_blue.png", "game", bits(Screen::Board)),

    // Game-over dialog and resume prompt.
    detail::plain("prompt_bg.png", "prompt", detail::kBothPrompts),
    detail::plain("prompt_inner_bg.png", "prompt", detail::kBothPrompts),
    detail::plain("btn_prompt.png", "prompt", detail::kBothPrompts),
    detail::plain("btn_prompt_light.png", "prompt", detail::kBothPrompts),
    detail::captioned("str_prompt_win.png", "prompt", bits(Screen::GameOver)),
    detail::captioned("str_prompt_over.png", "prompt", bits(Screen::GameOver)),
    detail::captioned("str_side_green.png", "prompt", bits(Screen::GameOver)),
    detail::captioned("str_side_red.png", "prompt", bits(Screen::GameOver)),
    detail::captioned("str_side_yellow.png", "prompt", bits(Screen::GameOver)),
    detail::captioned("str_side_blue.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_0_0.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_0_1.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_0_2.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_0_3.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_1_0.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_1_1.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_1_2.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_1_3.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_2_0.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_2_1.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_2_2.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_2_3.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_3_0.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_3_1.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_3_2.png", "prompt", bits(Screen::GameOver)),
    detail::plain("winner_plane_3_3.png", "prompt", bits(Screen::GameOver)),
    detail::captioned("str_prompt_restart.png", "prompt", detail::kBothPrompts),
    detail::captioned("str_prompt_home.png", "prompt", bits(Screen::GameOver)),
    detail::captioned("str_prompt_continue.png", "prompt", bits(Screen::ResumePrompt)),

    // Pause dialog.
    detail::plain("pause_frame.png", "pause", bits(Screen::Pause)),
    detail::captioned("pause_str.png", "pause", bits(Screen::Pause)),
    detail::plain("btn_pause_close.png", "pause", bits(Screen::Pause)),
    detail::plain("pause_close_glow.png", "pause", bits(Screen::Pause)),
    detail::plain("pause_btn_bg.png", "pause", bits(Screen::Pause)),
    detail::plain("pause_btn_glow.png", "pause", bits(Screen::Pause)),
    detail::captioned("pause_home_str.png", "pause", bits(Screen::Pause)),
    detail::captioned("pause_restart_str.png", "pause", bits(Screen::Pause)),
    detail::captioned("pause_continue_str.png", "pause", bits(Screen::Pause)),

    // New-game setup screen.
    detail::plain("setting_inner_frame.png", "setting", bits(Screen::Setup)),
    detail::captioned("str_setting_title.png", "setting", bits(Screen::Setup)),
    detail::plain("btn_setting_close.png", "setting", bits(Screen::Setup)),
    detail::plain("setting_close_glow.png", "setting", bits(Screen::Setup)),
    detail::captioned("btn_setting_start.png", "setting", bits(Screen::Setup)),
    detail::plain("setting_btn_glow.png", "setting", bits(Screen::Setup)),
    detail::plain("setting_player_green.png", "setting", bits(Screen::Setup)),
    detail::plain("setting_player_red.png", "setting", bits(Screen::Setup)),
    detail::plain("setting_player_yellow.png", "setting", bits(Screen::Setup)),
    detail::plain("setting_player_blue.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_ai_green.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_ai_red.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_ai_yellow.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_ai_blue.png", "setting", bits(Screen::Setup)),
    detail::captioned("str_ai_green.png", "setting", bits(Screen::Setup)),
    detail::captioned("str_ai_red.png", "setting", bits(Screen::Setup)),
    detail::captioned("str_ai_yellow.png", "setting", bits(Screen::Setup)),
    detail::captioned("str_ai_blue.png", "setting", bits(Screen::Setup)),
    detail::plain("setting_player_cover.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_x_green.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_x_red.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_x_yellow.png", "setting", bits(Screen::Setup)),
    detail::plain("icon_x_blue.png", "setting", bits(Screen::Setup)),
    detail::plain("fly_number_bg.png", "setting", bits(Screen::Setup)),
    detail::plain("fly_135.png", "setting", bits(Screen::Setup)),
    detail::plain("fly_246.png", "setting", bits(Screen::Setup)),
    detail::plain("fly_56.png", "setting", bits(Screen::Setup)),
    detail::plain("fly_6.png", "setting", bits(Screen::Setup)),
    detail::plain("plane_0.png", "setting", bits(Screen::Setup)),
    detail::plain("plane_1.png", "setting", bits(Screen::Setup)),
    detail::plain("plane_2.png", "setting", bits(Screen::Setup)),
    detail::plain("plane_3.png", "setting", bits(Screen::Setup)),

    // On/off setting row.
    detail::plain("setting_bar.png", "setting", bits(Screen::SettingRow)),
    detail::plain("icon_lamp.png", "setting", bits(Screen::SettingRow)),
    detail::plain("lamp_light.png", "setting", bits(Screen::SettingRow)),
    detail::captioned("switch_btn_bg.png", "setting", bits(Screen::SettingRow)),
    detail::captioned("btn_on.png", "setting", bits(Screen::SettingRow)),
    detail::captioned("btn_off.png", "setting", bits(Screen::SettingRow)),

    // Help screen; the pages come from the language atlases.
    detail::plain("btn_help_close.png", "help", bits(Screen::Help)),
    detail::plain("help_array_left.png", "help", bits(Screen::Help)),
    detail::plain("help_array_right.png", "help", bits(Screen::Help)),
    detail::captioned("str_help.png", "help", bits(Screen::Help)),
    detail::plain("help_shadow.png", "help", bits(Screen::Help)),
    {"help_page_1.png", "help_1", true, "help_2", bits(Screen::Help)},
    {"help_page_2.png", "help_1", true, "help_2", bits(Screen::Help)},
    {"help_page_3.png", "help_1", true, "help_2", bits(Screen::Help)},
    {"help_page_4.png", "help_1", true, "help_2", bits(Screen::Help)},
};

// Stand-alone pictures loaded by file, with the screen that shows each.
struct BackgroundEntry {
    std::string_view path;  // relative to the resource root
    Screen user;
};
inline constexpr BackgroundEntry kBackgrounds[] = {
    {"res/bgs/menu_bg.png", Screen::MainMenu}, {"res/bgs/game_bg.png", Screen::GameScreen},
    {"res/bgs/setting_bg.png", Screen::Setup}, {"res/bgs/pause_bg.png", Screen::Pause},
    {"res/bgs/help_bg.png", Screen::Help},
};

// Sounds, by path relative to the resource root.
enum class SoundFormat { Mp3, Wav };
struct SoundEntry {
    std::string_view path;
    SoundFormat format;
};
inline constexpr SoundEntry kSounds[] = {
    {"sound/bg.mp3", SoundFormat::Mp3},
    {"sound/effect_button.wav", SoundFormat::Wav},
    {"sound/effect_dice.mp3", SoundFormat::Mp3},
    {"sound/effect_six.mp3", SoundFormat::Mp3},
    {"sound/effect_launch.mp3", SoundFormat::Mp3},
    {"sound/effect_move.mp3", SoundFormat::Mp3},
    {"sound/effect_jump.mp3", SoundFormat::Mp3},
    {"sound/effect_hit.mp3", SoundFormat::Mp3},
    {"sound/effect_arrive.mp3", SoundFormat::Mp3},
    {"sound/effect_win.mp3", SoundFormat::Mp3},
    {"sound/effect_alert.mp3", SoundFormat::Mp3},
};

// The game's icon as the window shows it (the desktop's icon theme gets its own copies).
inline constexpr std::string_view kWindowIconPath = "res/app_icon.png";

// The font every label and caption uses.
inline constexpr std::string_view kFontPath = "fonts/Redocn.ttf";

// Localized text files (root dictionary of text name -> string) and the names in them.
inline constexpr std::string_view textFile(Lang lang) {
    return lang == Lang::Zh ? "qbgameinfo_zh.plist" : "qbgameinfo_en.plist";
}
inline constexpr std::string_view kTextNames[] = {
    "dice_once_more",  "block_by_planes", "cannot_fly",      "congratulate",  "result_win",       "result_win_computer",
    "incomplete_game", "setting_role",    "setting_fly_num", "setting_plane", "least_one_player", "need_two_players",
};

}  // namespace resgen
