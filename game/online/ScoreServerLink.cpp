// The score server link: the address's precedence, the embedded server's start on a thread and its
// stop at exit.
#include "game/online/ScoreServerLink.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <future>
#include <iostream>
#include <memory>

#include "engine/content/Assets.h"
#include "engine/platform/DataFolder.h"
#include "game/core/ModulesController.h"
#include "game/online/InstallKey.h"
#if !defined(FL_NO_EMBEDDED_SERVER)
#include "server/ScoreServer.h"
#endif

namespace game {
namespace {

using MC = ModulesController;
using Source = ScoreServerLink::Source;

// Settles once per launch which score server the game uses and keeps the result in one Link that
// every method reads through State(). Configure stores the start options, then Connect takes the
// first non-empty address of command line, environment and setting, or starts the embedded server
// through std::async. That start reports back only through the future: Ready, called repeatedly,
// collects it and settles the address. Stop collects a pending start too, then clears everything
// but the start options, so a later Connect chooses afresh.
struct Link {
    std::string commandLine;
    bool mayEmbed = false;
    // Set by the first Connect. Connected but not ready means that the embedded start is still
    // under way.
    bool connected = false;
    // Set by Settle alone, also when the outcome is no server.
    bool ready = false;
    Source source = Source::None;
    std::string base;
#if !defined(FL_NO_EMBEDDED_SERVER)
    // Valid from Connect until Ready or Stop takes the result with get().
    std::future<std::unique_ptr<fl::server::ScoreServer>> starting;
    std::unique_ptr<fl::server::ScoreServer> server;
#endif
};
Link& State() {
    static Link link;
    return link;
}

// Ends the choice. An address the registry refuses becomes Source::None with an empty base; the
// next source is not tried, so a bad command line address leaves the game offline even when the
// environment names a server.
void Settle(Link& link, Source source, std::string base) {
    if (!base.empty() && !MC::SetServerBaseAddress(base)) {
        std::cerr << "ferrolane: the score server address \"" << base
                  << "\" is not an http:// or https:// address; no missions, challenges or rankings this time\n";
        source = Source::None;
        base.clear();
    }
    link.source = source;
    link.base = std::move(base);
    link.ready = true;
}

#if !defined(FL_NO_EMBEDDED_SERVER)
// The error code is ignored on purpose of the check below: a folder that could not be created
// fails access() as well.
bool Writable(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return ::access(folder.c_str(), W_OK) == 0;
}

// Runs on the async thread. A std::exception becomes nullptr here, since the future would
// otherwise rethrow it from get() in Ready or Stop.
std::unique_ptr<fl::server::ScoreServer> StartEmbedded(std::filesystem::path database, std::filesystem::path offers) {
    try {
        return std::make_unique<fl::server::ScoreServer>(fl::server::EmbeddedOptions(database, offers));
    } catch (const std::exception& e) {
        std::cerr << "ferrolane: the game's own score server did not start (" << e.what()
                  << "); no missions, challenges or rankings this time\n";
        return nullptr;
    }
}
#endif

}  // namespace

void ScoreServerLink::Configure(std::string commandLine, bool mayEmbed) {
    // Stop comes first because it resets the Link and would put the old options back over new
    // ones.
    Stop();
    State().commandLine = std::move(commandLine);
    State().mayEmbed = mayEmbed;
}

void ScoreServerLink::Connect() {
    Link& link = State();
    if (link.connected) return;
    link.connected = true;
    if (!link.commandLine.empty()) return Settle(link, Source::CommandLine, link.commandLine);
    // A variable that is set but empty counts as not given.
    if (const char* env = std::getenv(kEnvironment.data()); env && *env) return Settle(link, Source::Environment, env);
    if (!MC::linkServer.empty()) return Settle(link, Source::Setting, MC::linkServer);
#if defined(FL_NO_EMBEDDED_SERVER)
    // A build without the server (the browser's) plays offline when it is given no address.
    return Settle(link, Source::None, "");
#else
    const std::filesystem::path folder = fl::DataFolder::Path();
    if (!link.mayEmbed) return Settle(link, Source::None, "");
    if (!Writable(folder)) {
        std::cerr << "ferrolane: the data folder " << folder.string()
                  << " cannot be written, so the game runs no score server of its own\n";
        return Settle(link, Source::None, "");
    }
    const std::filesystem::path offers = fl::Assets::ContentDir() / "server" / "offers.json";
    // The explicit async policy matters: a deferred start would never report ready to the zero
    // wait in Ready.
    link.starting = std::async(std::launch::async, StartEmbedded, folder / kDatabaseFile, offers);
#endif
}

bool ScoreServerLink::Ready() {
    Link& link = State();
    if (link.ready) return true;
    if (!link.connected) return false;
#if !defined(FL_NO_EMBEDDED_SERVER)
    // valid() guards the wait, which is undefined on a future already emptied by get().
    if (link.starting.valid() && link.starting.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        link.server = link.starting.get();
        if (link.server)
            Settle(link, Source::Embedded, link.server->BaseUrl());
        else
            Settle(link, Source::None, "");
    }
#endif
    return link.ready;
}

ScoreServerLink::Source ScoreServerLink::source() { return State().source; }

std::string ScoreServerLink::BaseAddress() { return State().base; }

// An empty base alone is not enough, as it is also empty while the embedded server starts.
bool ScoreServerLink::Offline() { return State().ready && State().base.empty(); }

void ScoreServerLink::Stop() {
    Link& link = State();
#if !defined(FL_NO_EMBEDDED_SERVER)
    if (link.starting.valid()) link.server = link.starting.get();  // a start still under way finishes first
    if (link.server) link.server->Stop();
    link.server.reset();
#endif
    // Copied out because the assignment below clears the whole Link.
    const std::string commandLine = link.commandLine;
    const bool mayEmbed = link.mayEmbed;
    link = Link{};
    link.commandLine = commandLine;
    link.mayEmbed = mayEmbed;
}

fl::FormFields ScoreServerLink::Form(fl::FormFields fields) {
    fields.emplace_back("key", InstallKey::Get());
    return fields;
}

}  // namespace game
