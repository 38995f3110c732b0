// Which score server the game talks to, and the one it runs itself when none is named. The address
// comes from --server, else FERROLANE_SERVER, else the setting (MC::linkServer); with none, the game
// starts the score server in-process on 127.0.0.1 on a free port over a SQLite file in the data
// folder, with the offers from content/server, on a thread of its own so the loading screen does not
// wait for it. A data folder that cannot be written gets no server: the screens show their empty
// state. Every post to the server goes out through Form(), which adds this install's key.
#pragma once

#include <string>
#include <string_view>

#include "engine/net/WebRequest.h"

namespace game {

class ScoreServerLink {
  public:
    enum class Source { None, CommandLine, Environment, Setting, Embedded };

    // What the program was started with: the --server address ("" when not given) and whether it may
    // start a server of its own (the game binary may; tests say so when they want one).
    static void Configure(std::string commandLine, bool mayEmbed);
    // Settles the address once per launch (the loading scene calls it); a later call changes nothing.
    static void Connect();
    // The address is settled: the registry's links name it, or there is none. Never waits.
    static bool Ready();
    static Source source();
    // The base address in use ("" when none), once Ready().
    static std::string BaseAddress();
    // Settled with no server (none named, and none of its own: the browser build, a folder that
    // cannot be written): the missions, challenges and boards say that they need one.
    static bool Offline();
    // Stops the embedded server (its posts are committed first) and forgets the choice. At exit.
    static void Stop();

    // `fields` with the install key added as "key".
    static fl::FormFields Form(fl::FormFields fields);

    static constexpr std::string_view kDatabaseFile = "scores.sqlite";
    static constexpr std::string_view kEnvironment = "FERROLANE_SERVER";
};

}  // namespace game
