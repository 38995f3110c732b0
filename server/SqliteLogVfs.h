// A SQLite file layer over the default one that gathers the writes of a transaction to the write-ahead
// log and hands them to the kernel in one write when SQLite syncs the log at its commit, instead of
// two writes per page. On request (DeferLogSyncs) the commit's sync itself is left to the caller,
// who syncs the log from another thread while the next transaction is applied; the sync SQLite
// needs when the log starts over is always done at once.
#pragma once

struct sqlite3;

namespace fl::server {

// The name to open connections with (registers the layer on first use, not as the default).
const char* GatheringVfsName();

// Makes the connection's commits leave the log's sync to the caller. The log must be open (any
// read has opened it). False when the connection does not use this layer.
bool DeferLogSyncs(sqlite3* db);

}  // namespace fl::server
