// Start-up and shutdown order of the server's parts.
#include "server/ScoreServer.h"

#include "server/HttpServer.h"
#include "server/ScoreService.h"
#include "server/ServerLog.h"
#include "server/race/RaceHub.h"

namespace fl::server {

// Owns the server's parts and fixes the order in which they start and stop. The constructor builds
// the service, then the optional race hub, then the HTTP server that uses both, and starts serving
// last. Stop ends the races, then HTTP, then the service. Options and log are declared first, so
// they are destroyed after the parts that refer to them.
struct ScoreServer::Parts {
    explicit Parts(ServerOptions o) : options(std::move(o)), log(options.logSink) {}

    ServerOptions options;  // first: the parts below keep references to it
    ServerLog log;
    std::unique_ptr<ScoreService> service;
    std::unique_ptr<RaceHub> races;    // null when the race endpoint is off
    std::unique_ptr<HttpServer> http;  // after the service: destroyed first
    bool stopped = false;
};

ScoreServer::ScoreServer(ServerOptions options) : parts_(std::make_unique<Parts>(std::move(options))) {
    parts_->service = std::make_unique<ScoreService>(parts_->options, parts_->log);
    if (parts_->options.race.enabled)
        parts_->races = std::make_unique<RaceHub>(*parts_->service, parts_->log, parts_->options.race);
    parts_->http =
        std::make_unique<HttpServer>(*parts_->service, parts_->log, parts_->options, parts_->races.get());
    parts_->http->Start();
    const auto& o = parts_->options;
    parts_->log.Info(
        "serving " + BaseUrl() + " from " + RedactLocation(o.database) +
        (o.offersFile.empty() ? std::string(", no offers file") : ", offers " + o.offersFile.string()));
}

ScoreServer::~ScoreServer() {
    Stop();
}

// Needs the HTTP server, which Stop destroys, so this and BaseUrl may only be called before Stop.
std::uint16_t ScoreServer::Port() const {
    return parts_->http->Port();
}

std::string ScoreServer::BaseUrl() const {
    const std::string& host = parts_->options.host;
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return "http://" + shown + ":" + std::to_string(Port()) + parts_->options.basePath;
}

std::string ScoreServer::RaceUrl() const {
    if (!parts_->races) return {};
    std::string url = BaseUrl() + std::string(race::kRacePath);
    return "ws" + url.substr(4);  // "http://..." -> "ws://..."
}

bool ScoreServer::Healthy() const {
    return !parts_->stopped && parts_->service->Healthy();
}

void ScoreServer::Stop() {
    if (!parts_ || parts_->stopped) return;
    // Set before the parts stop, so Healthy already reports false during the shutdown and a
    // repeated call returns at once.
    parts_->stopped = true;
    if (parts_->races) parts_->races->Stop();  // races cut short by the shutdown are nobody's verdict
    parts_->http->Stop(parts_->options.shutdownGrace);
    // Answers posts still queued, so the HTTP server object must outlive this call.
    parts_->service->Stop();
    parts_->http.reset();  // drops handlers the stopped threads never ran
    parts_->log.Info("stopped");
}

ServerOptions EmbeddedOptions(const std::filesystem::path& databaseFile,
                              const std::filesystem::path& offersFile) {
    ServerOptions options;
    options.host = "127.0.0.1";
    // Port 0 lets the system choose a free port; Port() tells which one.
    options.port = 0;
    options.database = databaseFile.string();
    options.offersFile = offersFile;
    options.threads = 1;
    // Zero turns summaries off, as the housekeeping loop only writes them for a positive interval.
    options.summaryInterval = std::chrono::seconds(0);
    return options;
}

}  // namespace fl::server
