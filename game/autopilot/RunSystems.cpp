// Input-script conditions of the run, and the autopilot.
#include "game/autopilot/RunSystems.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Text.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/FramingWatch.h"
#include "game/core/ModulesController.h"
#include "game/core/SkisController.h"
#include "game/flow/PageAchievement.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/language/CountryList.h"
#include "game/online/ScoreServerLink.h"
#include "game/race/MessageNetworkController.h"
#include "game/race/OnlineRaceController.h"
#include "game/race/RunEffectViewEnemyHandler.h"
#include "game/race/SendViewEnemyNewScript.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

namespace {

// Looked up again on every call and never kept in a condition: the conditions are registered once,
// but which runner there is can change under them. It can return null, so each condition tests the
// pointer first and simply does not hold while there is no runner.
HeroControllerScript* Hero() {
    return HeroControllerScript::Main();
}

// Null in two cases: the results root is not set, or it is set but holds no PageAchievement. Both
// the board conditions and the run statistics go through here, so they agree on which page they
// read.
const PageAchievement* ResultsPage() {
    const fl::GameObject* root = MC::containAchievement.Get();
    return root ? root->GetComponentInChildren<PageAchievement>() : nullptr;
}

// The rows a drawn list shows: rank, name and value each.
nlohmann::json BoardRows(const RankingBoard& board) {
    // Made an array from the start: a default json value is null, and a board without a list or a
    // "Content" child should still appear in the statistics as an empty list, [].
    nlohmann::json rows = nlohmann::json::array();
    const fl::GameObject* list = board.panelTop.Get();
    const fl::GameObject* content = list ? list->FindChild("Content") : nullptr;
    if (!content) return rows;
    // Gives an empty string when the child or its Text is missing, so a row keeps its three places
    // and the value stays third even if the name cannot be read.
    auto text = [](const fl::GameObject& row, const char* name) {
        const fl::GameObject* o = row.FindChild(name);
        const auto* t = o ? o->GetComponentInChildren<fl::ui::Text>(true) : nullptr;
        return t ? t->text : std::string();
    };
    // Rows that are switched off are left out, so the result can be shorter than the child list.
    // Three strings in braces make a JSON array such as ["1", "Ann", "250"]; the rank and the
    // value stay text, just as they are drawn.
    for (const auto& row : content->children())
        if (row->activeSelf()) rows.push_back({text(*row, "Index"), text(*row, "Name"), text(*row, "Score")});
    return rows;
}

// Gives input scripts names they can wait on. Each name is a fixed string with its value built in,
// so only the values listed here exist: "scorePlayer>50" can be used, "scorePlayer>60" is not
// registered. The predicates run long after this function has returned, so they capture loop
// values by copy and read the game's state afresh at each call.
void RegisterConditions() {
    for (int s = 0; s <= 7; ++s)
        fl::InputScript::RegisterCondition("statusGame==" + std::to_string(s),
                                           [s] { return static_cast<int>(MC::statusGame) == s; });
    for (int lane = -1; lane <= 1; ++lane)
        fl::InputScript::RegisterCondition("runnerLane==" + std::to_string(lane), [lane] {
            const HeroControllerScript* hero = Hero();
            // While a sideways step is under way none of the three lane conditions holds, so a
            // script waiting for a lane goes on only when the runner has arrived in it.
            return hero && hero->doneMoveLeftRight && hero->numberLaneOld == lane;
        });
    // Follows the jump flag alone. A runner dropping off a roof without having jumped has
    // checkFalling set and doneJumpHero still true, and does not count as airborne here;
    // "runnerSteady" covers that case.
    fl::InputScript::RegisterCondition("runnerAirborne", [] {
        const HeroControllerScript* hero = Hero();
        return hero && !hero->doneJumpHero;
    });
    fl::InputScript::RegisterCondition("runnerRolling", [] {
        const HeroControllerScript* hero = Hero();
        return hero && hero->isDown;
    });
    // The thresholds are strict and add up: a score of 250 satisfies >0, >50 and >200 but not
    // >1000, and a score of exactly 50 does not yet satisfy >50.
    for (int score : {0, 50, 200, 1000})
        fl::InputScript::RegisterCondition("scorePlayer>" + std::to_string(score),
                                           [score] { return MC::scorePlayer > static_cast<float>(score); });
    // Steps 0 to 4 are the ones the autopilot's FollowGuide answers with a swipe or a double tap,
    // and 5 is the one where it presses the head-start button.
    for (int step = 0; step <= 6; ++step)
        fl::InputScript::RegisterCondition("stepGuide==" + std::to_string(step),
                                           [step] { return MC::stepGuide == step; });
    // Any value other than "YES" counts as done, an empty string included, so this also holds
    // where no guide was ever started.
    fl::InputScript::RegisterCondition("guideDone", [] { return MC::gameGuide != "YES"; });
    // This is about the board under the runner. The autopilot's riding_ flag is something else: it
    // follows the fly scene and the bonus road.
    fl::InputScript::RegisterCondition("riding", [] { return MC::useSkis; });
    fl::InputScript::RegisterCondition("flying",
                                       [] { return MC::useRocket || MC::useJumper || MC::useCable; });
    // The main scene shows its menu, the runner idles on the track and no dialog covers it: a tap
    // now starts a run.
    fl::InputScript::RegisterCondition("menuReady", [] {
        const PageMainGameController* page = PageMainGameController::Main();
        // The menu container must be set and visible, but an unset containMainGame does not stand
        // in the way: only one that is set and switched off means that a page has replaced the
        // menu.
        return page && MC::statusGame == StatusGame::menu && MC::mainCharacter && page->containUIMenu &&
               page->containUIMenu->activeInHierarchy() && page->CheckNoMessageShow() &&
               (!page->containMainGame || page->containMainGame->activeSelf());  // no page over the menu
    });
    // A dialog or page of the main scene is on screen (by its root's name).
    for (const char* dialog : {"SaveMe", "NotEnoughKeys", "CountTime", "Pause", "Rate", "Settings", "LanguageList",
                               "CountryList", "BonusFirst", "FindOpponents", "GetSkis", "GetKeys", "Network",
                               "Room", "ResultOnline"})
        fl::InputScript::RegisterCondition(std::string("dialog==") + dialog, [name = std::string("Dialogs/") + dialog] {
            // HasCurrent() comes first so that the world is asked for only when there is one.
            // "dialog==Pause" looks for "Dialogs/Pause" at each call, and a dialog that is not
            // found counts as closed.
            const fl::GameObject* root = fl::World::HasCurrent() ? fl::World::Current().Find(name) : nullptr;
            return root && root->activeInHierarchy();
        });
    // The missions and challenge dialogs open their box; the root stays on for the fetch.
    for (const char* dialog : {"Missions", "Challenge"})
        fl::InputScript::RegisterCondition(std::string("dialog==") + dialog,
                                           [name = std::string("Dialogs/") + dialog + "/Box"] {
                                               const fl::GameObject* box =
                                                   fl::World::HasCurrent() ? fl::World::Current().Find(name) : nullptr;
                                               return box && box->activeInHierarchy();
                                           });
    // A mission or challenge is active; an offer waits for the accept button; tokens counted.
    fl::InputScript::RegisterCondition("missionActive", [] { return !MC::dataMissionsUse.empty(); });
    fl::InputScript::RegisterCondition("challengeActive", [] { return !MC::dataChallengeUse.empty(); });
    // A mission in use hides the offer: with both lists filled this is false, so "missionActive"
    // and "missionOffered" never hold together.
    fl::InputScript::RegisterCondition("missionOffered",
                                       [] { return MC::dataMissionsUse.empty() && !MC::dataMissionsNew.empty(); });
    // The steps are uneven: 4 tokens satisfy >0 to >3, and the next condition to turn true is >5,
    // at 6 tokens.
    for (int tokens : {0, 1, 2, 3, 5, 10})
        fl::InputScript::RegisterCondition("missionTokens>" + std::to_string(tokens),
                                           [tokens] { return MC::runItemMissions > tokens; });
    for (const char* page : {"Results", "HighScore", "Hero", "Shop", "OpenBox"})
        fl::InputScript::RegisterCondition(std::string("page==") + page, [name = std::string("Pages/") + page] {
            const fl::GameObject* root = fl::World::HasCurrent() ? fl::World::Current().Find(name) : nullptr;
            return root && root->activeInHierarchy();
        });
    // The results page's lists, drawn since the page was made: "countryBoardDrawn", "worldBoardDrawn"
    // and "raceBoardDrawn".
    for (const char* board : {"country", "world", "race"})
        fl::InputScript::RegisterCondition(std::string(board) + "BoardDrawn", [which = std::string(board)] {
            const PageAchievement* page = ResultsPage();
            if (!page) return false;
            // Whatever is not "country" or "world" falls through to the race board, so a name
            // added to the loop above needs its own branch here.
            const RankingBoard& b = which == "country" ? page->boardCountry
                                    : which == "world" ? page->boardWorld
                                                       : page->boardMultiplayer;
            return b.drawn > 0;
        });
    // Which character runs and which board it rides or would ride, by catalogue code ("003").
    for (int n = 1; n <= 10; ++n) {
        // Room for three digits and the closing zero: 7 becomes "007" and 10 becomes "010". The
        // buffer is gone after each turn of the loop, which is why the predicates hold a
        // std::string copy.
        char code[4];
        std::snprintf(code, sizeof code, "%03d", n);
        fl::InputScript::RegisterCondition(std::string("runnerIs==") + code, [c = std::string(code)] {
            const HeroControllerScript* hero = Hero();
            return hero && hero->idHero == c;
        });
        // Reads mySkis, the runner's own board, whether or not it is being ridden; "ridingBoard"
        // below reads skisNow instead and also needs useSkis to be set.
        fl::InputScript::RegisterCondition(std::string("runnerBoard==") + code, [c = std::string(code)] {
            const HeroControllerScript* hero = Hero();
            const fl::GameObject* board = hero ? hero->mySkis.get() : nullptr;
            const auto* skis = board ? board->GetComponent<SkisController>() : nullptr;
            return skis && skis->idSkis == c;
        });
        fl::InputScript::RegisterCondition(std::string("ridingBoard==") + code, [c = std::string(code)] {
            const HeroControllerScript* hero = Hero();
            const fl::GameObject* board = hero ? hero->skisNow.Get() : nullptr;
            const auto* skis = board ? board->GetComponent<SkisController>() : nullptr;
            return MC::useSkis && skis && skis->idSkis == c;
        });
    }
    // The language the texts show in, by its stored code ("language==PT").
    for (int i = 0; i < AllLanguagesManager::kLanguageCount; ++i)
        fl::InputScript::RegisterCondition("language==" + AllLanguagesManager::LanguageShort(i),
                                           [i] { return MC::indexLanguage == i; });
    // The player's country by its code ("country==BO"), or none chosen ("country==none").
    fl::InputScript::RegisterCondition("country==none", [] { return MC::codeCountry.empty(); });
    // The code is copied into the predicate, so it does not depend on the loop's reference.
    for (const CountryList::Country& country : CountryList::All())
        fl::InputScript::RegisterCondition("country==" + country.code,
                                           [code = country.code] { return MC::codeCountry == code; });
    // Online races: the run of a race is under way; its verdict has come; the lobby lists rooms or
    // the race list; the room holds two players.
    fl::InputScript::RegisterCondition("raceRunning", [] {
        const OnlineRaceController* online = OnlineRaceController::Main();
        return online && online->phase() == OnlineRaceController::Phase::Racing;
    });
    fl::InputScript::RegisterCondition("raceDecided", [] {
        const OnlineRaceController* online = OnlineRaceController::Main();
        return online && online->phase() == OnlineRaceController::Phase::Decided;
    });
    fl::InputScript::RegisterCondition("rivalPicturesShown", [] {
        const SendViewEnemyNewScript* picture = SendViewEnemyNewScript::Main();
        return picture && picture->picturesShown > 0;
    });
    // Captures nothing and finds the page at each call, so the two conditions below can keep a
    // copy of it after this function has returned. Null without a page.
    auto lobby = [] {
        const auto* page = PageMainGameController::Main();
        return page ? fl::ComponentOf<MessageNetworkController>(page->networkBox) : nullptr;
    };
    fl::InputScript::RegisterCondition("roomsListed", [lobby] {
        const MessageNetworkController* box = lobby();
        return box && box->rowsRooms > 0;
    });
    fl::InputScript::RegisterCondition("raceListShown", [lobby] {
        const MessageNetworkController* box = lobby();
        return box && box->rowsRanking > 0;
    });
    fl::InputScript::RegisterCondition("roomFull", [] { return MC::listNamePlayer.size() == 2; });
    // On the ground, no lane change, jump, roll or stumble under way: ready for the next swipe.
    fl::InputScript::RegisterCondition("runnerSteady", [] {
        // The same five flags the autopilot's FollowGuide waits for before it makes a move; a
        // change to what counts as steady belongs in both places.
        const HeroControllerScript* hero = Hero();
        return hero && hero->doneMoveLeftRight && hero->doneJumpHero && hero->doneBackHero && !hero->isDown &&
               !hero->checkFalling;
    });
}

}  // namespace

// The flags' handlers write into the options through a reference, so the object must outlive the
// parsing, and the parsing must be over before InstallRunSystems reads it.
std::vector<fl::CommandLineFlag> RunOptionFlags(RunOptions& options) {
    fl::CommandLineFlag server{"--server",
                               "the score server's base address (before FERROLANE_SERVER and the setting); "
                               "with none the game runs its own",
                               {}, "URL", [&options](const std::string& url) { options.server = url; }};
    return {{"--autopilot", "let the bot play", [&options] { options.autopilot = true; }}, server};
}

// A section is written only when its source exists, so a reader of the statistics must expect
// "framing", "online", "boards" or "bot" to be absent.
void AddRunSystemsStats(const fl::World& world, nlohmann::json& stats) {
    if (const FramingWatch* framing = world.GetSystem<FramingWatch>())
        stats["framing"] = {{"framesWatched", framing->framesWatched},
                            {"runnerOffscreenFrames", framing->runnerOffscreenFrames},
                            {"runnerHiddenFrames", framing->runnerHiddenFrames},
                            {"lanesOutOfViewFrames", framing->lanesOutOfViewFrames}};
    // The controller alone decides whether the section appears. The lobby, the picture and the
    // verdict view may each be missing; their entries then fall back to 0 or false, so the section
    // keeps the same keys.
    if (const OnlineRaceController* online = OnlineRaceController::Main()) {
        const auto* page = PageMainGameController::Main();
        const auto* lobby = page ? fl::ComponentOf<MessageNetworkController>(page->networkBox) : nullptr;
        const SendViewEnemyNewScript* picture = SendViewEnemyNewScript::Main();
        const RunEffectViewEnemyHandler* view = RunEffectViewEnemyHandler::Main();
        stats["online"] = {{"name", MC::namePlayOnline},
                           {"verdict", online->lastVerdict()},
                           {"seed", online->raceSeed()},
                           {"statesSent", online->statesSent()},
                           {"picturesSent", online->picturesSent()},
                           {"picturesShown", picture ? picture->picturesShown : 0},
                           {"verdictShown", view ? view->statusRun : false},
                           {"raceListRows", lobby ? lobby->rowsRanking : 0},
                           {"totalWin", MC::totalWin},
                           {"bonusWin", MC::bonusWin},
                           {"winNow", MC::winNow},
                           {"loseNow", MC::loseNow},
                           {"failNow", MC::failNow}};
    }
    if (const PageAchievement* page = ResultsPage())
        stats["boards"] = {{"posted", page->statusPost},
                           {"name", MC::fbName},
                           {"country", BoardRows(page->boardCountry)},
                           {"world", BoardRows(page->boardWorld)},
                           {"race", BoardRows(page->boardMultiplayer)}};
    // The bot's section comes last because of the early return: anything added below it would be
    // lost in runs without the autopilot.
    const Autopilot* bot = world.GetSystem<Autopilot>();
    if (!bot) return;
    nlohmann::json runs = nlohmann::json::array();
    // The cause is filled in only when a run ends, so an unfinished one is given a fixed text
    // instead. Samples are taken as the run passes each multiple of 30 seconds: one that lasted 70
    // seconds carries two.
    auto add = [&runs](const Autopilot::RunRecord& r, bool ended) {
        nlohmann::json samples = nlohmann::json::array();
        for (const auto& s : r.samples)
            samples.push_back({{"seconds", s.seconds}, {"speedGame", s.speed}, {"score", s.score}});
        runs.push_back({{"seconds", r.seconds},
                        {"score", r.score},
                        {"topSpeed", r.topSpeed},
                        {"cause", ended ? r.cause : "still running"},
                        {"balloons", r.balloons},
                        {"bonusRoads", r.bonusRoads},
                        {"firstRide", r.firstRide},
                        {"every30s", samples}});
    };
    // Finished runs come first, in the order played, and the one under way last. None is listed
    // twice: Record stores a finished run and clears playing_ in the same call, after which
    // current() returns null.
    for (const auto& r : bot->runs()) add(r, true);
    if (const Autopilot::RunRecord* now = bot->current()) add(*now, false);
    // Counts gestures started, a double tap as one; buttons the bot clicks directly are not in it.
    stats["bot"] = {{"runs", runs}, {"gestures", bot->gestures()}};
}

// The conditions and the framing watch are installed whatever the options say, so scripts and
// framing counts work without the bot. The world takes ownership of the systems, and
// AddRunSystemsStats later finds them there by type.
void InstallRunSystems(fl::World& world, const RunOptions& options) {
    RegisterConditions();
    ScoreServerLink::Configure(options.server, options.embedServer);
    world.AddSystem(std::make_unique<FramingWatch>());
    if (options.autopilot) world.AddSystem(std::make_unique<Autopilot>());
}

}  // namespace game
