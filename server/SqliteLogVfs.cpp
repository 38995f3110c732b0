// The gathering layer: every file is the default layer's file wrapped; the log's writes go through a
// buffer that is written out before anything else touches the file (a read, a size, a sync, a
// truncate, a close), so what SQLite and other connections see of the file is never behind.
//
// Why deferring the commit's sync is safe: in WAL mode SQLite syncs the log at a commit only to make
// the commit durable (synchronous=FULL; NORMAL skips it and keeps the file sound). The syncs that
// keep the file sound are the log header's when the log starts over, done here at once, and the
// checkpoints', made by other connections. A commit whose sync was left to the caller is durable
// once the caller's fdatasync of the log, begun after the commit, has returned.
#include "server/SqliteLogVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace fl::server {
namespace {

constexpr const char* kName = "fl-gathering";
constexpr std::size_t kMaxGathered = 8 << 20;  // bytes gathered before they are written anyway
constexpr std::size_t kWritePiece = 64 << 10;

sqlite3_vfs* base = nullptr;  // the default layer, set once at registration

struct File {
    sqlite3_file file;   // first: SQLite sees this
    sqlite3_file* real;  // the default layer's file, stored right after this struct
    bool log = false;
    bool deferSyncs = false;
    bool headerWritten = false;    // the log started over since the last sync: its header must be synced
    sqlite3_int64 gatheredAt = 0;  // file offset of gathered[0]
    std::vector<char>* gathered = nullptr;
};

File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

int Flush(File* f) {
    if (!f->gathered || f->gathered->empty()) return SQLITE_OK;
    // The default layer writes less than 128 KiB per call (a larger write fails as "disk full"):
    // write in pieces below that.
    int rc = SQLITE_OK;
    const std::vector<char>& buffer = *f->gathered;
    for (std::size_t done = 0; done < buffer.size() && rc == SQLITE_OK; done += kWritePiece) {
        const std::size_t piece = std::min(kWritePiece, buffer.size() - done);
        rc = f->real->pMethods->xWrite(f->real, buffer.data() + done, static_cast<int>(piece),
                                       f->gatheredAt + static_cast<sqlite3_int64>(done));
    }
    f->gathered->clear();
    return rc;
}

// --- Methods shared by every file: the default layer's, after writing out what is gathered.

int Close(sqlite3_file* file) {
    File* f = Of(file);
    const int flushed = Flush(f);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    delete f->gathered;
    f->gathered = nullptr;
    return flushed != SQLITE_OK ? flushed : rc;
}

int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    File* f = Of(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xRead(f->real, out, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File* f = Of(file);
    if (!f->log) return f->real->pMethods->xWrite(f->real, data, amount, offset);
    if (offset == 0) f->headerWritten = true;
    std::vector<char>& buffer = *f->gathered;
    const auto* bytes = static_cast<const char*>(data);
    const sqlite3_int64 end = f->gatheredAt + static_cast<sqlite3_int64>(buffer.size());
    if (!buffer.empty() && offset >= f->gatheredAt && offset + amount <= end) {
        // A page written again within the transaction (SQLite then rewrites its frame in place).
        std::memcpy(buffer.data() + (offset - f->gatheredAt), bytes, static_cast<std::size_t>(amount));
        return SQLITE_OK;
    }
    if (!buffer.empty() &&
        (offset != end || buffer.size() + static_cast<std::size_t>(amount) > kMaxGathered)) {
        if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    }
    if (buffer.empty()) f->gatheredAt = offset;
    buffer.insert(buffer.end(), bytes, bytes + amount);
    return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    File* f = Of(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

int Sync(sqlite3_file* file, int flags) {
    File* f = Of(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    if (f->log && f->deferSyncs && !f->headerWritten) return SQLITE_OK;  // the commit's sync: the caller's
    f->headerWritten = false;
    return f->real->pMethods->xSync(f->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    File* f = Of(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFileSize(f->real, size);
}

int Lock(sqlite3_file* file, int level) {
    return Of(file)->real->pMethods->xLock(Of(file)->real, level);
}
int Unlock(sqlite3_file* file, int level) {
    return Of(file)->real->pMethods->xUnlock(Of(file)->real, level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Of(file)->real->pMethods->xCheckReservedLock(Of(file)->real, out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    File* f = Of(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}
int SectorSize(sqlite3_file* file) {
    return Of(file)->real->pMethods->xSectorSize(Of(file)->real);
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Of(file)->real->pMethods->xDeviceCharacteristics(Of(file)->real);
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return Of(file)->real->pMethods->xShmMap(Of(file)->real, region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Of(file)->real->pMethods->xShmLock(Of(file)->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
    Of(file)->real->pMethods->xShmBarrier(Of(file)->real);
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Of(file)->real->pMethods->xShmUnmap(Of(file)->real, deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    File* f = Of(file);
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
    return f->real->pMethods->xFetch(f->real, offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Of(file)->real->pMethods->xUnfetch(Of(file)->real, offset, page);
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// --- The layer itself: files wrapped, everything else the default layer's.

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = Of(file);
    f->file.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = base->xOpen(base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    f->log = (flags & SQLITE_OPEN_WAL) != 0;
    f->deferSyncs = false;
    f->headerWritten = false;
    f->gatheredAt = 0;
    f->gathered = f->log ? new (std::nothrow) std::vector<char>() : nullptr;
    if (f->log && !f->gathered) {
        f->real->pMethods->xClose(f->real);
        return SQLITE_NOMEM;
    }
    f->file.pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return base->xDelete(base, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return base->xAccess(base, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return base->xFullPathname(base, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return base->xDlOpen(base, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    base->xDlError(base, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return base->xDlSym(base, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    base->xDlClose(base, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return base->xRandomness(base, size, out);
}
int Sleep(sqlite3_vfs*, int micros) {
    return base->xSleep(base, micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return base->xCurrentTime(base, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return base->xGetLastError ? base->xGetLastError(base, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return base->xCurrentTimeInt64(base, out);
}

sqlite3_vfs layer{};

}  // namespace

const char* GatheringVfsName() {
    static std::once_flag once;
    std::call_once(once, [] {
        base = sqlite3_vfs_find(nullptr);
        layer.iVersion = 2;
        layer.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        layer.mxPathname = base->mxPathname;
        layer.zName = kName;
        layer.xOpen = Open;
        layer.xDelete = Delete;
        layer.xAccess = Access;
        layer.xFullPathname = FullPathname;
        layer.xDlOpen = DlOpen;
        layer.xDlError = DlError;
        layer.xDlSym = DlSym;
        layer.xDlClose = DlClose;
        layer.xRandomness = Randomness;
        layer.xSleep = Sleep;
        layer.xCurrentTime = CurrentTime;
        layer.xGetLastError = GetLastError;
        layer.xCurrentTimeInt64 = CurrentTimeInt64;
        sqlite3_vfs_register(&layer, 0);
    });
    return kName;
}

bool DeferLogSyncs(sqlite3* db) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        log->pMethods != &kMethods || !Of(log)->log)
        return false;
    Of(log)->deferSyncs = true;
    return true;
}

}  // namespace fl::server
